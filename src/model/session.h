#pragma once
// Who is logged in, as the model needs to know it: the user whose buildings
// are shown, and whether the program runs as a wall touch panel. The login
// state writes it; the model reads it and never asks the login state itself.
//
// The session is also where the model's objects find the rest of the
// program: every building, board and item of its user keeps a pointer to
// its session (the family registry hands it to the items it makes, the user
// record to the buildings it links, the session to the tree of the user it
// is given) and reaches the transports, the account server, the families'
// hooks, the settings and the key-value store through the session's roads.
// An object made on its own has no session: it finds no building, sends
// nothing, reads every setting at its compiled-in default (settingOf) and
// has no store (storeOf: it reads nothing, and a write fails with a log
// line). A session whose roads have no settings or store set does the same.

#include "core/json_fwd.h"
#include "core/settings.h"
#include "model/connection_mode.h"

#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace mahal {

class BuildingStoreServer;
class KeyValueStore;
class Settings;
class Command;
class CommandSender;
class FamilyRegistry;
class KnxDevice;
class KnxDeviceController;
class ReplyRoutes;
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
    ReplyRoutes* routes = nullptr;                 // the board replies' routing table
    FamilyRegistry* families = nullptr;            // what the session's records are read through
    SessionServices* sessionServices = nullptr;    // synchronisation, navigation, logout
    SharedDevicesLookup* sharedDevices = nullptr;  // shared items' source boards
    BuildingStoreServer* stores = nullptr;         // the per-building stores' server side
    Settings* settings = nullptr;                  // the installation's settings
    KeyValueStore* store = nullptr;                // the key-value store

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

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;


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

// The setting's value in the session's settings; without a session (or
// settings set in its roads) the compiled-in default.
template <typename T>
T settingOf(Session* session, const Setting<T>& setting) {
    const Settings* settings = session ? session->roads().settings : nullptr;
    return settings ? setting.get(*settings) : setting.fallback;
}

// The families the session's records are read through (ModelRoads::families);
// throws std::logic_error when none is set.
FamilyRegistry& familiesOf(Session& session);

// The session's key-value store, or null without a session (or a store set
// in its roads).
inline KeyValueStore* storeOf(Session* session) { return session ? session->roads().store : nullptr; }

// A handle on the session's store (storeOf) that does without one: reads
// find nothing ("", no key), readJson throws StorageJsonError as for an
// absent key, and writes fail with a log line.
class SessionStore {
public:
    explicit SessionStore(Session* session) : store_(storeOf(session)) {}
    QString readString(const QString& key) const;
    bool containsKey(const QString& key) const;
    Json readJson(const QString& key) const;
    bool writeString(const QString& key, const QString& value);

private:
    KeyValueStore* store_;
};

// ModelRoads::send of the session; without a session the command is dropped
// with the same log line as without a sender.
void sendThrough(Session* session, KnxDevice& board, const Command& command,
                 std::optional<ConnectionMode> forcedRoad = std::nullopt);

}  // namespace mahal
