/*
 * Turns camera, camera-region link and camera-type records into objects and back into JSON, and
 * resolves the ids they hold. A camera finds its links in the building and its type in the user, a
 * link finds its region in the building, and what is found is kept for the next call. The list
 * readers run each record's fromJson and catch what it throws, so a bad record costs its own entry
 * and not the list.
 */
#include "model/camera.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "core/settings.h"
#include "model/building.h"
#include "model/user.h"

namespace mahal {

bool isCameraPort(std::int64_t port) { return port >= kPortLowest && port <= kPortHighest; }

// A missing or wrongly typed required key throws, and so does a port out of range, such as 0 or
// 65536; the caller then gets no half-filled camera.
std::shared_ptr<Camera> Camera::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "camera");
    auto c = std::make_shared<Camera>();
    c->id = requiredInteger(j, "id");
    c->name = requiredText(j, "name");
    c->camera_type_id = requiredInteger(j, "camera_type_id");
    c->building_id = requiredInteger(j, "building_id");
    c->username = requiredText(j, "username");
    c->password = requiredText(j, "password");
    c->port = requiredInteger(j, "port");
    if (!isCameraPort(c->port))
        throw JsonTypeError("camera port " + std::to_string(c->port) + " is not a port (1 to 65535)");
    // The text is kept beside the parsed address because a host name does not parse: "cam.local"
    // leaves ip none, and toJson can still write the name back.
    if (const auto ip = optionalText(j, "ip")) {
        c->ipText_ = *ip;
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
    // The text as read, kept even when it names no numeric address.
    if (ipText_ && (!ip || QHostAddress(*ipText_) == *ip)) j["ip"] = toStd(*ipText_);
    else j["ip"] = ip ? Json(toStd(ip->toString())) : Json(nullptr);
    j["port"] = port;
    return j;
}

// An empty list doubles as "not looked up yet", so a camera with no allowed link searches the
// building at each call. The reference returned is to the camera's own list, which
// clearCameraRegions empties under whoever still holds it.
const std::vector<std::shared_ptr<CameraRegion>>& Camera::getCameraRegions(const Building& building) {
    if (!cameraRegions_.empty()) return cameraRegions_;
    for (const auto& link : building.cameraRegions) {
        if (!link || link->camera_id != id) continue;
        const auto region = link->getRegion(building);
        // The region's allowed flag is read only while the list is being filled; a later change of
        // it shows after clearCameraRegions.
        if (region && region->allowed) cameraRegions_.push_back(link);
    }
    return cameraRegions_;
}

// The kept pointer shares ownership, so the type outlives its removal from the user's list. A miss
// is not kept, and the next call searches again.
std::shared_ptr<CameraType> Camera::getCameraType(const User& user) {
    if (cameraType_) return cameraType_;
    for (const auto& t : user.cameraTypes)
        if (t && t->id == camera_type_id) return cameraType_ = t;
    return nullptr;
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

// The region is held weakly, so a link does not keep it alive; once it has been destroyed the lock
// fails and the search by region_id runs again.
std::shared_ptr<Region> CameraRegion::getRegion(const Building& building) {
    if (auto kept = region_.lock()) return kept;
    for (const auto& r : building.regions)
        if (r && r->id == region_id) {
            region_ = r;
            return r;
        }
    return nullptr;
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

namespace camera_lists {
namespace {
// Records gather in a local list that replaces out only at the end, so a value that is no list
// leaves out untouched. From [A, null, bad, B] comes A, an empty place, B.
template <class T>
void readSkipping(const Json& obj, const char* key, std::vector<std::shared_ptr<T>>& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_array()) json_read::typeError(key, "a list", *it);
    std::vector<std::shared_ptr<T>> read;
    read.reserve(it->size());
    std::size_t index = 0;
    for (const Json& element : *it) {
        // Null is handled before fromJson, which would refuse it as no object and so lose the
        // empty place.
        if (element.is_null()) {
            read.emplace_back();
        } else {
            try {
                read.push_back(T::fromJson(element));
            } catch (const std::exception& e) {
                // The record's values (a password among them) stay out of the log.
                qCWarning(lcModel).noquote() << QStringLiteral("%1 entry %2 left out: %3")
                                                    .arg(QLatin1String(key))
                                                    .arg(index)
                                                    .arg(QString::fromUtf8(e.what()));
            }
        }
        // Counts the nulls and the skipped records too, so the log names the position in the
        // stored list: "bad" above is entry 2.
        ++index;
    }
    out = std::move(read);
}
}  // namespace

// The template is private to this source file, so a further record type needs its own overload
// here and in the header.
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<Camera>>& out) { readSkipping(obj, key, out); }
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<CameraRegion>>& out) {
    readSkipping(obj, key, out);
}
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<CameraType>>& out) {
    readSkipping(obj, key, out);
}
}  // namespace camera_lists

}  // namespace mahal
