#pragma once
// The remote replies of a board: a captured remote code goes, with the board
// that captured it, to the remote-adding dialog that waits for it; a remotes reply that says the board
// is learning tells the learn listener, if one is set.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/callback_slot.h"

namespace mahal {

class Auth;
class KnxDevice;

class RemoteManagement {
public:
    // Takes its replies from routes; the board must be one of auth's user.
    RemoteManagement(ReplyRoutes& routes, Auth& auth);

    CallbackSlot<const KnxDevice& /*board*/, const Json& /*reply*/> onRemoteCaptured;
    CallbackSlot<> onLearn;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    Auth& auth_;
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
