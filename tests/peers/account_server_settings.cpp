// The account-server peer's building settings: the server clock, support
// access, the building's rename, its users (check, add, edit, remove, list)
// the hand-over of its administration and its location. Edits go into syncUser, so the
// next synchronisation hands them back. Called with the server's lock held.
#include "peers/account_server.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>

namespace mahal::test {

namespace {
using SJson = nlohmann::ordered_json;

// More lenient than securityNumber: stoll takes the leading number and ignores the rest, so "15
// min" gives 15. The fallback is used when no number can be read or it doesn't fit.
std::int64_t settingsNumber(const std::string& text, std::int64_t fallback = 0) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return fallback;
    }
}

// The pointer leads into the user's own tree, so a change through it is an edit of syncUser. It
// holds only while the list of buildings is not altered.
SJson* buildingIn(SJson& user, std::int64_t id) {
    if (!user.is_object() || !user.contains("buildings") || !user["buildings"].is_array()) return nullptr;
    for (auto& b : user["buildings"])
        if (b.is_object() && b.value("id", std::int64_t(0)) == id) return &b;
    return nullptr;
}

// Creates the list when it is missing, so even a branch that only reads the users can add an empty
// "users" to the building.
SJson& usersOf(SJson& building) {
    if (!building.contains("users") || !building["users"].is_array()) building["users"] = SJson::array();
    return building["users"];
}

// The person with that number in any building, or none.
const SJson* personWith(const SJson& user, const std::string& mobile) {
    // The buildings are searched in order and the first match wins, so a person present in several
    // is reported from the first.
    if (!user.is_object() || !user.contains("buildings") || !user["buildings"].is_array()) return nullptr;
    for (const auto& b : user["buildings"]) {
        if (!b.is_object() || !b.contains("users") || !b["users"].is_array()) continue;
        for (const auto& u : b["users"])
            if (u.is_object() && u.value("mobile", std::string()) == mobile) return &u;
    }
    return nullptr;
}

SJson timeNow(const std::string& fixed) {
    std::tm t{};
    // A text that strptime can't read falls back to the local clock, and localtime_r then
    // overwrites whatever a partial parse left in t.
    if (fixed.empty() || !strptime(fixed.c_str(), "%Y-%m-%d %H:%M:%S", &t)) {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &t);
    }
    // tm counts years from 1900 and months from 0: "2024-03-05 07:08:09" is held as 124 and 2 and
    // comes out as 2024 and 3.
    return {{"year", t.tm_year + 1900}, {"month", t.tm_mon + 1}, {"day", t.tm_mday},
            {"hour", t.tm_hour},        {"minute", t.tm_min},    {"second", t.tm_sec}};
}
}  // namespace

// Returns true once res is filled and false with res untouched. The order of the branches matters:
// the clock and the phone check are answered without authorisation, everything after the prefix
// test needs it.
bool AccountServer::serveSettings(const std::string& path, const SJson& params, bool authorised,
                                  httplib::Response& res) {
    auto json = [&res](int status, const SJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
        return true;
    };
    auto param = [&params](const char* key) -> std::string {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return {};
    };
    auto has = [&params](const char* key) { return params.is_object() && params.contains(key); };
    // The message goes into a list under its field's name, {"errors": {"code": [text]}}, with
    // status 422; the other failures here are told by "msg" with status 200.
    auto refused = [&json](const char* field, const char* text) {
        return json(422, {{"errors", {{field, {text}}}}});
    };

    if (path == "/api/information") return json(200, {{"time", timeNow(informationTime)}, {"version", "1"}});
    // The account's own number skips this branch and, not being under "/api/building/", ends in
    // false at the next test.
    if (path == "/api/newCheckPhone" && param("mobile") != account.mobile) {
        const std::string mobile = param("mobile");
        if (const SJson* known = personWith(syncUser, mobile))
            return json(200, {{"response", "sent"},
                              {"content", {{"user_id", known->value("id", std::int64_t(0))},
                                           {"name", known->value("name", std::string())}}}});
        // Only a number no building knows gets here. The answer has no user_id, which tells a new
        // person from a known one.
        if (std::find(newPeople.begin(), newPeople.end(), mobile) != newPeople.end())
            return json(200, {{"response", "sent"}, {"content", {{"email", ""}}}});
        return false;
    }
    if (path.rfind("/api/building/", 0) != 0 || !authorised) return false;

    const std::int64_t buildingId = settingsNumber(param("building_id"));
    if (path == "/api/building/users/activeEmployeeAccess") {
        // A request without a code is simply acknowledged; the minutes are set by a later one that
        // carries the right code.
        if (!has("code")) return json(200, {{"msg", "ok"}});
        if (param("code") != supportCode) return json(200, {{"msg", "wrong code"}});
        // A missing or unreadable "min" becomes 0, the same state cancelEmployeeAccess leaves.
        employeeMinutes = int(settingsNumber(param("min")));
        return json(200, {{"msg", "ok"}});
    }
    if (path == "/api/building/users/cancelEmployeeAccess") {
        employeeMinutes = 0;
        return json(200, {{"msg", "ok"}});
    }
    if (path == "/api/building/editBuilding") {
        SJson* b = buildingIn(syncUser, buildingId);
        // The Location tab's edit: "lat" and "lng", kept as they came.
        if (b && has("lat") && has("lng")) {
            (*b)["lat"] = param("lat");
            (*b)["lng"] = param("lng");
            return json(200, {{"msg", refuseLocation ? "refused" : "ok"}});
        }
        // Reached by a rename, or by an edit lacking one of the two coordinates. An empty name
        // gets the same answer as an unknown building, and the old name stays.
        if (!b || param("name").empty()) return json(200, {{"msg", "not found"}});
        (*b)["name"] = param("name");
        return json(200, {{"msg", "ok"}});
    }
    // The guest mode is left out here and ends in false at the bottom, as does the guest role of
    // addUser.
    if (path == "/api/building/getUsers" && param("mode") != "guest") {
        SJson* b = buildingIn(syncUser, settingsNumber(param("id")));
        if (!b) return json(200, {{"msg", "not found"}});
        // The building holds only its admin's id, so name and mobile stay empty unless the admin
        // is the account itself.
        SJson admin = {{"id", b->value("user_id", std::int64_t(0))}, {"name", ""}, {"mobile", ""},
                       {"role", "user"},  {"isAdmin", true}};
        // The default -1 keeps an account without an id from matching a building whose missing
        // user_id was read as 0.
        if (syncUser.value("id", std::int64_t(-1)) == admin["id"]) {
            admin["name"] = syncUser.value("name", std::string());
            admin["mobile"] = syncUser.value("mobile", std::string());
        }
        SJson users = SJson::array();
        // The admin is returned separately, so an entry with the same id is left out here to avoid
        // listing that person twice.
        for (const auto& u : usersOf(*b))
            if (u.is_object() && u.value("id", std::int64_t(0)) != admin["id"]) users.push_back(u);
        return json(200, {{"admin", admin}, {"users", users}});
    }
    if (path == "/api/building/addUser" && param("role") != "guest") {
        // "id" is preferred, and building_id serves when "id" is missing or unreadable.
        SJson* b = buildingIn(syncUser, settingsNumber(param("id"), buildingId));
        if (!b) return json(200, {{"msg", "not found"}});
        SJson& users = usersOf(*b);
        // A user_id already in this building means an edit: no code is asked and an empty name
        // changes nothing. One not found here goes on to be added, which does need the code.
        if (has("user_id")) {
            const std::int64_t id = settingsNumber(param("user_id"), -1);
            for (auto& u : users)
                if (u.is_object() && u.value("id", std::int64_t(0)) == id) {
                    if (!param("name").empty()) u["name"] = param("name");
                    return json(200, {{"msg", "ok"}});
                }
        }
        if (param("code") != userCode) return refused("code", "کد وارد شده صحیح نیست");
        for (const auto& u : users)
            if (u.is_object() && u.value("mobile", std::string()) == param("mobile")) return json(200, {{"msg", "existing"}});
        // A person known from another building keeps the given id, such as the one newCheckPhone
        // returned; without a positive id the shared counter supplies one.
        std::int64_t id = has("user_id") ? settingsNumber(param("user_id"), 0) : 0;
        if (id <= 0) id = nextUserId++;
        users.push_back({{"id", id}, {"name", param("name")}, {"mobile", param("mobile")}, {"role", "user"},
                         {"isAdmin", false}});
        return json(200, {{"msg", "ok"}});
    }
    if (path == "/api/building/removeUser") {
        SJson* b = buildingIn(syncUser, buildingId);
        if (!b) return false;
        SJson& users = usersOf(*b);
        const std::int64_t id = settingsNumber(param("user_id"), -1);
        const auto before = users.size();
        SJson kept = SJson::array();
        // Copies everyone but the user into a new list. An equal size then means nobody matched,
        // and the stored list is left as it was.
        for (const auto& u : users)
            if (!(u.is_object() && u.value("id", std::int64_t(0)) == id)) kept.push_back(u);
        if (kept.size() == before) return false;  // a guest profile, perhaps
        users = kept;
        return json(200, {{"msg", "ok"}});
    }
    // Checks the new admin's code only and changes nothing; the hand-over itself is
    // changeBuildingAdmin, which asks for both codes.
    if (path.rfind("/api/building/changeBuildingAdminConfirmation", 0) == 0) {
        if (param("code") != newAdminCode) return refused("code", "کد وارد شده صحیح نیست");
        return json(200, {{"msg", "ok"}, {"sent", "oldAdmin"}});
    }
    if (path == "/api/building/changeBuildingAdmin") {
        SJson* b = buildingIn(syncUser, buildingId);
        if (!b) return json(200, {{"msg", "not found"}});
        // Both codes are tested before any edit, so a refusal leaves the building unchanged.
        // Either wrong code is reported under "adminCode".
        if (param("code") != newAdminCode || param("adminCode") != oldAdminCode)
            return refused("adminCode", "کد وارد شده صحیح نیست");
        std::int64_t id = has("user_id") ? settingsNumber(param("user_id"), 0) : 0;
        SJson& users = usersOf(*b);
        // Without a positive user_id the new admin is a new person and joins the building's users
        // first.
        if (id <= 0) {
            id = nextUserId++;
            users.push_back({{"id", id}, {"name", param("name")}, {"mobile", param("mobile")}, {"role", "user"},
                             {"isAdmin", true}});
        }
        // Comparing each id sets the new admin's flag and clears the former one's in a single
        // pass. It must precede the writes to the building, since adding a key there can move the
        // list that users refers to.
        for (auto& u : users)
            if (u.is_object()) u["isAdmin"] = u.value("id", std::int64_t(0)) == id;
        (*b)["user_id"] = id;
        (*b)["isAdmin"] = false;
        return json(200, {{"msg", "ok"}});
    }
    return false;
}

}  // namespace mahal::test
