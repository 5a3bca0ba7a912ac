#pragma once
// The engine's long-lived parts in one place: made in a fixed order by main
// (and by each test program for itself), handed to whoever needs them, and
// joined by wire() the way the program runs them.
//
//   session and reply routing (model)  <-  families register their routes
//   service manager (the reply managers, the boards' session logic)
//   login state (Auth)
//   communication manager (local road; command sender of the model)
//   broker road, file transfers, main service

#include "model/items/family_registry.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "model/session.h"
#include "services/engine_parts.h"

namespace mahal {

class Auth;
class BrokerRoad;
class CommunicationManager;
class MainService;
class ServiceManager;

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine main or the test program made.
    static Engine& current();

    Session& session() { return session_; }
    ReplyRoutes& replyRoutes() { return routes_; }
    KnxDeviceController& knx() { return knx_; }
    FamilyRegistry& families() { return families_; }
    ServiceManager& services() { return services_; }
    Auth& auth() { return auth_; }
    CommunicationManager& communication() { return communication_; }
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

    // The model's parts, owned, in start-up order.
    Session session_;
    ReplyRoutes routes_;
    KnxDeviceController knx_{routes_, session_};
    FamilyRegistry families_{session_, routes_};
    ServiceManager& services_;
    Auth& auth_;
    CommunicationManager& communication_;
    MainService& mainService_;
    BrokerRoad& broker_;
    bool wired_ = false;
};

}  // namespace mahal
