#include "services/managers/remote_management.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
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

RemoteManagement::RemoteManagement() {
    route_ = ReplyRoutes::instance().subscribe(
        {CommandTypes::COMM_SYS_REMOTE_CAPTURED, CommandTypes::COMM_SYS_GET_REMOTES}, QStringLiteral("remotes"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void RemoteManagement::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    if (!isUsersBoard(board)) return;
    if (type == CommandTypes::COMM_SYS_REMOTE_CAPTURED) {
        notify(onRemoteCaptured, "the remote-adding dialog", json);
    } else if (type == CommandTypes::COMM_SYS_GET_REMOTES) {
        const auto learn = json.find("learn");
        if (learn != json.end() && learn->is_number_integer() && learn->get<std::int64_t>() == 1)
            notify(onLearn, "the learn listener");
    }
}

}  // namespace mahal
