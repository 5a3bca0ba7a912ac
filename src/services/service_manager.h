#pragma once
// The engine's reply managers: authentication, scenarios, Wi-Fi module,
// SD-card file explorer, remotes and GSM. Each subscribes to the reply
// routing table it is handed for its command types; logs go to a log
// manager of the board's building. A reply nobody takes is logged there.

#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/authentication_management.h"
#include "services/managers/wifi_module_manager.h"
#include "services/managers/gsm_management.h"
#include "services/managers/remote_management.h"
#include "services/managers/scenario_management.h"
#include "services/managers/service_file_explorer.h"

#include <QObject>

#include <functional>
#include <optional>

namespace mahal {

class Auth;
class Building;
class KnxDevice;

class ServiceManager : public QObject {
    Q_OBJECT
public:
    // The managers take their replies from routes and read the user of auth.
    ServiceManager(ReplyRoutes& routes, Auth& auth);
    ~ServiceManager() override;
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    AuthenticationManagement authenticationManagement;
    ScenarioManagement scenarioManagement;
    WifiModuleManager wifiModuleManager;
    ServiceFileExplorer serviceFileExplorer;
    RemoteManagement remoteManagement;
    GsmManagement gsmManagement;

Q_SIGNALS:
    // A board asks for Bluetooth pairing; the screen that shows the request
    // calls done when its dialog ends, however it ends. One request is open
    // at a time, and one that comes within 5 s after the last ended (on the
    // program's clock) is dropped.
    void bluetoothRequested(Building* building, KnxDevice* board, const std::optional<Json>& body,
                            const std::function<void()>& done);

private:
    void onBluetoothRequest(const BoardReply& reply);

    static constexpr qint64 kBluetoothQuietMs = 5000;
    bool bluetoothRequestOpen_ = false;
    qint64 bluetoothQuietUntilMs_ = 0;
    ReplyRoutes::Subscription bluetoothRoute_;
    ReplyRoutes::Subscription logsRoute_;
};

}  // namespace mahal
