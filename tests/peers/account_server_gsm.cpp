// The account-server peer's GSM module: its own number
// ("/api/building/items/gsm/update" with "id" and "mobile"), kept in the
// item's options of the synchronisation reply. Called with the server's
// lock held, after the token was checked.
#include "peers/account_server.h"

#include <httplib.h>

namespace mahal::test {

bool AccountServer::serveGsm(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res) {
    if (path != "/api/building/items/gsm/update") return false;
    using GJson = nlohmann::ordered_json;
    auto text = [&params](const char* key) -> std::optional<std::string> {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return std::nullopt;
    };
    auto answer = [&res](const char* msg) {
        res.status = 200;
        res.set_content(GJson{{"msg", msg}}.dump(), "application/json");
    };
    const auto id = text("id"), mobile = text("mobile");
    if (!id || !mobile || mobile->find_first_not_of("+0123456789") != std::string::npos) {
        answer("error");
        return true;
    }
    if (syncUser.is_object() && syncUser.contains("buildings") && syncUser["buildings"].is_array())
        for (GJson& b : syncUser["buildings"]) {
            if (!b.is_object() || !b.contains("items") || !b["items"].is_array()) continue;
            for (GJson& item : b["items"]) {
                if (!item.is_object() || !item.contains("id") || std::to_string(item.value("id", 0LL)) != *id) continue;
                if (!item.contains("options") || !item["options"].is_object()) item["options"] = GJson::object();
                item["options"]["mobile"] = *mobile;
                answer("ok");
                return true;
            }
        }
    answer("error");
    return true;
}

}  // namespace mahal::test
