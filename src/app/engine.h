#pragma once
// The engine's long-lived parts in one place: made in a fixed order by main
// (and by each test program and benchmark for itself), each handed the parts
// it uses, destroyed in the reverse order, and joined by wire() the way the
// program runs them.
//
//   settings, the key-value store (opened by start-up), the language choice,
//   the server's reported version
//   session and reply routing (model)  <-  families register their routes
//   user messages (and the shell's snackbar sink)
//   login state (Auth)
//   service manager (the reply managers, the boards' session logic)
//   communication manager (local road; command sender of the model)
//   file transfers
//   main service, users service, scene saving, support ticket, guest codes,
//   broker road, item sharing, touch-panel manager

#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "core/l10n/app_locale.h"
#include "core/settings.h"
#include "core/statics.h"
#include "core/storage_manager.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "model/items/family_registry.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "model/session.h"
#include "services/engine_parts.h"
#include "services/guest_profiles.h"
#include "services/item_share_controller.h"
#include "services/main_service.h"
#include "services/scenario_saving.h"
#include "services/service_manager.h"
#include "services/ticket_conversation.h"
#include "services/touch_panel_manager.h"
#include "services/user_messages.h"
#include "services/users_service.h"

#include <QObject>

namespace mahal {


class Engine {
public:
    // settingsFile: the installation's overrides, read before any part is
    // made (none: the compiled-in defaults).
    explicit Engine(const QString& settingsFile = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Settings& settings() { return settings_; }
    KeyValueStore& store() { return store_; }
    LocaleNotifier& locale() { return locale_; }
    ServerVersion& serverVersion() { return serverVersion_; }
    Session& session() { return session_; }
    ReplyRoutes& replyRoutes() { return routes_; }
    KnxDeviceController& knx() { return knx_; }
    FamilyRegistry& families() { return families_; }
    UserMessages& messages() { return messages_; }
    Auth& auth() { return auth_; }
    // What requests to the account server are made with.
    AccountClient accountClient() { return AccountClient(auth_, messages_); }
    ServiceManager& services() { return services_; }
    CommunicationManager& communication() { return communication_; }
    FtpDataList& transfers() { return transfers_; }
    MainService& mainService() { return mainService_; }
    UsersService& users() { return users_; }
    ScenarioSaving& scenarioSaving() { return scenarioSaving_; }
    TicketConversationPageController& tickets() { return tickets_; }
    GuestCodes& guestCodes() { return guestCodes_; }
    BrokerRoad& broker() { return broker_; }
    ItemShareController& shares() { return shares_; }
    TouchPanelManager& touchPanel() { return touchPanel_; }
    // The table of parts the shell is handed.
    EngineParts parts();

    // The program's joints: the transports stop at logout, the broker road
    // joins the command routing and the login hooks, file transfers run on
    // both roads, item sharing on the broker road, the main service runs
    // after a start and a login. Once.
    void wire();

    // File transfers on manager's local road (and, with broker, on that
    // broker road), their answers in this engine's reply routing, the
    // database upload of its authentication manager. wire() installs them
    // on the engine's own roads; tests also on roads of their own.
    void installFileTransfer(CommunicationManager& manager, BrokerRoad* broker = nullptr);

private:
    // The music players' file transfer, keep-awake and panel check.
    void installMusicPlayerRoads();

    // The parts, in start-up order (destroyed in the reverse order).
    Settings settings_;
    struct SettingsFile {
        SettingsFile(Settings& settings, const QString& path);
    } settingsFile_;
    KeyValueStore store_;
    LocaleNotifier locale_;
    ServerVersion serverVersion_;
    Session session_;
    ReplyRoutes routes_;
    KnxDeviceController knx_{routes_, session_};
    FamilyRegistry families_{session_, routes_};
    UserMessages messages_;
    Auth auth_;
    ServiceManager services_;
    CommunicationManager communication_;
    FtpDataList transfers_;
    MainService mainService_;
    UsersService users_;
    ScenarioSaving scenarioSaving_;
    TicketConversationPageController tickets_;
    GuestCodes guestCodes_;
    BrokerRoad broker_;
    ItemShareController shares_;
    TouchPanelManager touchPanel_;
    // What the file transfer's wiring keeps.
    wiring::FileTransferJoints fileTransferJoints_;
    bool wired_ = false;
    // The context of the engine's own delayed calls: made last, it goes
    // first, so none of them runs once the parts are going.
    QObject timers_;
};

}  // namespace mahal
