#pragma once
// What the building model hands to services that other parts provide. Each
// is a small interface the session's roads point at (ModelRoads, not owned);
// without one set the model logs and does nothing.
//
// - SessionServices: the login state's synchronisation, navigation and
//   logout;
// - SharedDevicesLookup: the account server's lookup of shared items'
//   source boards.

#include "core/json_fwd.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class SessionServices {
public:
    // Whoever sets one in a session's roads takes it out before it goes.
    virtual ~SessionServices() = default;
    // Auth.synchronize; onDone runs when the synchronisation completed.
    virtual void synchronize(std::function<void()> onDone) = 0;
    // Replace the route stack with "/dashboard".
    virtual void navigateToDashboard() = 0;
    // Auth.logout
    virtual void logout() = 0;
};

class SharedDevicesLookup {
public:
    // Whoever sets one in a session's roads takes it out before it goes.
    virtual ~SharedDevicesLookup() = default;
    // The decoded answer of getSharedItemDevices for the building id,
    // delivered through done (on the event loop); none on failure.
    virtual void sharedItemDevices(std::int64_t buildingId,
                                   std::function<void(std::optional<Json>)> done) = 0;
};

}  // namespace mahal
