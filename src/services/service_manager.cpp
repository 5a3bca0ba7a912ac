#include "services/service_manager.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "core/drop_log.h"
#include "model/knx_device.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

namespace mahal {

ServiceManager& ServiceManager::instance() {
    static ServiceManager* manager = new ServiceManager();  // lives for the whole process
    return *manager;
}

ServiceManager::ServiceManager() {
    bluetoothRoute_ = ReplyRoutes::instance().subscribe({CommandTypes::COMM_AUDIO_BT_KEY_REQUEST},
                                                        QStringLiteral("Bluetooth requests"),
                                                        [this](const BoardReply& reply) { onBluetoothRequest(reply); });
}

void ServiceManager::onBluetoothRequest(const BoardReply& reply) {
    if (bluetoothRequestOpen_) return;
    Building* building = reply.board.building;
    if (!building || !isSignalConnected(QMetaMethod::fromSignal(&ServiceManager::bluetoothRequested))) {
        drop_log::line(lcServices(), QtInfoMsg,
                       QStringLiteral("Bluetooth request from board %1 with nobody to show it").arg(reply.board.id));
        return;
    }
    bluetoothRequestOpen_ = true;
    std::optional<Json> body;
    if (const Json* j = reply.object()) body = *j;
    QPointer<ServiceManager> self(this);
    Q_EMIT bluetoothRequested(building, &reply.board, body, [self] {
        if (!self) return;
        QTimer::singleShot(5000, self, [self] {
            if (self) self->bluetoothRequestOpen_ = false;
        });
    });
}

}  // namespace mahal
