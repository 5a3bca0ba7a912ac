// The account-server peer's cameras: a new recorder or camera
// ("/api/building/cameras/store"), a link of a camera to a region
// ("addCameraToRegion"), and the removal of either ("removeCamera",
// "removeCameraFromRegion", by "id"). Each is kept in the building of
// syncUser and answered with "msg" "ok" and the building's whole new list
// ("cameras" or "cameraRegions"); a removed camera's links stay, as the
// program takes only the camera list from that answer. A store missing a
// field, or naming no building or camera it holds, is answered "error".
// Called with the server's lock held, after the token was checked.
#include "peers/account_server.h"

#include <httplib.h>

namespace mahal::test {

namespace {
using CJson = nlohmann::ordered_json;

std::int64_t cameraNumber(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return -1;
    }
}

CJson& cameraList(CJson& building, const char* key) {
    if (!building.contains(key) || !building[key].is_array()) building[key] = CJson::array();
    return building[key];
}

// The building whose list under key holds an entry of that id.
CJson* cameraBuildingHolding(CJson& user, const char* key, std::int64_t id) {
    if (!user.is_object() || !user.contains("buildings") || !user["buildings"].is_array()) return nullptr;
    for (CJson& b : user["buildings"]) {
        if (!b.is_object() || !b.contains(key) || !b[key].is_array()) continue;
        for (const CJson& e : b[key])
            if (e.is_object() && e.value("id", std::int64_t(-1)) == id) return &b;
    }
    return nullptr;
}
}  // namespace

bool AccountServer::serveCameras(const std::string& path, const CJson& params, httplib::Response& res) {
    const std::string prefix = "/api/building/cameras/";
    if (path.rfind(prefix, 0) != 0) return false;
    const std::string op = path.substr(prefix.size());
    auto text = [&params](const char* key) -> std::optional<std::string> {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return std::nullopt;
    };
    auto answer = [&res](const CJson& body) {
        res.status = 200;
        res.set_content(body.dump(), "application/json");
        return true;
    };
    const CJson error = {{"msg", "error"}};
    if (op == "store") {
        for (const char* key : {"camera_type_id", "building_id", "name", "ip", "port", "username", "password"})
            if (!text(key) || text(key)->empty()) return answer(error);
        CJson* b = nullptr;
        if (syncUser.is_object() && syncUser.contains("buildings") && syncUser["buildings"].is_array())
            for (CJson& each : syncUser["buildings"])
                if (each.is_object() && each.value("id", std::int64_t(0)) == cameraNumber(*text("building_id"))) b = &each;
        if (!b) return answer(error);
        CJson& cameras = cameraList(*b, "cameras");
        cameras.push_back({{"id", nextCameraId++},
                           {"name", *text("name")},
                           {"camera_type_id", cameraNumber(*text("camera_type_id"))},
                           {"building_id", cameraNumber(*text("building_id"))},
                           {"username", *text("username")},
                           {"password", *text("password")},
                           {"ip", *text("ip")},
                           {"port", cameraNumber(*text("port"))}});
        return answer({{"msg", "ok"}, {"cameras", cameras}});
    }
    if (op == "addCameraToRegion") {
        const std::int64_t camera = cameraNumber(text("camera_id").value_or(""));
        CJson* b = cameraBuildingHolding(syncUser, "cameras", camera);
        if (!b || !text("region_id")) return answer(error);
        CJson& links = cameraList(*b, "cameraRegions");
        links.push_back({{"id", nextCameraRegionId++},
                         {"camera_id", camera},
                         {"region_id", cameraNumber(*text("region_id"))},
                         {"cam_param_1", text("cam_param_1").value_or("")},
                         {"cam_param_2", text("cam_param_2").value_or("")}});
        return answer({{"msg", "ok"}, {"cameraRegions", links}});
    }
    if (op == "removeCamera" || op == "removeCameraFromRegion") {
        const char* key = op == "removeCamera" ? "cameras" : "cameraRegions";
        const std::int64_t id = cameraNumber(text("id").value_or(""));
        CJson* b = cameraBuildingHolding(syncUser, key, id);
        if (!b) return answer(error);
        CJson kept = CJson::array();
        for (const CJson& e : (*b)[key])
            if (!(e.is_object() && e.value("id", std::int64_t(-1)) == id)) kept.push_back(e);
        (*b)[key] = kept;
        return answer({{"msg", "ok"}, {key, kept}});
    }
    return false;
}

}  // namespace mahal::test
