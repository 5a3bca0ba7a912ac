// The account-server peer's guest profiles: the guest list, adding and
// saving a profile, removing it, its code and its active sessions. Called
// with the server's lock held, after the token was checked.
#include "peers/account_server.h"

#include <httplib.h>

#include <algorithm>

namespace mahal::test {

namespace {
using GJson = nlohmann::ordered_json;

// Reads a leading integer; empty, unreadable or too large text gives the fallback. Callers that
// look for a guest pass -1, so that a missing id does not match a record without one, which reads
// as 0.
std::int64_t guestNumber(const std::string& text, std::int64_t fallback = 0) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return fallback;
    }
}

// Text that does not parse, the empty one included, gives a JSON null and not an empty array.
GJson guestRegions(const std::string& text) {
    try {
        return GJson::parse(text);
    } catch (const std::exception&) {
        return GJson();
    }
}
}  // namespace

bool AccountServer::serveGuests(const std::string& path, const GJson& params, httplib::Response& res) {
    auto json = [&res](int status, const GJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    // A value that is not a string reads as empty, so has() is what tells whether a key was sent
    // at all.
    auto param = [&params](const char* key) -> std::string {
        if (params.is_object() && params.contains(key) && params[key].is_string())
            return params[key].get<std::string>();
        return {};
    };
    auto has = [&params](const char* key) { return params.is_object() && params.contains(key); };

    if (path == "/api/building/getUsers" && param("mode") == "guest") {
        const auto it = guests.find(guestNumber(param("id")));
        // Looked up with find, so asking about an unknown building answers an empty list without
        // creating an entry for it.
        json(200, {{"users", it == guests.end() ? GJson::array() : GJson(it->second)}});
        return true;
    }
    if (path == "/api/building/addUser" && param("role") == "guest") {
        auto& list = guests[guestNumber(param("id"))];
        GJson* record = nullptr;
        // The presence of "user_id" decides between saving and adding. An id that the building
        // does not hold is answered "not found" and adds nothing.
        if (has("user_id")) {
            const std::int64_t id = guestNumber(param("user_id"), -1);
            for (auto& g : list)
                if (g.value("id", std::int64_t(0)) == id) record = &g;
            if (!record) {
                json(200, {{"msg", "not found"}});
                return true;
            }
        } else {
            const std::int64_t id = nextGuestId++;
            // The guest has two numbers: guest 7 gets "building_user_id" 107. Removing and saving
            // go by the first, the code and session calls by the second.
            list.push_back({{"id", id},
                            {"name", ""},
                            {"building_user_id", id + 100},
                            {"mobile", param("mobile")},
                            {"dynamic_qr", 1},
                            {"active_mode", "active"},
                            {"token_timeout", 15},
                            {"regions", GJson::array()},
                            {"remote", 0},
                            {"music", 0},
                            {"security", 0},
                            {"internet", 0},
                            {"scene", 0},
                            {"log", 0},
                            {"sms", 0}});
            // Points at the stored entry, so the lines below change the list itself. Regions,
            // scene and sms are set only for a new guest; the four fields after the branch are
            // written in both cases, so a save that leaves out the name empties it.
            record = &list.back();
            (*record)["regions"] = guestRegions(param("regions"));
            (*record)["scene"] = param("scene") == "true" ? 1 : 0;
            (*record)["sms"] = param("sms") == "true" ? 1 : 0;
        }
        (*record)["name"] = param("guest_name");
        (*record)["dynamic_qr"] = guestNumber(param("dynamic_qr"));
        (*record)["active_mode"] = param("active_mode");
        (*record)["token_timeout"] = guestNumber(param("token_timeout"));
        json(200, {{"msg", "ok"}});
        return true;
    }
    if (path == "/api/building/removeUser") {
        auto& list = guests[guestNumber(param("building_id"))];
        const std::int64_t id = guestNumber(param("user_id"), -1);
        // The size before the removal is what tells "ok" from "not found" afterwards.
        const auto before = list.size();
        // remove_if only moves the kept guests to the front; erase then cuts off the rest.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [id](const GJson& g) { return g.value("id", std::int64_t(0)) == id; }),
                   list.end());
        json(200, {{"msg", list.size() < before ? "ok" : "not found"}});
        return true;
    }
    if (path == "/api/building/guest/getQrCode") {
        const std::int64_t buid = guestNumber(param("building_user_id"));
        auto it = guestCodes.find(buid);
        // A guest keeps the same code from call to call until "newQrCode" is "1"; the new code
        // then takes the old one's place.
        if (param("newQrCode") == "1" || it == guestCodes.end()) {
            char code[64];
            // The running count makes each new code differ from the guest's last: as the fourth
            // code made, the one for 107 ends in "000000000107" and has "0004" as its second
            // group.
            std::snprintf(code, sizeof code, "5f0c2a1e-%04d-4b7d-9c3e-%012lld", ++guestCodesMade, (long long)buid);
            guestCodes[buid] = code;
        }
        // Looked up again, since the iterator from before may still be the end when the code was
        // just made.
        json(200, {{"uuid", guestCodes[buid]}});
        return true;
    }
    if (path == "/api/building/guest/getActiveSession") {
        const auto it = guestSessions.find(guestNumber(param("building_user_id")));
        json(200, {{"session", it == guestSessions.end() ? GJson::array() : GJson(it->second)}});
        return true;
    }
    if (path == "/api/building/guest/removeSession") {
        // The session is sought in the lists of all guests, as this branch reads only its "id".
        // Both sides are compared as text, so a stored 5 and a stored "5" both match "5". The
        // answer is "ok" even if nothing was removed.
        const std::string id = param("id");
        for (auto& [buid, list] : guestSessions)
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&id](const GJson& s) {
                                          return s.contains("id") && (s["id"].is_string() ? s["id"].get<std::string>()
                                                                                          : s["id"].dump()) == id;
                                      }),
                       list.end());
        json(200, {{"msg", "ok"}});
        return true;
    }
    if (path == "/api/building/guest/clearSessions") {
        // Drops the guest's whole entry, so getActiveSession then answers an empty list. A guest
        // without sessions is answered "ok" too.
        guestSessions.erase(guestNumber(param("building_user_id")));
        json(200, {{"msg", "ok"}});
        return true;
    }
    // Also reached by getUsers with a mode other than "guest" and addUser with another role; res
    // is still untouched then.
    return false;
}

}  // namespace mahal::test
