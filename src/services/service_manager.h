#pragma once
// The process's reply managers. The authentication manager lives here; the
// other managers (scenarios, Wi-Fi module, file explorer, logs, GSM,
// remotes) subscribe to the reply routing table themselves when they exist,
// and a reply nobody takes is logged there.

#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/authentication_management.h"

#include <QObject>

#include <functional>
#include <optional>

namespace mahal {

class Building;
class KnxDevice;

class ServiceManager : public QObject {
    Q_OBJECT
public:
    static ServiceManager& instance();

    AuthenticationManagement authenticationManagement;

Q_SIGNALS:
    // A board asks for Bluetooth pairing; the screen that shows the request
    // calls done when its dialog ends, however it ends. One request is open
    // at a time, and one that comes within 5 s after the last ended (on the
    // program's clock) is dropped.
    void bluetoothRequested(Building* building, KnxDevice* board, const std::optional<Json>& body,
                            const std::function<void()>& done);

private:
    ServiceManager();
    void onBluetoothRequest(const BoardReply& reply);

    static constexpr qint64 kBluetoothQuietMs = 5000;
    bool bluetoothRequestOpen_ = false;
    qint64 bluetoothQuietUntilMs_ = 0;
    ReplyRoutes::Subscription bluetoothRoute_;
    ReplyRoutes::Subscription logsRoute_;
};

}  // namespace mahal
