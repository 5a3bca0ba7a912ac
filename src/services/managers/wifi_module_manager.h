#pragma once
// The replies of a board's Wi-Fi module: its Wi-Fi state and the networks it
// sees, and a completed connection, go out as signals with the board that
// sent them; each open view takes only its own board's replies and hears
// nothing once closed. After leaving a network or changing its password the
// board is asked for its state again, so the views get it fresh.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "protocol/commands/sys/wifi_commands.h"

#include <QObject>

namespace mahal {

class KnxDevice;

class WifiModuleManager : public QObject {
    Q_OBJECT
public:
    // Takes its replies from routes.
    explicit WifiModuleManager(ReplyRoutes& routes);

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

Q_SIGNALS:
    // A readable Wi-Fi state (a full list, or with append a continuation).
    void wifiInfoReceived(KnxDevice* board, const mahal::COMM_SYS_WIFI_INFO& info);
    // A connect command answered with "r" 0.
    void wifiConnected(KnxDevice* board);

private:
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
