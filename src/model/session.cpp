/*
 * Links a logged-in user's tree to its session and carries commands from the model to the
 * transports. A command goes from sendThrough to the session's ModelRoads::send and on to the
 * installed sender; if the session or the sender is missing, it is logged and dropped. Store
 * access likewise copes with a missing store.
 */
#include "model/session.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/command.h"

#include <stdexcept>

namespace mahal {

// Releases the user while the session's members are all still in place, as objects of the tree may
// reach back through their session pointer.
Session::~Session() { user_.reset(); }

// The tree is linked before the user becomes visible through user(). Null entries among the
// buildings are skipped, and a null user leaves nobody logged in.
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

// Goes through the board's session, so the command reaches the sender installed there, which need
// not be this object.
void CommandSender::dispatch(KnxDevice& board, const Command& command, std::optional<ConnectionMode> forcedRoad) {
    sendThrough(board.session(), board, command, forcedRoad);
}

// Throws where the other roads are done without, since a reference cannot stand for a missing
// registry.
FamilyRegistry& familiesOf(Session& session) {
    if (!session.roads().families) throw std::logic_error("the session has no family registry");
    return *session.roads().families;
}

QString SessionStore::readString(const QString& key) const { return store_ ? store_->readString(key) : QString(); }

bool SessionStore::containsKey(const QString& key) const { return store_ && store_->containsKey(key); }

Json SessionStore::readJson(const QString& key) const {
    if (!store_) throw StorageJsonError("no store: nothing under " + key.toStdString());
    return store_->readJson(key);
}

bool SessionStore::writeString(const QString& key, const QString& value) {
    if (store_) return store_->writeString(key, value);
    qCWarning(lcModel) << "no store;" << key << "not written";
    return false;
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
