#include "services/managers/gsm_management.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"

#include <algorithm>

namespace mahal {

namespace {
bool isUsersBoard(const KnxDevice& board) {
    const User* u = Auth::instance().user();
    if (!u) return false;
    const auto devices = u->devices();
    return std::find(devices.begin(), devices.end(), &board) != devices.end();
}

template <class Slot, class... Args>
void notify(const Slot& slot, const char* what, Args&&... args) {
    try {
        slot.call(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        qCInfo(lcServicesManagers) << what << "failed:" << e.what();
    }
}
}  // namespace

GsmManagement::GsmManagement() {
    route_ = ReplyRoutes::instance().subscribe(
        {CommandTypes::COMM_SYS_GET_GSM_INFO}, QStringLiteral("GSM module"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void GsmManagement::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    if (!isUsersBoard(board) || type != CommandTypes::COMM_SYS_GET_GSM_INFO) return;
    notify(onGsmInfo, "the GSM information's screen", json, board);
}

}  // namespace mahal
