#pragma once
// The engine's long-lived parts in one place: made in a fixed order by main
// (and by each test program for itself), handed to whoever needs them, and
// joined by wire() the way the program runs them.
//
//   settings, the key-value store (opened by start-up), the language choice,
//   the server's reported version
//   session and reply routing (model)  <-  families register their routes
//   service manager (the reply managers, the boards' session logic)
//   login state (Auth)
//   communication manager (local road; command sender of the model)
//   file transfers
//   main service, broker road

#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "core/l10n/app_locale.h"
#include "core/settings.h"
#include "core/statics.h"
#include "core/storage_manager.h"
#include "services/engine_parts.h"

namespace mahal {

class Auth;
class BrokerRoad;
class FamilyRegistry;
class MainService;
class ReplyRoutes;
class ServiceManager;
class Session;

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine main or the test program made.
    static Engine& current();

    Settings& settings() { return settings_; }
    KeyValueStore& store() { return store_; }
    LocaleNotifier& locale() { return locale_; }
    ServerVersion& serverVersion() { return serverVersion_; }
    Session& session() { return session_; }
    ReplyRoutes& replyRoutes() { return routes_; }
    FamilyRegistry& families() { return families_; }
    ServiceManager& services() { return services_; }
    Auth& auth() { return auth_; }
    CommunicationManager& communication() { return communication_; }
    FtpDataList& transfers() { return transfers_; }
    MainService& mainService() { return mainService_; }
    BrokerRoad& broker() { return broker_; }
    // The table of parts the shell is handed.
    EngineParts parts();

    // The program's joints: the transports stop at logout, the broker road
    // joins the command routing and the login hooks, file transfers run on
    // both roads, the main service runs after a start and a login. Once.
    void wire();

private:
    // The music players' file transfer, keep-awake and panel check.
    void installMusicPlayerRoads();

    Settings settings_;
    KeyValueStore store_;
    LocaleNotifier locale_;
    ServerVersion serverVersion_;
    Session& session_;
    ReplyRoutes& routes_;
    FamilyRegistry& families_;
    ServiceManager& services_;
    Auth& auth_;
    CommunicationManager communication_;
    FtpDataList transfers_;
    MainService& mainService_;
    BrokerRoad& broker_;
    bool wired_ = false;
};

}  // namespace mahal
