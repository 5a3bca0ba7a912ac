#pragma once
// The remote replies of a board: a captured remote code goes, with the board
// that captured it, to the remote-adding dialog that waits for it; a remotes reply that says the board
// is learning tells the learn listener, if one is set.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/callback_slot.h"

namespace mahal {

class KnxDevice;

class RemoteManagement {
public:
    RemoteManagement();

    CallbackSlot<const KnxDevice& /*board*/, const Json& /*reply*/> onRemoteCaptured;
    CallbackSlot<> onLearn;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
