// The account-server peer's answers for the account and its devices beyond
// the login: the guest login and the guest's synchronisation, the profile's
// name and e-mail with its code, a touch panel's access, a package's
// reserved boards and its boards' default item types, and the support
// server's start data (its unread-ticket counts). Called with the server's
// lock held.
#include "peers/account_server.h"

#include <httplib.h>

#include <algorithm>

namespace mahal::test {

namespace {
using AJson = nlohmann::ordered_json;

// Sets status and body together, so a branch that has called it has only to return true.
void answer(httplib::Response& res, int status, const AJson& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// A missing key, a null and an empty string all come back as empty, so a caller that must tell
// them apart has to test contains() itself. A value that is not a string comes back as its JSON
// text: a number 1 in a JSON body and "1" in the query both give "1".
std::string textOf(const AJson& params, const char* key) {
    // Must come before params[key]: on a const object, operator[] with a key that is not there is
    // undefined behaviour.
    if (!params.is_object() || !params.contains(key)) return {};
    const AJson& v = params[key];
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
}

// Takes an integer or a string that starts with one ("12" gives 12, and so does "12a"). A null, a
// boolean, a fraction, unreadable text or a number too large for the type gives the fallback.
std::int64_t numberOf(const AJson& v, std::int64_t fallback = 0) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) try {
            return std::stoll(v.get<std::string>());
        } catch (const std::exception&) {
        }
    return fallback;
}

// The board type whose "type_name" the uid holds, as the program finds it.
const AJson* versionOfUid(const AJson& user, const std::string& uid) {
    // The result points into user, so it holds only while that "versions" array is left unchanged.
    const auto versions = user.find("versions");
    if (versions == user.end() || !versions->is_array()) return nullptr;
    for (const AJson& v : *versions) {
        const std::string name = v.value("type_name", std::string());
        // The first match in list order wins: with "AB" listed before "ABC", the uid "xABC1" gets
        // "AB". An empty name has to be skipped, since it would be found in every uid.
        if (!name.empty() && uid.find(name) != std::string::npos) return &v;
    }
    return nullptr;
}
}  // namespace

// Returns true once the path is answered; false leaves res untouched. The login reads params, the
// synchronisation only the request's Authorization header.
bool AccountServer::serveGuestLogin(const std::string& path, const AJson& params, const RecordedRequest& rec,
                                    httplib::Response& res) {
    if (path == "/api/guest/login") {
        // A link not held is no longer valid: the answer is null.
        const auto link = guestLinks.find(textOf(params, "uuid"));
        if (link == guestLinks.end()) {
            res.status = 200;
            res.set_content("null", "application/json");
            return true;
        }
        // The reply carries what sealToken makes of the link's token, while the synchronisation
        // below compares the header with the plain token. The number passed here is also the
        // "mobile" of the guest's record there.
        AJson reply = {{"token", sealToken(link->second.token, "09000000000")}, {"building_id", link->second.buildingId}};
        if (!link->second.waitingId.empty()) reply["login"] = link->second.waitingId;
        answer(res, 200, reply);
        return true;
    }
    if (path == "/api/guest/synchronization") {
        const auto auth = rec.header("Authorization");
        const GuestLink* link = nullptr;
        // The bindings are references, so &l is the address of the map's own entry and outlives
        // the loop. If two links share a token, the last one is taken.
        for (const auto& [uuid, l] : guestLinks)
            if (auth && *auth == "Bearer " + l.token) link = &l;
        if (!link) {
            answer(res, 401, {{"message", "Unauthenticated."}});
            return true;
        }
        // The guest's record: the link's building alone, with the types the
        // items need.
        AJson user = {{"id", 0}, {"name", "مهمان"}, {"mobile", "09000000000"}, {"guest", true}, {"role", "guest"}};
        // A key that syncUser lacks is left out of the reply rather than sent as null.
        for (const char* key : {"itemTypes", "versions", "touchKeyTypes", "cameraTypes", "features"})
            if (syncUser.contains(key)) user[key] = syncUser[key];
        AJson buildings = AJson::array();
        // A link to a building that syncUser does not hold still gets status 200, with an empty
        // list.
        for (const AJson& b : syncUser.value("buildings", AJson::array()))
            if (b.value("id", std::int64_t(0)) == link->buildingId) {
                // Changed on a copy, so the owner's own synchronisation keeps its "isAdmin".
                AJson copy = b;
                copy["isAdmin"] = false;
                buildings.push_back(std::move(copy));
            }
        user["buildings"] = std::move(buildings);
        answer(res, 200, {{"user", user}});
        return true;
    }
    return false;
}

// Merges both sources of parameters, then tries the paths in turn. A value in the body replaces
// one of the same name in the query.
bool AccountServer::serveAccount(const std::string& path, const AJson& query, const RecordedRequest& rec,
                                 httplib::Response& res) {
    // The query's parameters, and those of a JSON body.
    AJson params = query.is_object() ? query : AJson::object();
    try {
        // A multipart request is not parsed as JSON. The whole body is parsed before the first
        // value is copied, so a malformed one leaves the query's parameters as they were.
        if (!rec.body.empty() && rec.parts.empty() && rec.path != "/api/deviceRequests") {
            const AJson body = AJson::parse(rec.body);
            if (body.is_object())
                for (const auto& [key, value] : body.items()) params[key] = value;
        }
    } catch (const std::exception&) {
    }
    if (path == "/api/user/editProfile") {
        // The name changes whenever the key is present, even to an empty text; the e-mail changes
        // only along with a request for a code.
        if (params.is_object() && params.contains("name")) syncUser["name"] = textOf(params, "name");
        if (textOf(params, "sendVerification") == "1") {
            // The code goes to the new address (here: it is kept for the tests).
            syncUser["email"] = textOf(params, "email");
            // A new address counts as unverified until verifyEmail gets the right code.
            syncUser["email_verified"] = 0;
            emailCodesSent += 1;
        }
        answer(res, 200, {{"msg", "ok"}});
        return true;
    }
    if (path == "/api/user/verifyEmail") {
        // A missing code is compared as an empty text. A wrong one leaves "email_verified" as it
        // was, and a right one is not used up here.
        if (textOf(params, "code") != emailCode) {
            answer(res, 422, {{"errors", {{"code", {"کد وارد شده صحیح نیست"}}}}});
            return true;
        }
        syncUser["email_verified"] = 1;
        answer(res, 200, {{"msg", "ok"}});
        return true;
    }
    if (const std::string panelPath = "/api/building/items/touchPanel/update/"; path.rfind(panelPath, 0) == 0) {
        // The rest of the path is the item's id. Unreadable text becomes -1, while an item without
        // an id reads as -2 below, so the two do not match.
        const std::int64_t id = numberOf(AJson(path.substr(panelPath.size())), -1);
        // operator[] adds a null where "buildings" or "items" is missing, and a loop over null
        // runs zero times.
        for (AJson& b : syncUser["buildings"])
            for (AJson& item : b["items"]) {
                if (item.value("id", std::int64_t(-2)) != id) continue;
                AJson& options = item["options"];
                if (!options.is_object()) options = AJson::object();
                // Replaces the panel's access as a whole: a flag missing from the request becomes
                // 0 and a missing scene an empty text. The item's other options stay.
                options["touchPanel"] = {{"scene", textOf(params, "scene")},
                                         {"security", numberOf(params.value("security", AJson(0)))},
                                         {"settings", numberOf(params.value("settings", AJson(0)))},
                                         {"sms", numberOf(params.value("sms", AJson(0)))}};
                // Each region is wrapped in an object: [3, "4"] is stored as [{"id": 3}, {"id":
                // 4}].
                AJson regions = AJson::array();
                for (const AJson& r : params.value("regions", AJson::array())) regions.push_back({{"id", numberOf(r)}});
                options["regions"] = std::move(regions);
                answer(res, 200, {{"msg", "ok"}});
                return true;
            }
        answer(res, 404, {{"message", "Not Found"}});
        return true;
    }
    if (path == "/api/device/deviceReservationDetails") {
        const auto it = packages.find(textOf(params, "uid"));
        // An unknown uid also gets status 200; only "msg" tells it from a package.
        answer(res, 200, it == packages.end() ? AJson{{"msg", "device not found"}} : it->second);
        return true;
    }
    if (path == "/api/device/deviceReservation") {
        const auto it = packages.find(textOf(params, "uid"));
        if (it == packages.end()) {
            answer(res, 200, {{"msg", "device not found"}});
            return true;
        }
        // Every board of a known type is reserved; one of no type is not.
        AJson reserved = AJson::array();
        for (const AJson& u : params.value("reservedDevices", AJson::array())) {
            if (!u.is_string()) continue;
            const std::string uid = u.get<std::string>();
            const AJson* version = versionOfUid(syncUser, uid);
            if (!version) continue;
            // The counter runs on over all packages and calls, so reserving a board again gives it
            // a new id.
            reserved.push_back({{"id", nextReservedId++},
                                {"uid", uid},
                                {"version_id", version->value("id", std::int64_t(0))},
                                {"version_default_id", version->value("id", std::int64_t(0))},
                                {"pk", "0123456789abcdef"},
                                {"dv", 1}});
        }
        // The new list replaces the package's earlier one, so deviceReservationDetails then shows
        // this call's boards alone.
        it->second["reservedDevices"] = reserved;
        answer(res, 200, {{"msg", "ok"}, {"reservedDevices", reserved}});
        return true;
    }
    if (path == "/api/device/getVersionDefaultItemTypes") {
        AJson list = AJson::array();
        // The types come in the order of the ids asked for, and an id given twice lists its types
        // twice. The fallbacks differ (0 for a type, -1 for a request), so a missing id on one
        // side does not match an unreadable one on the other.
        for (const AJson& id : params.value("versionDefaultIds", AJson::array()))
            for (const AJson& t : versionDefaultItemTypes)
                if (numberOf(t.value("version_default_id", AJson())) == numberOf(id, -1)) list.push_back(t);
        answer(res, 200, {{"versionDefaultItemType", list}});
        return true;
    }
    if (path == "/api/initData") {
        AJson counts = AJson::array();
        for (const auto& [building, count] : ticketBadges) counts.push_back({{"qz_building_id", building}, {"c", count}});
        answer(res, 200, {{"ticketBagdeCount", counts}});
        return true;
    }
    return false;
}

}  // namespace mahal::test
