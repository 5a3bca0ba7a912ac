#pragma once
// What the building model hands to the services that later work provides:
// the reply managers of the main board's remote, alarm-panel and GSM replies,
// the account-server synchronisation and navigation, and the server lookup
// of shared items' source boards. Each is installed once; without one the
// model logs and does nothing.

#include "comm/command_types.h"
#include "core/json.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class KnxDevice;

class BuildingServices {
public:
    virtual ~BuildingServices();

    // RemoteManagement.handleCommand
    virtual void remoteCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) = 0;
    // GsmManagement.handleCommand
    virtual void gsmCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) = 0;
    // Auth.synchronize; onDone runs when the synchronisation completed.
    virtual void synchronize(std::function<void()> onDone) = 0;
    // Replace the route stack with "/dashboard".
    virtual void navigateToDashboard() = 0;
    // Auth.logout
    virtual void logout() = 0;
    // The account server's answer for getSharedItemDevices of a building
    // (the decoded body), delivered through done; none on failure.
    virtual void sharedItemDevices(std::int64_t buildingId,
                                   std::function<void(std::optional<Json>)> done) = 0;

    static void install(BuildingServices* services);  // not owned
    static BuildingServices* current();
};

}  // namespace mahal
