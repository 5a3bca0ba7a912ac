#pragma once
// What the login state and the account server give the building model:
// synchronisation, navigation and logout, and the lookup of shared items'
// source boards.

#include "model/building_services.h"
#include "services/building_store_services.h"

namespace mahal {

class Auth;
class Session;
class UserMessages;

class AccountServices : public SessionServices, public SharedDevicesLookup {
public:
    AccountServices(Auth& auth, UserMessages& messages);
    // Takes itself out of the session it was installed on.
    ~AccountServices() override;
    AccountServices(const AccountServices&) = delete;
    AccountServices& operator=(const AccountServices&) = delete;

    // Installs this one and the building stores' server in session's roads,
    // the first time only.
    void installOnce(Session& session);

    void synchronize(std::function<void()> onDone) override;
    void navigateToDashboard() override;
    void logout() override;
    void sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) override;

private:
    Auth& auth_;
    UserMessages& messages_;
    BuildingStoreServices stores_;
    Session* installedOn_ = nullptr;
};

}  // namespace mahal
