#pragma once
// The GSM module's information replies, for a listener if one is set; the
// board must be one of the logged-in user's.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/callback_slot.h"

namespace mahal {

class KnxDevice;

class GsmManagement {
public:
    GsmManagement();

    CallbackSlot<const Json& /*info*/, KnxDevice& /*board*/> onGsmInfo;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
