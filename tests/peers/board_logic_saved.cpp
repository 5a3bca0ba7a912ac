// What a board keeps across a restart, as JSON (board_logic.h).
#include "peers/board_logic.h"

#include "peers/board_card.h"
#include "peers/board_music.h"
#include "peers/board_programs.h"
#include "peers/board_remote.h"
#include "peers/board_security.h"
#include "peers/board_system.h"
#include "peers/board_wifi.h"

#include <string>

namespace mahal::test {

namespace {

using Json = nlohmann::ordered_json;

// A saved map's key as an id; none for a key that is no whole number.
std::optional<std::int64_t> savedId(const std::string& key) {
    // std::stoll reads a leading number and stops at the first character that does not fit, so the
    // count of characters used decides: "12" uses 2 of 2 and gives 12, while "12a" uses 2 of 3 and
    // gives none. It throws on a key without digits and on one too large for the type; both end as
    // none.
    try {
        std::size_t used = 0;
        const std::int64_t id = std::stoll(key, &used);
        if (used == key.size()) return id;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Returns a reference into saved, or to the caller's empty when the key is absent, so both must
// outlive the result. The kind of the value found is not checked here; callers test it before use.
const Json& part(const Json& saved, const char* key, const Json& empty) {
    const auto it = saved.find(key);
    return it != saved.end() ? *it : empty;
}

// Copies a field only if its JSON kind suits T; otherwise into keeps the value it had. A whole
// number is accepted for a floating-point field, so a latitude of 48 loads, but 1.5 is refused for
// an integer field.
template <class T>
void take(const Json& from, const char* key, T& into) {
    const auto it = from.find(key);
    if (it == from.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) into = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) into = it->get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (it->is_number()) into = it->get<T>();
    } else {
        if (it->is_number_integer()) into = it->get<T>();
    }
}

}  // namespace

// Builds the whole snapshot under the mutex, so its parts belong to the same moment. Numeric ids
// are written as text because JSON object keys are strings; restoreState turns them back with
// savedId.
Json BoardLogic::savedState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json out = Json::object();
    Json items = Json::object();
    for (const auto& [id, st] : items_) items[std::to_string(id)] = st;
    out["items"] = items;
    Json schedules = Json::object();
    for (const auto& [id, list] : schedules_) {
        Json entries = Json::array();
        // The name of the pair is not written on its own: restoreState takes it from the
        // schedule's own "name", and drops an entry with no string there.
        for (const auto& [name, schedule] : list) entries.push_back(schedule);
        schedules[std::to_string(id)] = entries;
    }
    out["schedules"] = schedules;
    Json scenes = Json::array();
    for (const auto& e : scenes_) scenes.push_back(e.first);
    out["scenes"] = scenes;
    Json programs = Json::array();
    // A program whose active() holds no value is written as 1.
    for (const std::string& id : programs_->ids())
        programs.push_back(Json{{"id", id}, {"active", programs_->active(id).value_or(1)}});
    out["programs"] = programs;
    out["card"] = Json{{"folders", card_->folders}, {"files", card_->files}};
    Json panels = Json::object();
    for (const auto& [panel, list] : security_->allRemotes()) {
        Json entries = Json::array();
        for (const BoardSecurity::Remote& r : list) {
            Json e = {{"code", r.code}, {"enableKey", r.enableKey}, {"disableKey", r.disableKey}};
            // The key is left out when the remote has no name, so that the name is still unset
            // after a restore.
            if (r.name) e["name"] = *r.name;
            entries.push_back(e);
        }
        panels[std::to_string(panel)] = entries;
    }
    out["panelRemotes"] = panels;
    out["remote"] = remote_->saved();
    out["wifi"] = Json{{"connected", wifi_->connected}, {"ssid", wifi_->ssid}, {"pass", wifi_->pass}};
    out["system"] = Json{{"clockOffset", system_->clockOffset},
                         {"locationValid", system_->locationValid},
                         {"latitude", system_->latitude},
                         {"longitude", system_->longitude}};
    // The players' settings; where a song is moves every second and is
    // not kept.
    Json music = Json::object();
    // playState is kept as it stands: an output saved while playing comes back as 2, and on a new
    // board the next tick moves it on from position 0.
    for (const auto& [port, o] : music_->outputs())
        music[std::to_string(port)] = Json{{"playingId", o.playingId}, {"source", o.source},   {"name", o.name},
                                           {"path", o.path},           {"playState", o.playState},
                                           {"playMode", o.playMode},   {"shuffle", o.shuffle}, {"volume", o.volume}};
    out["music"] = music;
    return out;
}

// Lays a saved state over the present one. Sections are checked one by one, so a missing or
// malformed one does not stop those after it.
void BoardLogic::restoreState(const Json& saved) {
    if (!saved.is_object()) return;
    // A null value, neither object nor array, so the kind checks below skip an absent section. It
    // has to live as long as the references part() returns.
    const Json empty;
    std::lock_guard<std::mutex> lock(mutex_);
    const Json& items = part(saved, "items", empty);
    if (items.is_object())
        for (const auto& [key, st] : items.items())
            if (const auto id = savedId(key); id && st.is_object()) {
                // Items are merged by id, and those not in the saved state stay. The key wins over
                // an "id" inside the body: key "7" with "id" 3 is stored as 7 and its "id" set to
                // 7.
                items_[*id] = st;
                items_[*id]["id"] = *id;
            }
    const Json& schedules = part(saved, "schedules", empty);
    if (schedules.is_object())
        for (const auto& [key, list] : schedules.items()) {
            const auto id = savedId(key);
            if (!id || !list.is_array()) continue;
            // A saved list replaces the whole list of its id; ids that were not saved keep theirs.
            auto& kept = schedules_[*id];
            kept.clear();
            // The contains test must come before the lookup: operator[] on a const Json may not be
            // asked for a key that is not there. The checks on programs and volume follow the same
            // order.
            for (const Json& s : list)
                if (s.is_object() && s.contains("name") && s["name"].is_string())
                    kept.emplace_back(s["name"].get<std::string>(), s);
        }
    const Json& programs = part(saved, "programs", empty);
    if (programs.is_array())
        for (const Json& p : programs)
            if (p.is_object() && p.contains("id") && p["id"].is_string() && p.contains("active") &&
                p["active"].is_number_integer())
                programs_->setActive(p["id"].get<std::string>(), p["active"].get<std::int64_t>());
    const Json& card = part(saved, "card", empty);
    // Both halves must have the right kind before anything is cleared, so a card section with
    // folders but no files leaves the present card untouched.
    if (card.is_object() && card.contains("folders") && card["folders"].is_array() && card.contains("files") &&
        card["files"].is_object()) {
        // The root is put in first, so it exists even if the saved list lacks it.
        card_->folders = {"/1:"};
        card_->files.clear();
        // rfind with position 0 is a test for a prefix: "/1:/songs" passes and "/2:/songs" is
        // skipped. Files below need the slash as well.
        for (const Json& f : card["folders"])
            if (f.is_string() && f.get<std::string>().rfind("/1:", 0) == 0) card_->addFolder(f.get<std::string>());
        for (const auto& [path, size] : card["files"].items())
            if (path.rfind("/1:/", 0) == 0 && size.is_number_integer()) card_->addFile(path, size.get<std::int64_t>());
    }
    const Json& panels = part(saved, "panelRemotes", empty);
    if (panels.is_object())
        for (const auto& [key, list] : panels.items()) {
            const auto panel = savedId(key);
            if (!panel || !list.is_array()) continue;
            // Collected apart and handed over whole, so the panel's former remotes are replaced,
            // by none if the saved list is empty. An object lacking some fields is still kept,
            // with the defaults of Remote in their place.
            std::vector<BoardSecurity::Remote> remotes;
            for (const Json& r : list) {
                if (!r.is_object()) continue;
                BoardSecurity::Remote remote;
                take(r, "code", remote.code);
                take(r, "enableKey", remote.enableKey);
                take(r, "disableKey", remote.disableKey);
                if (r.contains("name") && r["name"].is_string()) remote.name = r["name"].get<std::string>();
                remotes.push_back(remote);
            }
            security_->setRemotes(*panel, std::move(remotes));
        }
    // Passed on without a kind check; an absent section arrives as null.
    remote_->restore(part(saved, "remote", empty));
    if (const Json& w = part(saved, "wifi", empty); w.is_object()) {
        take(w, "connected", wifi_->connected);
        take(w, "ssid", wifi_->ssid);
        take(w, "pass", wifi_->pass);
    }
    if (const Json& s = part(saved, "system", empty); s.is_object()) {
        take(s, "clockOffset", system_->clockOffset);
        take(s, "locationValid", system_->locationValid);
        take(s, "latitude", system_->latitude);
        take(s, "longitude", system_->longitude);
    }
    if (const Json& music = part(saved, "music", empty); music.is_object())
        for (const auto& [key, o] : music.items()) {
            const auto port = savedId(key);
            if (!port || !o.is_object()) continue;
            // output() creates the port's player if there is none, so fields missing from the
            // saved entry then have the defaults of Output.
            BoardMusic::Output& out = music_->output(*port);
            take(o, "playingId", out.playingId);
            take(o, "source", out.source);
            take(o, "name", out.name);
            take(o, "path", out.path);
            take(o, "playState", out.playState);
            take(o, "playMode", out.playMode);
            take(o, "shuffle", out.shuffle);
            // The volume object is replaced as a whole, not merged: a level missing from the saved
            // one is missing afterwards.
            if (o.contains("volume") && o["volume"].is_object()) out.volume = o["volume"];
        }
}

}  // namespace mahal::test
