#include "model/session.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/command.h"

namespace mahal {

Session::~Session() { user_.reset(); }

void Session::setUser(std::shared_ptr<User> user) {
    if (user) {
        user->session = this;
        for (const auto& building : user->buildings)
            if (building) building->belongTo(this);
    }
    user_ = std::move(user);
}

bool Session::isGuest() const { return user_ && (user_->guest || user_->isGuest()); }

void ModelRoads::send(KnxDevice& board, const Command& command, std::optional<ConnectionMode> forcedRoad) {
    if (sender) {
        sender->send(board, command, forcedRoad);
        return;
    }
    qCWarning(lcModel) << "no transport installed;" << commandTypeName(command.commandType()) << "to board"
                       << board.id << "dropped";
}

void sendThrough(Session* session, KnxDevice& board, const Command& command,
                 std::optional<ConnectionMode> forcedRoad) {
    if (session) {
        session->roads().send(board, command, forcedRoad);
        return;
    }
    qCWarning(lcModel) << "no transport installed;" << commandTypeName(command.commandType()) << "to board"
                       << board.id << "dropped";
}

}  // namespace mahal
