#pragma once
// The engine's long-lived parts, as the screens and the program's joints are
// handed them: the engine (src/app/engine.h) makes each one and fills this
// table; nothing here owns what it points at. In the program none is null.

namespace mahal {

class Auth;
class CommunicationManager;
class FamilyRegistry;
class FtpDataList;
class GuestCodes;
class ItemShareController;
class KeyValueStore;
class KnxDeviceController;
class LocaleNotifier;
class MainService;
class ReplyRoutes;
class ScenarioSaving;
class ServerVersion;
class ServiceManager;
class Session;
class Settings;
class TicketConversationPageController;
class TouchPanelManager;
class UserMessages;
class UsersService;

struct EngineParts {
    Settings* settings = nullptr;
    KeyValueStore* store = nullptr;
    LocaleNotifier* locale = nullptr;
    ServerVersion* serverVersion = nullptr;
    Session* session = nullptr;
    ReplyRoutes* routes = nullptr;
    KnxDeviceController* knx = nullptr;
    FamilyRegistry* families = nullptr;
    UserMessages* messages = nullptr;
    ServiceManager* services = nullptr;
    Auth* auth = nullptr;
    CommunicationManager* communication = nullptr;
    FtpDataList* transfers = nullptr;
    MainService* mainService = nullptr;
    UsersService* users = nullptr;
    ScenarioSaving* scenarioSaving = nullptr;
    TicketConversationPageController* tickets = nullptr;
    GuestCodes* guestCodes = nullptr;
    ItemShareController* shares = nullptr;
    TouchPanelManager* touchPanel = nullptr;
};

}  // namespace mahal
