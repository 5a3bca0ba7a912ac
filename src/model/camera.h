#pragma once
// Camera records of a building and the user's camera-type catalogue.

#include "core/json_fwd.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace mahal {

struct Camera {
    std::int64_t id = 0;
    QString name;
    std::int64_t camera_type_id = 0;
    std::int64_t building_id = 0;
    QString username;
    QString password;
    std::optional<QHostAddress> ip;  // an unparsable text gives none
    std::int64_t port = 0;

    // "id", "camera_type_id", "building_id", "port" required.
    static std::shared_ptr<Camera> fromJson(const Json& j);
    // A camera without an address writes "ip" null, so the building's record
    // can still be stored.
    Json toJson() const;
};

struct CameraRegion {
    std::int64_t id = 0;
    std::int64_t camera_id = 0;
    std::int64_t region_id = 0;
    QString cam_param_1;
    QString cam_param_2;

    static std::shared_ptr<CameraRegion> fromJson(const Json& j);  // "id" required
    Json toJson() const;
};

struct CameraType {
    std::int64_t id = 0;
    QString name, type, url_pattern_sd, url_pattern_hd, title_param_1, title_param_2;

    static std::shared_ptr<CameraType> fromJson(const Json& j);  // "id" required
    Json toJson() const;
};

}  // namespace mahal
