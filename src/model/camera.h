#pragma once
// Camera records of a building and the user's camera-type catalogue: the
// recorders (DVR, NVR) and single cameras of a building ("cameras" of the
// building record), their links to regions ("cameraRegions", each with the
// values of its type's two parameters) and the types ("cameraTypes" of the
// user record), with the cached look-ups between them. Nothing here builds a
// stream address or contacts a camera.
//
// A record that cannot be read (not an object, a required key missing or of
// the wrong kind) is left out of its list with a log line; the rest of the
// list, and of the building, is read. A null in a list stays an empty place
// and is written back as null.

#include "core/json_fwd.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class Region;
class User;
struct CameraType;

struct CameraRegion {
    std::int64_t id = 0;
    std::int64_t camera_id = 0;
    std::int64_t region_id = 0;
    QString cam_param_1;
    QString cam_param_2;
    // Never written: set while the link's removal is on its way.
    bool busy = false;

    static std::shared_ptr<CameraRegion> fromJson(const Json& j);  // "id" required
    // "id", "camera_id", "region_id", "cam_param_1", "cam_param_2".
    Json toJson() const;
    // The building's region of region_id, kept once found; none when the
    // building has no such region.
    std::shared_ptr<Region> getRegion(const Building& building);

private:
    std::weak_ptr<Region> region_;
};

struct Camera {
    std::int64_t id = 0;
    QString name;
    std::int64_t camera_type_id = 0;
    std::int64_t building_id = 0;
    QString username;
    QString password;  // never logged
    std::optional<QHostAddress> ip;  // none when "ip" is missing or not a numeric address
    std::int64_t port = 0;

    // "id", "name", "camera_type_id", "building_id", "username", "password",
    // "port" required, the port one isCameraPort takes; throws JsonTypeError.
    static std::shared_ptr<Camera> fromJson(const Json& j);
    // "id", "name", "camera_type_id", "building_id", "username", "password",
    // "ip", "port". "ip" is the text as it was read (an address that is not
    // numeric included), else the address's text, else null.
    Json toJson() const;

    // The camera's links to regions the user may see, in the building's
    // order; filled on the first call that finds one and kept after that.
    const std::vector<std::shared_ptr<CameraRegion>>& getCameraRegions(const Building& building);
    // Forgets the links found, so that the next call looks again.
    void clearCameraRegions() { cameraRegions_.clear(); }
    // The user's camera type of camera_type_id, kept once found; none when
    // the user has no such type.
    std::shared_ptr<CameraType> getCameraType(const User& user);

private:
    std::optional<QString> ipText_;
    std::vector<std::shared_ptr<CameraRegion>> cameraRegions_;
    std::shared_ptr<CameraType> cameraType_;
};

struct CameraType {
    std::int64_t id = 0;
    QString name, type, url_pattern_sd, url_pattern_hd, title_param_1, title_param_2;

    static std::shared_ptr<CameraType> fromJson(const Json& j);  // "id" required
    // "id", "name", "type", "url_pattern_sd", "url_pattern_hd",
    // "title_param_1", "title_param_2".
    Json toJson() const;
    // "type" exactly "NVR" / "DVR" (case matters).
    bool isNVR() const { return type == QLatin1String("NVR"); }
    bool isDVR() const { return type == QLatin1String("DVR"); }
};

// A port a camera can be reached on: 1 to 65535 (the add-camera dialog's
// check and the server's records alike).
bool isCameraPort(std::int64_t port);

namespace camera_lists {
// The list under obj[key] (absent: out is left as it is; present, it must be
// a list): each null an empty place, each record read by its fromJson, and
// each one that cannot be read left out with a log line.
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<Camera>>& out);
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<CameraRegion>>& out);
void read(const Json& obj, const char* key, std::vector<std::shared_ptr<CameraType>>& out);
}  // namespace camera_lists

}  // namespace mahal
