#pragma once
// What the login state and the account server give the building model:
// synchronisation, navigation and logout, and the lookup of shared items'
// source boards.

#include "model/building_services.h"
#include "services/building_store_services.h"

namespace mahal {

class Auth;
class UserMessages;

class AccountServices : public SessionServices, public SharedDevicesLookup {
public:
    AccountServices(Auth& auth, UserMessages& messages);
    AccountServices(const AccountServices&) = delete;
    AccountServices& operator=(const AccountServices&) = delete;

    // Installs this one and the building stores' server, the first time
    // only.
    void installOnce();

    void synchronize(std::function<void()> onDone) override;
    void navigateToDashboard() override;
    void logout() override;
    void sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) override;

private:
    Auth& auth_;
    UserMessages& messages_;
    BuildingStoreServices stores_;
    bool installed_ = false;
};

}  // namespace mahal
