#pragma once
// The building model's services that the account server and the login state
// provide: synchronisation, navigation, logout and the lookup of shared
// items' source boards. The board-reply managers (remotes, GSM) are given by
// setReplyHandlers; until then those replies are logged and dropped.

#include "model/building_services.h"

namespace mahal {

class AccountServices : public BuildingServices {
public:
    using ReplyHandler = std::function<void(KnxDevice&, CommandTypes, const Json&)>;

    // Installs the one instance for the process (idempotent).
    static AccountServices& install();

    void setReplyHandlers(ReplyHandler remote, ReplyHandler gsm);

    void remoteCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) override;
    void gsmCommand(KnxDevice& mainBoard, CommandTypes type, const Json& body) override;
    void synchronize(std::function<void()> onDone) override;
    void navigateToDashboard() override;
    void logout() override;
    void sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) override;

private:
    AccountServices() = default;
    ReplyHandler remote_;
    ReplyHandler gsm_;
};

}  // namespace mahal
