#pragma once
// The process's reply managers. The authentication manager lives here; the
// other managers (scenarios, Wi-Fi module, file explorer, logs, GSM,
// remotes) plug into their slots when they exist, and a reply for an empty
// slot is logged and dropped.

#include "protocol/command_types.h"
#include "core/json.h"
#include "services/managers/authentication_management.h"

#include <QString>

#include <functional>

namespace mahal {

class Building;
class KnxDevice;
class ReceivedCommand;

// A manager that takes board replies of its family.
class ReplyManager {
public:
    virtual ~ReplyManager() = default;
    virtual void handleCommand(KnxDevice& board, const ReceivedCommand& command, const Json& body) = 0;
};

class ServiceManager {
public:
    static ServiceManager& instance();

    AuthenticationManagement authenticationManagement;
    // Not owned; installed by their subsystems.
    ReplyManager* scenarioManagement = nullptr;
    ReplyManager* gsmManagement = nullptr;
    ReplyManager* espManager = nullptr;
    ReplyManager* serviceFileExplorer = nullptr;
    ReplyManager* remoteManagement = nullptr;

    // A log manager is made per building when a log reply arrives.
    std::function<void(Building&, const ReceivedCommand&, const Json&)> logManager;
    // The running file transfers' response handler (type, JSON text).
    std::function<void(CommandTypes, const QString&)> ftpResponse;
    // Shows the Bluetooth pairing request for a board; done runs when the
    // dialog ends, however it ends.
    std::function<void(Building&, std::function<void()> done, const std::optional<Json>& body, KnxDevice&)>
        bluetoothRequest;

private:
    ServiceManager() = default;
};

}  // namespace mahal
