/*
 * Routes board replies to the managers and lets one Bluetooth request at a time through to the
 * screen. A request passes if none is open, the quiet period is over and somebody listens to the
 * signal. The listener's call to done closes the request and starts the next quiet period.
 */
#include "services/service_manager.h"

#include "core/json.h"
#include "core/clock.h"
#include "core/log/categories.h"
#include "core/drop_log.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "services/managers/log_manager.h"

#include <QMetaMethod>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace mahal {

ServiceManager::ServiceManager(ReplyRoutes& routes, Auth& auth)
    : authenticationManagement(routes, auth), scenarioManagement(routes, auth), wifiModuleManager(routes),
      serviceFileExplorer(routes), remoteManagement(routes, auth), gsmManagement(routes, auth) {
    bluetoothRoute_ = routes.subscribe({CommandTypes::COMM_AUDIO_BT_KEY_REQUEST}, QStringLiteral("Bluetooth requests"),
                                       [this](const BoardReply& reply) { onBluetoothRequest(reply); });
    // Log replies go to a log manager of the board's building.
    logsRoute_ = routes.subscribe({CommandTypes::COMM_SYS_GET_LOGS}, QStringLiteral("board logs"),
                                  [](const BoardReply& reply) {
                                      // A reply whose board has no building is ignored. The
                                      // LogManager lives only for this one call.
                                      if (Building* b = reply.board.building)
                                          LogManager(*b).handleCommand(reply.command, reply.requireObject());
                                  });
}

ServiceManager::~ServiceManager() = default;

void ServiceManager::onBluetoothRequest(const BoardReply& reply) {
    // With a request ended at 10000 ms, one at 14999 is dropped and one at 15000 is shown.
    if (bluetoothRequestOpen_ || Clock::nowMs() < bluetoothQuietUntilMs_) {
        drop_log::line(lcServices(), QtInfoMsg,
                       QStringLiteral("Bluetooth request from board %1 dropped: one was just shown").arg(reply.board.id));
        return;
    }
    Building* building = reply.board.building;
    // Without a listener nobody would call done, and the open flag would block every later
    // request.
    if (!building || !isSignalConnected(QMetaMethod::fromSignal(&ServiceManager::bluetoothRequested))) {
        drop_log::line(lcServices(), QtInfoMsg,
                       QStringLiteral("Bluetooth request from board %1 with nobody to show it").arg(reply.board.id));
        return;
    }
    // Set before the signal, because a listener may call done while the signal is still being
    // delivered.
    bluetoothRequestOpen_ = true;
    std::optional<Json> body;
    if (const Json* j = reply.object()) body = *j;
    QPointer<ServiceManager> self(this);
    // Shared by all copies of the callback, so only the first call counts. A late second call
    // would otherwise close a newer request.
    auto ended = std::make_shared<bool>(false);
    Q_EMIT bluetoothRequested(building, &reply.board, body, [self, ended] {
        if (!self || *ended) return;
        *ended = true;
        self->bluetoothRequestOpen_ = false;
        self->bluetoothQuietUntilMs_ = Clock::nowMs() + kBluetoothQuietMs;
    });
}

}  // namespace mahal
