#include "comm/board_lookup.h"

#include "model/knx_device.h"
#include "model/user.h"
#include "model/session.h"

namespace mahal::board_lookup {

std::vector<KnxDevice*> userBoards() {
    const User* user = Session::current().user();
    if (!user) return {};
    return user->devices();
}

KnxDevice* byAddress(const QHostAddress& sender) {
    for (KnxDevice* b : userBoards()) {
        const auto& ip = b->ip();
        if (ip && ip->protocol() == sender.protocol() && *ip == sender) return b;
    }
    return nullptr;
}

KnxDevice* byUid(const QString& uid) {
    for (KnxDevice* b : userBoards())
        if (b->uid == uid) return b;
    return nullptr;
}

}  // namespace mahal::board_lookup
