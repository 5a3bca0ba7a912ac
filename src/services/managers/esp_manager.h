#pragma once
// The replies of a board's Wi-Fi module: its Wi-Fi state and the networks it
// sees go to the screen that asked (the building settings' Wi-Fi tab, the
// board Wi-Fi dialog), a completed connection to the connection dialog; after
// leaving a network or changing its password the board is asked for its state
// again, so the screens get it fresh.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "protocol/commands/sys/wifi_commands.h"
#include "services/managers/callback_slot.h"

namespace mahal {

class KnxDevice;

class EspManager {
public:
    EspManager();

    CallbackSlot<const COMM_SYS_WIFI_INFO& /*info*/, KnxDevice& /*board*/> onWifiInfo;
    CallbackSlot<> onWifiConnected;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
