#pragma once
// What the login state and the account server give the building model:
// synchronisation, navigation and logout, and the lookup of shared items'
// source boards.

#include "model/building_services.h"

namespace mahal {

class AccountServices : public SessionServices, public SharedDevicesLookup {
public:
    // Installs the one instance for the process (idempotent).
    static AccountServices& install();

    void synchronize(std::function<void()> onDone) override;
    void navigateToDashboard() override;
    void logout() override;
    void sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) override;

private:
    AccountServices() = default;
};

}  // namespace mahal
