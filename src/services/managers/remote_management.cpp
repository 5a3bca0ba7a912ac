/*
 * Passes a board's remote replies on to two listener slots. Both command types share one
 * subscription, and handleCommand drops a reply whose board is not the logged-in user's. A
 * captured code is handed over as the whole reply, while a remotes reply is only searched for its
 * learn flag.
 */
#include "services/managers/remote_management.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"

namespace mahal {

RemoteManagement::RemoteManagement(ReplyRoutes& routes, Auth& auth) : auth_(auth) {
    route_ = routes.subscribe(
        {CommandTypes::COMM_SYS_REMOTE_CAPTURED, CommandTypes::COMM_SYS_GET_REMOTES}, QStringLiteral("remotes"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void RemoteManagement::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    if (!auth_.user() || !auth_.user()->hasDevice(board)) return;
    if (type == CommandTypes::COMM_SYS_REMOTE_CAPTURED) {
        onRemoteCaptured.notify("the remote-adding dialog", board, json);
    } else if (type == CommandTypes::COMM_SYS_GET_REMOTES) {
        const auto learn = json.find("learn");
        // Only the integer 1 counts: a missing "learn", true or the text "1" tells nobody.
        if (learn != json.end() && learn->is_number_integer() && learn->get<std::int64_t>() == 1)
            onLearn.notify("the learn listener");
    }
}

}  // namespace mahal
