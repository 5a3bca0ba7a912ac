/*
 * Forwards a board's GSM information to the one listener slot, onGsmInfo. The constructor's
 * subscription brings each reply to handleCommand.
 */
#include "services/managers/gsm_management.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"

namespace mahal {

GsmManagement::GsmManagement(ReplyRoutes& routes, Auth& auth) : auth_(auth) {
    route_ = routes.subscribe(
        {CommandTypes::COMM_SYS_GET_GSM_INFO}, QStringLiteral("GSM module"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void GsmManagement::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    // The type is tested again because this method is public and can be called without the
    // subscription's filter.
    if (!auth_.user() || !auth_.user()->hasDevice(board) || type != CommandTypes::COMM_SYS_GET_GSM_INFO) return;
    onGsmInfo.notify("the GSM information's screen", json, board);
}

}  // namespace mahal
