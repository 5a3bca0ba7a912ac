// The account-server peer's alarm panels: the security password's
// verification code and its change, the panel users (add, delete, call
// flag, admin) and the contact numbers (add or rewrite, delete). Each edit
// is kept in the panel's options in syncUser, so the synchronisation that
// follows serves it; a new password is kept plain there and served
// enciphered under its user's mobile number, as the server stores it.
// Called with the server's lock held, after the token was checked.
#include "peers/account_server.h"

#include <httplib.h>

#include <algorithm>

namespace mahal::test {

namespace {
using SJson = nlohmann::ordered_json;

// Reads a whole number from a string parameter, with -1 standing for a missing key, a value that
// is not a string, or text that does not parse. stoll stops at the first character it can't use,
// so the count it leaves in used must equal the length: "12" gives 12, "12a" gives -1.
std::int64_t securityNumber(const SJson& params, const char* key) {
    if (!params.is_object() || !params.contains(key) || !params[key].is_string()) return -1;
    try {
        std::size_t used = 0;
        const std::string text = params[key].get<std::string>();
        const std::int64_t v = std::stoll(text, &used);
        return used == text.size() ? v : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The options of the panel of that item id, or null.
SJson* panelOptions(SJson& user, std::int64_t panelId) {
    if (!user.is_object() || !user.contains("buildings")) return nullptr;
    for (SJson& b : user["buildings"]) {
        if (!b.is_object() || !b.contains("items")) continue;
        for (SJson& item : b["items"]) {
            // The two defaults differ on purpose of this test: an item without an id reads as -2,
            // while an unreadable number from securityNumber is -1, so the one can't match the
            // other.
            if (!item.is_object() || item.value("id", std::int64_t(-2)) != panelId) continue;
            if (!item.contains("options") || !item["options"].is_object()) item["options"] = SJson::object();
            return &item["options"];
        }
    }
    return nullptr;
}

// The returned reference points into the options, so edits through it change syncUser directly. A
// missing or mistyped list becomes an empty array first.
SJson& listOf(SJson& options, const char* key) {
    if (!options.contains(key) || !options[key].is_array()) options[key] = SJson::array();
    return options[key];
}
}  // namespace

// Returns true once res holds an answer; false leaves res untouched, which happens for a path
// outside the prefix or an endpoint none of the branches knows.
bool AccountServer::serveSecurity(const std::string& path, const SJson& params, httplib::Response& res) {
    const std::string prefix = "/api/building/security/";
    if (path.rfind(prefix, 0) != 0) return false;
    auto json = [&res](const SJson& body) {
        res.status = 200;
        res.set_content(body.dump(), "application/json");
        return true;
    };
    auto param = [&params](const char* key) -> std::string {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return {};
    };
    const SJson ok = {{"msg", "ok"}};
    const SJson refused = {{"msg", "error"}};
    const std::string name = path.substr(prefix.size());
    // "deleteContact/12" gives "deleteContact"; without a slash find returns npos and the whole
    // name is taken.
    const std::string endpoint = name.substr(0, name.find('/'));
    // For these two "id" is the panel. The other endpoints use "id" for a user or a contact and
    // name the panel elsewhere.
    const bool panelInId = endpoint == "addUser" || endpoint == "addContact";
    const std::int64_t panelId = securityNumber(params, panelInId ? "id" : "security_id");
    if (endpoint == "deleteContact") {
        // The panel is the path's last segment.
        const auto slash = name.find('/');
        // The segment is wrapped in an object so that securityNumber applies the same strict check
        // to it as to a parameter.
        SJson suffix = {{"p", slash == std::string::npos ? std::string() : name.substr(slash + 1)}};
        SJson* options = panelOptions(syncUser, securityNumber(suffix, "p"));
        if (!options) return json(refused);
        SJson& contacts = listOf(*options, "contacts");
        const std::int64_t id = securityNumber(params, "id");
        const auto before = contacts.size();
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [id](const SJson& c) { return c.value("id", std::int64_t(-1)) == id; }),
                       contacts.end());
        return json(contacts.size() < before ? ok : refused);
    }
    // The branches below share this lookup, so a panel that isn't found is refused before the
    // endpoint's name is looked at.
    SJson* options = panelOptions(syncUser, panelId);
    if (!options) return json(refused);
    SJson& users = listOf(*options, "users");
    auto userEntry = [&users](std::int64_t userId) -> SJson* {
        for (SJson& u : users)
            if (u.value("user_id", std::int64_t(-1)) == userId) return &u;
        return nullptr;
    };

    if (endpoint == "changePasswordVerification") {
        securityCodeSent = true;
        return json(ok);
    }
    if (endpoint == "changePassword") {
        // The password that changes is the account's own, so its user must already be on this
        // panel.
        SJson* me = userEntry(syncUser.value("id", std::int64_t(-1)));
        // changePasswordVerification has to come first. A refusal keeps securityCodeSent set, so
        // the caller can try again with the same code.
        if (!securityCodeSent || param("verification") != securityVerifyCode || !me || param("password").size() != 4)
            return json(refused);
        (*me)["plainPassword"] = param("password");
        // The earlier stored password must go, or it would stand beside the new plain one.
        me->erase("password");
        // The code is spent: another change needs a new verification request.
        securityCodeSent = false;
        return json(ok);
    }
    if (endpoint == "addUser") {
        const std::int64_t userId = securityNumber(params, "user_id");
        // A user can be on a panel once, and an unreadable user_id arrives here as -1.
        if (userId < 0 || userEntry(userId) || param("password").size() != 4) return json(refused);
        users.push_back({{"user_id", userId}, {"is_admin", 0}, {"plainPassword", param("password")}, {"call", 0}});
        return json(ok);
    }
    if (endpoint == "deleteUser") {
        SJson* u = userEntry(securityNumber(params, "id"));
        // The admin can't be deleted; makeAdmin must first give the role to another user.
        if (!u || u->value("is_admin", 0) == 1) return json(refused);
        const std::int64_t id = securityNumber(params, "id");
        users.erase(std::remove_if(users.begin(), users.end(),
                                   [id](const SJson& e) { return e.value("user_id", std::int64_t(-1)) == id; }),
                    users.end());
        return json(ok);
    }
    if (endpoint == "userCall") {
        SJson* u = userEntry(securityNumber(params, "id"));
        if (!u) return json(refused);
        (*u)["call"] = param("checked") == "true" ? 1 : 0;
        return json(ok);
    }
    if (endpoint == "makeAdmin") {
        const std::int64_t id = securityNumber(params, "id");
        // Checked before the loop, which would otherwise clear every flag for an unknown id and
        // leave the panel without an admin.
        if (!userEntry(id)) return json(refused);
        for (SJson& u : users) u["is_admin"] = u.value("user_id", std::int64_t(-1)) == id ? 1 : 0;
        return json(ok);
    }
    if (endpoint == "addContact") {
        // Adding "contacts" can move the other members of an ordered_json, which keeps them in a
        // vector, so users and userEntry must not be used after this line.
        SJson& contacts = listOf(*options, "contacts");
        // The record has no id, so the update of an existing contact replaces these three values
        // and keeps its id.
        const SJson record = {{"call", param("call") == "true" ? 1 : 0}, {"mobile", param("mobile")}, {"name", param("name")}};
        if (params.contains("adt_security_contact_id")) {
            const std::int64_t id = securityNumber(params, "adt_security_contact_id");
            for (SJson& c : contacts)
                if (c.value("id", std::int64_t(-1)) == id) {
                    c.update(record);
                    return json(ok);
                }
            // An id that is given but not found is refused, not added as a new contact.
            return json(refused);
        }
        // The counter advances only when a contact is really added, not on a rewrite.
        SJson added = {{"id", nextContactId++}};
        added.update(record);
        contacts.push_back(added);
        return json(ok);
    }
    return false;
}

}  // namespace mahal::test
