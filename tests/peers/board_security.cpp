/*
 * Answers alarm panel telegrams from the board's item states and its own maps of faults, remotes
 * and learning panels. Com numbers are shared with other families, so most cases also check the
 * telegram's keys or whether the item is known as a panel. Changes to remotes are answered with
 * the full list. Learning is entered per panel, ended per panel or for all by a system frame, and
 * it gates the demo's key presses.
 */
#include "peers/board_security.h"

#include "peers/board_logic.h"

namespace mahal::test {

namespace {
// Missing and non-integer values read as 0, so callers cannot tell them from a real 0.
std::int64_t whole(const nlohmann::ordered_json& p, const char* key) {
    return p.contains(key) && p[key].is_number_integer() ? p[key].get<std::int64_t>() : 0;
}
}  // namespace

std::optional<BoardSecurity::Json> BoardSecurity::answer(std::map<std::int64_t, Json>& items, std::int64_t id,
                                                         std::int64_t com, const Json& p) {
    if (com == 4 && p.contains("zones") && p["zones"].is_array()) {
        // The lookup creates an empty fault entry, so from here on the id counts as a panel in the
        // check further down.
        const auto& faulted = faults_[id];
        if (p.contains("status") && p["status"] == 1) {
            // Only zones that are switched on in this telegram can block arming. If zone 3 has
            // fault output 12 and is sent with status 1, the answer lists 12 and the stored state
            // stays untouched.
            Json refused = Json::array();
            for (const Json& z : p["zones"]) {
                if (!z.is_object() || z.value("status", Json()) != 1 || !z.contains("id") || !z["id"].is_number_integer())
                    continue;
                if (auto f = faulted.find(z["id"].get<std::int64_t>()); f != faulted.end()) refused.push_back(f->second);
            }
            if (!refused.empty()) return Json{{"id", id}, {"com", 17}, {"faults", refused}};
        }
        Json& st = items[id];
        if (!st.is_object()) st = Json{{"id", id}};
        // Merges key by key, so values the telegram leaves out survive. The com number is not part
        // of the state and is kept out.
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != "com") st[it.key()] = it.value();
        return st;
    }
    // Other families use the same numbers: a remote's telegram is known by
    // its keys, the list request by the item being a panel.
    const bool remoteKeys = p.contains("code") && p.contains("enableKey") && p.contains("disableKey");
    const auto state = items.find(id);
    const bool panel = remotes_.count(id) || faults_.count(id) || learning_.count(id) ||
                       (state != items.end() && state->second.is_object() &&
                        (state->second.contains("zones") || state->second.contains("enableDelay")));
    if (com == 14 && panel) return remotesReport(id);
    // The whole state of a panel that holds remotes carries them.
    if (com == 7 && remotes_.count(id)) {
        // Works on a copy, so the remotes go into the report without being written to the item's
        // stored state.
        Json st = items.count(id) && items[id].is_object() ? items[id] : Json{{"id", id}};
        st["remotes"] = remotesReport(id)["remotes"];
        return st;
    }
    if (com == 13 && remoteKeys) {
        Remote r{whole(p, "code"), whole(p, "enableKey"), whole(p, "disableKey"), std::nullopt};
        if (p.contains("name") && p["name"].is_string()) r.name = p["name"].get<std::string>();
        auto& list = remotes_[id];
        // A code occurs once in the list. Storing it again moves it to the end, which changes its
        // reported index, and drops the old name if the new telegram has none.
        std::erase_if(list, [&r](const Remote& o) { return o.code == r.code; });
        list.push_back(r);
        return remotesReport(id);
    }
    if (com == 15 && remoteKeys) {
        // Code and both keys must match for a remote to be forgotten. Without a match nothing is
        // removed, and the answer is the unchanged list.
        std::erase_if(remotes_[id], [&p](const Remote& o) {
            return o.code == whole(p, "code") && o.enableKey == whole(p, "enableKey") &&
                   o.disableKey == whole(p, "disableKey");
        });
        return remotesReport(id);
    }
    if (com == 21 && p.contains("learn") && p.contains("sensor")) {
        // Only 1 starts learning; another number or a non-integer ends it.
        if (whole(p, "learn") == 1) learning_.insert(id);
        else learning_.erase(id);
        return Json{{"id", id}, {"learn", whole(p, "learn")}};
    }
    return std::nullopt;
}

bool BoardSecurity::answerFrame(std::uint8_t group, std::uint8_t command, const Json& body) {
    if (group != 1 || command != 12) return false;
    // The frame names no panel, so it ends learning for all of them. An object without "learn"
    // reads as 0 and does so too.
    if (body.is_object() && whole(body, "learn") == 0) learning_.clear();
    return true;
}

// One output is kept per zone, so a second fault for the same zone replaces the first. The list in
// the item state is rebuilt in zone order: zone 5 with output 9 and zone 2 with output 4 give [4,
// 9].
void BoardSecurity::setFault(std::map<std::int64_t, Json>& items, std::int64_t panelId, std::int64_t zoneId,
                             std::int64_t output) {
    faults_[panelId][zoneId] = output;
    Json& st = items[panelId];
    if (!st.is_object()) st = Json{{"id", panelId}};
    Json list = Json::array();
    for (const auto& [zone, out] : faults_[panelId]) list.push_back(out);
    st["faults"] = list;
}

std::vector<BoardSecurity::Remote> BoardSecurity::remotes(std::int64_t panelId) const {
    const auto it = remotes_.find(panelId);
    return it == remotes_.end() ? std::vector<Remote>{} : it->second;
}

BoardSecurity::Json BoardSecurity::remotesReport(std::int64_t panelId) const {
    Json list = Json::array();
    // Indexes are counted afresh from 1 in each report and are not stored, so they shift when a
    // remote is removed.
    int index = 1;
    for (const Remote& r : remotes(panelId)) {
        Json e = {{"index", index++}, {"code", r.code}};
        if (r.name) e["name"] = *r.name;
        e["enableKey"] = r.enableKey;
        e["disableKey"] = r.disableKey;
        list.push_back(e);
    }
    return Json{{"id", panelId}, {"remotes", list}};
}

BoardReply BoardSecurity::capturedKey(std::int64_t code, std::int64_t key) {
    return {1, 13, Json{{"code", code}, {"key", key}}};
}

std::optional<BoardReply> BoardSecurity::demoPress() {
    if (learning_.empty()) {
        // Resetting the count makes the next learning session start with key 3 again; presses then
        // alternate 3, 4, 3.
        demoPresses_ = 0;
        return std::nullopt;
    }
    constexpr std::int64_t kDemoCode = 5150;
    return capturedKey(kDemoCode, demoPresses_++ % 2 == 0 ? 3 : 4);
}

}  // namespace mahal::test
