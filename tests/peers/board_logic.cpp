/*
 * Plays a gateway board in memory: a received frame's group and command pick a branch of
 * BoardLogic::answer, which changes the board's state and returns the frames to send back. A
 * telegram batch hands each packet to a chain of handlers; the first to answer ends it, and a
 * packet none takes is merged into its item's state. Files come in through storeFile, and the
 * scenes and programs they add are what later list, run and delete frames work on. One
 * non-recursive mutex guards the shared state, so the private helpers take no lock and rely on
 * their caller holding it.
 */
#include "peers/board_logic.h"

#include "core/json.h"
#include "peers/board_gsm.h"
#include "peers/board_bluetooth.h"
#include "peers/board_card.h"
#include "peers/board_microphone.h"
#include "peers/board_music.h"
#include "peers/board_security.h"
#include "peers/board_programs.h"
#include "peers/board_remote.h"
#include "peers/board_system.h"
#include "peers/board_wifi.h"

#include <algorithm>
#include <chrono>

namespace mahal::test {

using Json = nlohmann::ordered_json;

namespace {

// The board's clock in milliseconds: it only moves forward, as a board's
// does, so every ping is newer than the last.
std::int64_t boardClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

// Takes the identity as an argument and no lock, so that answer can use it while it already holds
// the mutex; calling ping() from there would deadlock.
BoardReply pingOf(const BoardIdentity& me) {
    Json p;
    p["r"] = 0;
    p["tick"] = boardClockMs();
    p["dv"] = me.dv;
    p["uv"] = me.uv;
    p["id"] = 0;
    p["boardId"] = me.uid;
    p["sv"] = me.sv;
    p["isLinked"] = me.isLinked;
    return {1, 24, p};
}

}  // namespace

BoardIdentity BoardLogic::identity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return identity_;
}

void BoardLogic::setIdentity(BoardIdentity identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    identity_ = std::move(identity);
}

// Replaces the item's whole state, unlike a telegram, which merges keys. The id argument overrides
// any "id" in the state, so the map key and the reported id agree.
void BoardLogic::setItemState(std::int64_t id, Json state) {
    state["id"] = id;
    std::lock_guard<std::mutex> lock(mutex_);
    items_[id] = std::move(state);
}

// Anything but an array empties the log, so the log request can walk logs_ without checking its
// type.
void BoardLogic::setLogs(Json records) {
    std::lock_guard<std::mutex> lock(mutex_);
    logs_ = records.is_array() ? std::move(records) : Json::array();
}

void BoardLogic::setNetDevices(Json entries) {
    std::lock_guard<std::mutex> lock(mutex_);
    netDevices_ = entries.is_array() ? std::move(entries) : Json();
}

// Hands out a copy made under the lock; later telegrams do not show in it.
std::optional<Json> BoardLogic::itemState(std::int64_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

namespace {

// A thermostat's calibration carries the offset it does not set as null:
// only the offset given joins the state.
std::optional<nlohmann::ordered_json> calibrationAnswer(std::map<std::int64_t, nlohmann::ordered_json>& items,
                                                        std::int64_t id, const nlohmann::ordered_json& p) {
    // Both keys must be present, even if one is null: {"tempCal": 2, "humCal": null} sets tempCal
    // to 2 and leaves a stored humCal alone. With one key missing the packet goes on to the later
    // handlers.
    if (!p.contains("tempCal") || !p.contains("humCal")) return std::nullopt;
    auto& st = items[id];
    if (!st.is_object()) st = nlohmann::ordered_json{{"id", id}};
    for (const char* key : {"tempCal", "humCal"})
        if (p[key].is_number()) st[key] = p[key];
    return st;
}

// The power manager's telegrams: a limit comes as its distance from 220 V
// and is kept as the limit itself; the read request is answered with the
// state as it is.
std::optional<nlohmann::ordered_json> powerAnswer(std::map<std::int64_t, nlohmann::ordered_json>& items,
                                                  std::int64_t id, std::int64_t com, const nlohmann::ordered_json& p) {
    // Only an item whose state already holds "powerInUse" counts as a power manager; find is used
    // so that asking about another id adds no entry to the map.
    auto it = items.find(id);
    if (it == items.end() || !it->second.is_object() || !it->second.contains("powerInUse")) return std::nullopt;
    auto& st = it->second;
    const bool volt = p.contains("volt") && p["volt"].is_number_integer();
    // A volt of 30 is kept as high 250 with com 3 and as low 190 with com 4. Without an integer
    // "volt" both fall through to the last test and are left to the other handlers.
    if (com == 3 && volt) st["high"] = 220 + p["volt"].get<std::int64_t>();
    else if (com == 4 && volt) st["low"] = 220 - p["volt"].get<std::int64_t>();
    else if (com != 17) return std::nullopt;
    return st;
}

}  // namespace

namespace {

// The telegrams whose keys are no state of their own: an RGB light's slot
// colour ("index" and its colour) goes into the item's "colors" list, and a
// touch-key panel's scene or long-press scene ("key", "scene") into its
// "scenes". The answer is the item's whole state, as for any telegram.
std::optional<nlohmann::ordered_json> colourAndSceneAnswer(std::map<std::int64_t, nlohmann::ordered_json>& items,
                                                           std::int64_t id, std::int64_t com,
                                                           const nlohmann::ordered_json& p) {
    using Json = nlohmann::ordered_json;
    auto integer = [&p](const char* k) { return p.contains(k) && p[k].is_number_integer(); };
    const bool slotColour = com == 15 && integer("index") && integer("r") && integer("g") && integer("b");
    // The size of 4 means exactly "id", "com", "key" and "scene". A packet with one more key is
    // not a scene assignment and stays open to the handlers after this one.
    const bool scene = (com == 2 || com == 4) && integer("key") && integer("scene") && p.size() == 4;
    if (!slotColour && !scene) return std::nullopt;
    Json& st = items[id];
    if (!st.is_object()) st = Json{{"id", id}};
    if (slotColour) {
        const auto index = p["index"].get<std::int64_t>();
        // Slots run from 0 to 11. An index outside is still answered, with the colours as they
        // were, and the bound keeps the padding below from growing the list without limit.
        if (index < 0 || index > 11) return st;
        // The list is padded with black up to the slot: index 3 on an empty list adds four
        // entries, and the fourth then takes the colour.
        Json& list = st["colors"];
        if (!list.is_array()) list = Json::array();
        while (list.size() <= std::size_t(index)) list.push_back(Json{{"r", 0}, {"g", 0}, {"b", 0}});
        list[std::size_t(index)] = Json{{"r", p["r"]}, {"g", p["g"]}, {"b", p["b"]}};
        // Written after the last use of list: an ordered_json object keeps its members in a
        // vector, so adding a key can move them and leave the reference dangling.
        if (integer("cn")) st["cn"] = p["cn"];
        return st;
    }
    Json& scenes = st["scenes"];
    if (!scenes.is_array()) scenes = Json::array();
    // entry points into the scenes array, and push_back may move its elements. It is therefore
    // taken from back() after the push, and nothing is added while it is in use.
    Json* entry = nullptr;
    for (Json& e : scenes)
        if (e.is_object() && e.value("key", Json()) == p["key"]) entry = &e;
    if (!entry) {
        scenes.push_back(Json{{"key", p["key"]}, {"scene", 0}, {"longScene", 0}});
        entry = &scenes.back();
    }
    (*entry)[com == 2 ? "scene" : "longScene"] = p["scene"];
    return st;
}

}  // namespace

// The modules are only forward declared in the header. shared_ptr can destroy them there because
// it fixes the deleter here, where the types are complete; a plain unique_ptr would need a
// destructor defined in this file.
BoardLogic::BoardLogic(BoardIdentity identity)
    : identity_(std::move(identity)), music_(std::make_shared<BoardMusic>()),
      security_(std::make_shared<BoardSecurity>()),
      programs_(std::make_shared<BoardPrograms>()), remote_(std::make_shared<BoardRemote>()),
      system_(std::make_shared<BoardSystem>()), wifi_(std::make_shared<BoardWifi>()),
      bluetooth_(std::make_shared<BoardBluetooth>()), microphone_(std::make_shared<BoardMicrophone>()),
      card_(std::make_shared<BoardCard>()) {}

// f runs with the mutex held, so it must not call a BoardLogic method that locks, such as
// itemState or answer, or the thread blocks on itself. A reference to the module should not
// outlive the call. The same holds for the other with... methods.
void BoardLogic::withMicrophone(const std::function<void(BoardMicrophone&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(*microphone_);
}

void BoardLogic::withBluetooth(const std::function<void(BoardBluetooth&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(*bluetooth_);
}

void BoardLogic::withCard(const std::function<void(BoardCard&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(*card_);
}

void BoardLogic::withWifi(const std::function<void(BoardWifi&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(*wifi_);
}

void BoardLogic::withSystem(const std::function<void(BoardSystem&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(*system_);
}

std::vector<BoardReply> BoardLogic::musicTick(std::int64_t step) {
    std::lock_guard<std::mutex> lock(mutex_);
    return music_->tick(step);
}

// The lock is held from the first line to the last, so a frame's changes and its replies form one
// step for other threads. An empty result means that the board sends nothing back.
std::vector<BoardReply> BoardLogic::answer(std::uint8_t group, std::uint8_t command, const Json& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    const BoardIdentity& me = identity_;
    std::vector<BoardReply> out;
    // Comes before the branches because some of them return early, and the microphone has to hear
    // frames that other parts answer.
    microphone_->hear(group, command, body);
    if (group == 1 && command == 2) {  // local login
        // A login under another board's key deciphers to noise: not ours.
        if (!body.is_object() || !body.contains("uid") || body["uid"] != me.uid) return out;
        Json r;
        r["r"] = me.loginResult;
        r["boardId"] = me.uid;
        r["uid"] = me.uid;
        r["sv"] = me.sv;
        r["dv"] = me.dv;
        r["uv"] = me.uv;
        r["isLinked"] = me.isLinked;
        r["location"] = Json{{"valid", 0}, {"latitude", 0.0}, {"longitude", 0.0}};
        out.push_back({1, 2, r});
    } else if (group == 1 && command == 3) {  // extend connection
        out.push_back({1, 3, Json{{"boardId", me.uid}, {"r", 0}}});
    } else if (group == 1 && command == 24) {  // ping asked for
        out.push_back(pingOf(me));
    } else if (group == 1 && command == 23) {  // the devices on its network
        out.push_back({1, 23, Json{{"netItems", Json::array()}, {"netDevices", netDevices_}, {"r", 0}}});
    } else if (group == 5 && command == 3) {  // broker login
        Json r;
        // The request's id is echoed so that the reply can be matched to it; 0 stands in when
        // there is none.
        r["id"] = body.is_object() && body.contains("id") ? body["id"] : Json(0);
        r["dv"] = me.dv;
        r["uv"] = me.uv;
        r["sv"] = me.sv;
        r["boardId"] = me.uid;
        r["deviceName"] = me.deviceName;
        r["r"] = 0;
        // The broker frames carry the fixed tick of the identity, not the moving clock that pingOf
        // reads.
        r["tick"] = me.tick;
        out.push_back({5, 3, r});
    } else if (group == 5 && command == 1) {  // broker keep-alive
        out.push_back({5, 1, Json{{"boardId", me.uid}, {"r", 0}, {"tick", me.tick}}});
    } else if (group == 1 && command == 37) {  // the item state logs
        using namespace std::chrono;
        const std::int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        Json log = Json::array();
        // r is a copy, so the stored record keeps its "ago" and each request dates it anew: an
        // "ago" of 60 asked for at second 1000 is sent as "t" 940.
        for (Json r : logs_) {
            if (!r.is_object()) continue;
            if (r.contains("ago") && r["ago"].is_number_integer()) {
                r["t"] = now - r["ago"].get<std::int64_t>();
                r.erase("ago");
            }
            log.push_back(std::move(r));
        }
        out.push_back({1, 37, Json{{"log", log}, {"r", 0}}});
    } else if (group == 2 && command == 5) {  // the scene list
        return scenePages();
    } else if (group == 2 && command == 4) {  // run a scene: its telegrams reach the items
        Json changed = Json::array();
        const Json id = body.value("id", Json());
        // Scenes are keyed by the text of their file name, so an integer id 5 is looked up as "5".
        // Any other type becomes "", which matches no scene, as storeSceneFile refuses an empty
        // id.
        const std::string key = id.is_string() ? id.get<std::string>() : id.is_number_integer() ? id.dump() : "";
        // Counts the requests to run, known scene or not; an unknown one is also acknowledged with
        // "r" 0 but brings no item report.
        ++sceneRuns;
        if (auto found = scenePackets_.find(key); found != scenePackets_.end())
            for (const Json& p : found->second) {
                if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer()) continue;
                Json& st = items_[p["id"].get<std::int64_t>()];
                if (!st.is_object()) st = Json{{"id", p["id"]}};
                // Scene packets are merged key by key and skip the handler chain of the telegram
                // branch. "com" is left out because it names the action and is no part of the
                // state.
                for (auto it = p.begin(); it != p.end(); ++it)
                    if (it.key() != "com") st[it.key()] = it.value();
                // Pushes a snapshot, so an item named by two packets is reported twice, first as
                // it stood between them.
                changed.push_back(st);
            }
        // The acknowledgement goes out ahead of the item report.
        out.push_back({2, 4, Json{{"id", id}, {"r", 0}}});
        if (!changed.empty()) out.push_back({2, 2, Json{{"packets", changed}, {"r", 0}}});
    } else if (group == 2 && command == 3) {  // all item states
        Json packets = Json::array();
        for (const auto& [id, st] : items_) packets.push_back(st);
        out.push_back({2, 3, Json{{"packets", packets}, {"r", 0}}});
    } else if (group == 2 && command == 1) {  // telegrams
        Json changed = Json::array();
        if (body.is_object() && body.contains("packets") && body["packets"].is_array()) {
            for (const auto& p : body["packets"]) {
                if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer()) continue;
                const auto id = p["id"].get<std::int64_t>();
                // A missing or non-integer "com" counts as 0, and the packet can still end in the
                // plain merge.
                const std::int64_t com = p.contains("com") && p["com"].is_number_integer() ? p["com"].get<std::int64_t>() : 0;
                if (com >= 26 && com <= 29) {  // the schedule telegrams
                    changed.push_back(scheduleAnswer(id, com, p));
                    continue;
                }
                // From here the order decides: the first handler that returns a value ends the
                // packet, and nullopt passes it on. A com 4 reaches the GSM module before
                // powerAnswer, for one. A new handler must claim only its own items, or it takes
                // telegrams from those below.
                if (auto answer = board_gsm::answer(items_, id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                // One telegram may bring several reports here. An empty list that is present still
                // ends the packet, without a report.
                if (auto answers = remote_->answer(id, com, p)) {
                    for (Json& a : *answers) changed.push_back(std::move(a));
                    continue;
                }
                if (auto answer = security_->answer(items_, id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                if (auto answer = powerAnswer(items_, id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                if (auto answer = colourAndSceneAnswer(items_, id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                if (auto answer = calibrationAnswer(items_, id, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                if (auto answer = pixelProgramAnswer(id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                if (auto answer = actuatorAnswer(id, com, p)) {
                    changed.push_back(*answer);
                    continue;
                }
                // The fallback for plain items: an unknown id gets a new state, and every key but
                // "com" overwrites the stored one. A state {"id": 7, "st": 0} merged with "st" 1
                // is reported with "st" 1.
                Json& st = items_[id];
                if (!st.is_object()) st = Json{{"id", id}};
                for (auto it = p.begin(); it != p.end(); ++it)
                    if (it.key() != "com") st[it.key()] = it.value();
                changed.push_back(st);
            }
        }
        // A batch without a usable packet gets no reply at all, not an empty report.
        if (!changed.empty()) out.push_back({2, 2, Json{{"packets", changed}, {"r", 0}}});
    } else if (security_->answerFrame(group, command, body)) {  // the end of a panel's learning
    } else if (auto programs = programs_->answer(group, command, body)) {
        out = std::move(*programs);
    } else if (group == 3 && command == 8 && body.value("path", std::string()) == "/0:/Scenes/") {
        // Scenes deleted: the board says so, and they leave its list.
        if (body.contains("files") && body["files"].is_array())
            for (const Json& f : body["files"])
                if (f.is_string()) {
                    // The list entry and the packets go together; otherwise a deleted scene could
                    // still be run.
                    std::erase_if(scenes_, [&](const auto& e) { return e.first == f.get<std::string>(); });
                    scenePackets_.erase(f.get<std::string>());
                }
        // Closes the gaps, since "index" must equal the position in the list: with the middle one
        // of 0, 1, 2 gone, the last becomes 1.
        for (std::size_t i = 0; i < scenes_.size(); ++i) scenes_[i].second["index"] = i;
        out.push_back({3, 8, Json{{"path", body["path"]}, {"files", body.value("files", Json::array())}, {"r", 0}}});
    } else if (group == 3 && command == 8) {  // files deleted
        // Must stay below the scene folder's branch, which has the same group and command.
        // Recorder lists change silently: no frame is sent back.
        board_gsm::deleteFiles(items_, body);
    } else {
        // The modules are asked in turn until one returns frames, so a module that acts on a frame
        // without replying does not keep it from the next.
        out = system_->answer(group, command, body);
        if (out.empty()) out = card_->answer(group, command, body);
        if (out.empty()) out = bluetooth_->answer(group, command, body);
        if (out.empty()) out = music_->answer(group, command, body);
        // Passes identity_.uid directly because identity() would lock the mutex again.
        if (out.empty()) out = wifi_->answer(group, command, body, identity_.uid);
    }
    return out;
}

void BoardLogic::setPanelFault(std::int64_t panelId, std::int64_t zoneId, std::int64_t output) {
    std::lock_guard<std::mutex> lock(mutex_);
    security_->setFault(items_, panelId, zoneId, output);
}

// The actuators whose report is not the telegram's keys: a door (its state
// is "st", the telegram's "state"), a curtain (it reports the movement and
// then rests), the timed output of a door lock (open, then locked again
// once the pulse is over) and of a water air cooler (running).
std::optional<BoardLogic::Json> BoardLogic::actuatorAnswer(std::int64_t id, std::int64_t com, const Json& p) {
    // For an unknown id this leaves a null entry behind; the caller's fallback turns it into an
    // object straight away.
    Json& st = items_[id];
    if (!st.is_object()) return std::nullopt;
    if (com == 2 && p.contains("state") && p["state"].is_number_integer()) {
        // The keys already stored tell the two apart: a door has "st" and no "state", a curtain
        // has "state". An item with neither is left to the plain merge.
        if (st.contains("st") && !st.contains("state")) {  // a door
            st["st"] = p["state"];
            return st;
        }
        if (st.contains("state")) {  // a curtain: the movement, then at rest
            // The report and the stored state differ on purpose: a telegram with "state" 1 is
            // reported as 1, while the item is kept at 3, which a later read of all states
            // returns.
            Json moving = st;
            moving["state"] = p["state"];
            st["state"] = 3;
            return moving;
        }
    }
    if (com == 11 && p.contains("status") && p["status"].is_number_integer()) {
        // The presence of "pump" marks the cooler; "st" becomes 1 whatever "status" says.
        if (st.contains("pump")) {  // a cooler's timed start: it runs
            st["st"] = 1;
            return st;
        }
        // No timer runs. With "status" 1 and "nextStatus" 0 the report says 1 and the stored state
        // is 0 at once; a missing "nextStatus" also gives 0.
        Json open = st;  // a lock's pulse
        open["st"] = p["status"];
        st["st"] = p.value("nextStatus", Json(0));
        return open;
    }
    return std::nullopt;
}

// Answers com 26 to 29 with the list of names after any change. A save without a name, or the
// deletion of an unknown one, changes nothing and still gets the list.
Json BoardLogic::scheduleAnswer(std::int64_t id, std::int64_t com, const Json& p) {
    auto& stored = schedules_[id];
    const std::string name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : "";
    auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first == name; });
    if (com == 27 && !name.empty()) {  // save: stored again under its name
        // Built from scratch, so a save replaces the old schedule: a key that the new telegram
        // lacks is gone. The fixed key list keeps "id" and "com" out of the store.
        Json schedule = Json::object();
        for (const char* key : {"name", "days", "hasNext", "isOn", "first", "next"})
            if (p.contains(key)) schedule[key] = p[key];
        // A known name keeps its place in the list; a new one goes to the end.
        if (found != stored.end()) found->second = schedule;
        else stored.emplace_back(name, schedule);
    } else if (com == 28 && found != stored.end()) {
        stored.erase(found);
    }
    Json value = Json::object();
    Json list = Json::array();
    for (const auto& e : stored) list.push_back(e.first);
    value["list"] = list;
    // The schedule's keys sit beside "list" in the same object. An unknown name returns the list
    // alone.
    if (com == 26) {  // one schedule: it, with the list
        auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first == name; });
        if (it != stored.end())
            for (auto k = it->second.begin(); k != it->second.end(); ++k) value[k.key()] = k.value();
    }
    return Json{{"id", id}, {"schedule", value}};
}

BoardReply BoardLogic::ping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pingOf(identity_);
}

BoardReply BoardLogic::brokerPing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json p;
    p["r"] = 0;
    p["id"] = 0;
    p["dv"] = identity_.dv;
    p["uv"] = identity_.uv;
    p["sv"] = identity_.sv;
    p["tick"] = identity_.tick;
    p["boardId"] = identity_.uid;
    return {5, 2, p};
}

BoardReply BoardLogic::extendConnection() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {1, 3, Json{{"boardId", identity_.uid}, {"r", 0}}};
}

// Reads no board state and so needs no lock; the same is true of itemReport, which wraps the
// packets without storing them.
BoardReply BoardLogic::reconnect() const { return {1, 14, Json{{"r", 0}}}; }

BoardReply BoardLogic::itemReport(const Json& packets) const {
    return {2, 2, Json{{"packets", packets}, {"r", 0}}};
}

// Serves only items whose state holds "programs"; the rest are left to the handlers that follow.
std::optional<BoardLogic::Json> BoardLogic::pixelProgramAnswer(std::int64_t id, std::int64_t com, const Json& p) {
    auto it = items_.find(id);
    if (it == items_.end() || !it->second.is_object() || !it->second.contains("programs")) return std::nullopt;
    Json& st = it->second;
    if (!st["programs"].is_array()) st["programs"] = Json::array();
    if (com == 4) {  // the list, whole in one report
        // "done" goes into a copy, so it does not stick to the stored state and turn up in other
        // reports.
        Json list = st;
        list["done"] = 1;
        return list;
    }
    if ((com == 22 || com == 23) && p.contains("pId")) {
        const Json pId = p["pId"];
        if (com == 22) {  // played: the acknowledgement names the program
            // Only this reply carries "com" and "pId"; playing a program leaves the stored state
            // unchanged.
            Json ack = st;
            ack["com"] = 22;
            ack["pId"] = pId;
            return ack;
        }
        Json kept = Json::array();
        // The comparison includes the JSON type. Ids taken from file names are strings, so a "pId"
        // of "5" removes the program "5" and a number 5 does not.
        for (const Json& e : st["programs"])
            if (!(e.is_object() && e.value("id", Json()) == pId)) kept.push_back(e);
        st["programs"] = kept;
        return st;
    }
    return std::nullopt;
}

// Splits "/0:/Pixel_12/abc" into item 12 and program "abc". It locks the mutex itself, so it must
// not be called with the lock held.
void BoardLogic::storePixelProgramFile(const std::string& path, const QByteArray& bytes) {
    const std::string prefix = "/0:/Pixel_";
    if (path.rfind(prefix, 0) != 0) return;
    const auto slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return;
    std::int64_t item = 0;
    try {
        // stoll throws when no number leads the text or it does not fit; such a path is ignored.
        item = std::stoll(path.substr(prefix.size(), slash - prefix.size()));
    } catch (const std::exception&) {
        return;
    }
    const std::string pId = path.substr(slash + 1);
    // The text ends at the first zero byte, if there is one, because trailing bytes would make the
    // parse fail.
    const QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    // With exceptions off, bad JSON gives a discarded value, which the is_object test then turns
    // away.
    const Json program = Json::parse(text.toStdString(), nullptr, false);
    if (!program.is_object() || !program.contains("name") || !program["name"].is_string()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Json& st = items_[item];
    if (!st.is_object()) st = Json{{"id", item}};
    if (!st["programs"].is_array()) st["programs"] = Json::array();
    // An older entry with this id is left out and the new one appended, so a program stored again
    // moves to the end, whereas a scene keeps its place.
    Json kept = Json::array();
    for (const Json& e : st["programs"])
        if (!(e.is_object() && e.value("id", Json()) == Json(pId))) kept.push_back(e);
    kept.push_back(Json{{"id", pId}, {"name", program["name"]}});
    st["programs"] = kept;
}

}  // namespace mahal::test

namespace mahal::test {

void BoardLogic::storeSceneFile(const std::string& path, const QByteArray& bytes) {
    const std::string prefix = "/0:/Scenes/";
    if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) return;
    const std::string id = path.substr(prefix.size());
    // Parses up to the last closing brace, dropping what follows it. A file that cannot be read
    // still joins the list, with an empty name and no packets; "size" counts all its bytes.
    const auto last = bytes.lastIndexOf('}');
    const Json scene = last < 0 ? Json() : Json::parse(bytes.left(last + 1).toStdString(), nullptr, false);
    Json entry = {{"id", id}, {"name", ""}, {"size", bytes.size()}, {"index", 0}, {"hasMusic", Json::array()}};
    if (scene.is_object()) {
        if (scene.contains("name") && scene["name"].is_string()) entry["name"] = scene["name"];
        if (scene.contains("hasMusic") && scene["hasMusic"].is_array()) entry["hasMusic"] = scene["hasMusic"];
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Assigned even when the file has no packets, so that those of an earlier file with the same
    // id do not survive.
    scenePackets_[id] = scene.is_object() && scene.contains("packets") && scene["packets"].is_array() ? scene["packets"]
                                                                                                      : Json::array();
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& e) { return e.first == id; });
    if (found != scenes_.end()) found->second = entry;
    else scenes_.emplace_back(id, entry);
    // entry was built with "index" 0, also when it replaced an old one, so the positions are
    // written again.
    for (std::size_t i = 0; i < scenes_.size(); ++i) scenes_[i].second["index"] = i;
}

void BoardLogic::storeFile(const std::string& path, const QByteArray& bytes) {
    // This call and the next lock the mutex themselves and must stay above the lock_guard; below
    // it they would deadlock.
    storePixelProgramFile(path, bytes);
    storeSceneFile(path, bytes);
    programs_->storeFile(path, bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    board_gsm::storeFile(items_, path, bytes);
    remote_->storeFile(path, bytes);
    card_->store(path, bytes);
}

BoardLogic::Json BoardLogic::remoteReports(const std::function<std::vector<Json>(BoardRemote&)>& make) {
    std::lock_guard<std::mutex> lock(mutex_);
    Json packets = Json::array();
    for (Json& p : make(*remote_)) packets.push_back(std::move(p));
    return packets;
}

std::vector<std::string> BoardLogic::sceneIds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : scenes_) out.push_back(e.first);
    return out;
}

// Takes no lock, as answer calls it with the mutex held. Five scenes in pages of 2 give lists of
// 2, 2 and 1, with "append" 0, 1, 1 and "done" 0, 0, 1.
std::vector<BoardReply> BoardLogic::scenePages() const {
    std::vector<BoardReply> out;
    // A page size of 0 would keep at from advancing and the loop from ending, so at least 1 is
    // used.
    const std::size_t page = std::max(1, scenePageSize);
    std::size_t at = 0;
    // The body runs before the test so that an empty list still yields one page, with "done" 1 and
    // "total" 0.
    do {
        Json list = Json::array();
        for (std::size_t i = at; i < scenes_.size() && i < at + page; ++i) list.push_back(scenes_[i].second);
        const bool last = at + page >= scenes_.size();
        out.push_back({2, 5, Json{{"list", list}, {"append", at == 0 ? 0 : 1}, {"done", last ? 1 : 0},
                                  {"total", scenes_.size()}, {"r", 0}}});
        at += page;
    } while (at < scenes_.size());
    return out;
}

}  // namespace mahal::test
