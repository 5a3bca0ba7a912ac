#pragma once
// The GSM module's information replies, for a listener if one is set; the
// board must be one of the logged-in user's.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/callback_slot.h"

namespace mahal {

class Auth;
class KnxDevice;

class GsmManagement {
public:
    // Takes its replies from routes; the board must be one of auth's user.
    GsmManagement(ReplyRoutes& routes, Auth& auth);

    CallbackSlot<const Json& /*info*/, KnxDevice& /*board*/> onGsmInfo;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    Auth& auth_;
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
