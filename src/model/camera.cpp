#include "model/camera.h"

#include "core/json.h"

namespace mahal {

std::shared_ptr<Camera> Camera::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "camera");
    auto c = std::make_shared<Camera>();
    c->id = requiredInteger(j, "id");
    c->camera_type_id = requiredInteger(j, "camera_type_id");
    c->building_id = requiredInteger(j, "building_id");
    c->port = requiredInteger(j, "port");
    c->name = text(j, "name");
    c->username = text(j, "username");
    c->password = text(j, "password");
    if (const auto ip = optionalText(j, "ip")) {
        QHostAddress address;
        if (address.setAddress(*ip)) c->ip = address;
    }
    return c;
}

Json Camera::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["camera_type_id"] = camera_type_id;
    j["building_id"] = building_id;
    j["username"] = toStd(username);
    j["password"] = toStd(password);
    j["ip"] = ip ? Json(toStd(ip->toString())) : Json(nullptr);
    j["port"] = port;
    return j;
}

std::shared_ptr<CameraRegion> CameraRegion::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "camera region");
    auto c = std::make_shared<CameraRegion>();
    c->id = requiredInteger(j, "id");
    c->camera_id = integer(j, "camera_id", 0);
    c->region_id = integer(j, "region_id", 0);
    c->cam_param_1 = text(j, "cam_param_1");
    c->cam_param_2 = text(j, "cam_param_2");
    return c;
}

Json CameraRegion::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["camera_id"] = camera_id;
    j["region_id"] = region_id;
    j["cam_param_1"] = toStd(cam_param_1);
    j["cam_param_2"] = toStd(cam_param_2);
    return j;
}

std::shared_ptr<CameraType> CameraType::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "camera type");
    auto c = std::make_shared<CameraType>();
    c->id = requiredInteger(j, "id");
    c->name = text(j, "name");
    c->type = text(j, "type");
    c->url_pattern_sd = text(j, "url_pattern_sd");
    c->url_pattern_hd = text(j, "url_pattern_hd");
    c->title_param_1 = text(j, "title_param_1");
    c->title_param_2 = text(j, "title_param_2");
    return c;
}

Json CameraType::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["type"] = toStd(type);
    j["url_pattern_sd"] = toStd(url_pattern_sd);
    j["url_pattern_hd"] = toStd(url_pattern_hd);
    j["title_param_1"] = toStd(title_param_1);
    j["title_param_2"] = toStd(title_param_2);
    return j;
}

}  // namespace mahal
