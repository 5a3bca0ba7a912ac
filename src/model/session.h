#pragma once
// Who is logged in, as the model needs to know it: the user whose buildings
// are shown, and whether the program runs as a wall touch panel. The login
// state writes it; the model reads it and never asks the login state itself.
//
// The session is also where the model's objects find the rest of the
// program: every building, board and item of its user keeps a pointer to
// its session (the family registry hands it to the items it makes, the user
// record to the buildings it links, the session to the tree of the user it
// is given) and reaches the transports, the account server and the
// families' hooks through the session's roads. An object made on its own
// has no session: it finds no building and sends nothing.

#include "model/connection_mode.h"
#include "model/transitional.h"

#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace mahal {

class BuildingStoreServer;
class Command;
class CommandSender;
class KnxDevice;
class KnxDeviceController;
class SessionServices;
class SharedDevicesLookup;
class User;

// The parts of the program the model reaches: made and set by whoever makes
// them (the engine, and the board controller itself), never owned here. Each
// may be missing; the model then logs and does without, as it says where it
// uses one.
class ModelRoads {
public:
    CommandSender* sender = nullptr;               // the transports
    KnxDeviceController* boards = nullptr;         // told whenever a board's connection mode is recomputed
    SessionServices* sessionServices = nullptr;    // synchronisation, navigation, logout
    SharedDevicesLookup* sharedDevices = nullptr;  // shared items' source boards
    BuildingStoreServer* stores = nullptr;         // the per-building stores' server side

    // Hands command to the transports (forcedRoad: none routes by the
    // board's connection mode); without a sender it is dropped with a log
    // line. Fire-and-forget.
    void send(KnxDevice& board, const Command& command, std::optional<ConnectionMode> forcedRoad = std::nullopt);

    // The families' and the scenarios' own tables of hooks and file
    // transfers, one of each type, made empty on first use and kept as long
    // as the session. Each table's type is declared beside what uses it.
    template <typename T>
    T& table() {
        std::shared_ptr<void>& slot = tables_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> tables_;
};

class Session : public TransitionalCurrent<Session> {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Transitional: the engine's session, for code not yet handed one.
    static Session& current();

    User* user() const { return user_.get(); }
    const std::shared_ptr<User>& sharedUser() const { return user_; }
    bool isTouchPanel() const { return touchPanel_; }
    // Whether the one logged in is a guest (a guest login, or the role
    // "guest"), who uses the building but changes none of its stores.
    bool isGuest() const;

    // The user's record and everything in its buildings become this
    // session's (Building::belongTo).
    void setUser(std::shared_ptr<User> user);
    void setTouchPanel(bool on) { touchPanel_ = on; }

    ModelRoads& roads() { return roads_; }

private:
    // Before the user: the tree goes first, while the roads its objects
    // may still take at their end are there.
    ModelRoads roads_;
    std::shared_ptr<User> user_;
    bool touchPanel_ = false;
};

// The session's user when there is a session and someone is logged in.
inline User* userOf(const Session* session) { return session ? session->user() : nullptr; }

// The session's roads when there is a session (a freestanding object has
// none), else null.
inline ModelRoads* roadsOf(Session* session) { return session ? &session->roads() : nullptr; }

// The session's table of type T (ModelRoads::table), or null without a
// session.
template <typename T>
T* tableOf(Session* session) {
    return session ? &session->roads().table<T>() : nullptr;
}

// ModelRoads::send of the session; without a session the command is dropped
// with the same log line as without a sender.
void sendThrough(Session* session, KnxDevice& board, const Command& command,
                 std::optional<ConnectionMode> forcedRoad = std::nullopt);

}  // namespace mahal
