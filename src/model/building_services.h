#pragma once
// What the building model hands to services that other parts provide. Each
// is a small interface with its own install point (not owned); without one
// installed the model logs and does nothing.
//
// - BuildingReplyManagers: the reply managers of the main board's remote and
//   GSM replies (the remote and GSM managers of the service manager);
// - SessionServices: the login state's synchronisation, navigation and
//   logout;
// - SharedDevicesLookup: the account server's lookup of shared items'
//   source boards.

#include "protocol/command_types.h"
#include "core/json.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class KnxDevice;

template <typename T>
class InstallPoint {
public:
    static void install(T* service) { slot() = service; }
    static T* current() { return slot(); }

protected:
    // A service that goes away uninstalls itself.
    ~InstallPoint() {
        if (static_cast<const void*>(slot()) == static_cast<const void*>(this)) slot() = nullptr;
    }

private:
    static T*& slot() {
        static T* service = nullptr;
        return service;
    }
};

class BuildingReplyManagers : public InstallPoint<BuildingReplyManagers> {
public:
    virtual ~BuildingReplyManagers() = default;
    // RemoteManagement.handleCommand
    virtual void remoteCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) = 0;
    // GsmManagement.handleCommand
    virtual void gsmCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) = 0;
};

class SessionServices : public InstallPoint<SessionServices> {
public:
    virtual ~SessionServices() = default;
    // Auth.synchronize; onDone runs when the synchronisation completed.
    virtual void synchronize(std::function<void()> onDone) = 0;
    // Replace the route stack with "/dashboard".
    virtual void navigateToDashboard() = 0;
    // Auth.logout
    virtual void logout() = 0;
};

class SharedDevicesLookup : public InstallPoint<SharedDevicesLookup> {
public:
    virtual ~SharedDevicesLookup() = default;
    // The decoded answer of getSharedItemDevices for the building id,
    // delivered through done (on the event loop); none on failure.
    virtual void sharedItemDevices(std::int64_t buildingId,
                                   std::function<void(std::optional<Json>)> done) = 0;
};

}  // namespace mahal
