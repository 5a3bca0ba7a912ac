#include "comm/board_lookup.h"

#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "model/session.h"

namespace mahal::board_lookup {

std::vector<KnxDevice*> userBoards(const Session& session) {
    const User* user = session.user();
    if (!user) return {};
    return user->devices();
}

KnxDevice* byAddress(const Session& session, const QHostAddress& sender) {
    // Asked for every datagram: walks the user's boards in place, in the
    // order userBoards() gives them, without a list of its own.
    const User* user = session.user();
    if (!user) return nullptr;
    auto at = [&](const KnxDevice* b) {
        const auto& ip = b->ip();
        return ip && ip->protocol() == sender.protocol() && *ip == sender;
    };
    for (const auto& building : user->buildings) {
        if (!building) continue;
        for (const auto& d : building->devices)
            if (d && at(d.get())) return d.get();
    }
    for (KnxDevice* d : user->extraDevices)
        if (d && at(d)) return d;
    return nullptr;
}

KnxDevice* byUid(const Session& session, const QString& uid) {
    for (KnxDevice* b : userBoards(session))
        if (b->uid == uid) return b;
    return nullptr;
}


}  // namespace mahal::board_lookup
