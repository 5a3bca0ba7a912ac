/*
 * Converts a location to and from JSON without checking ranges.
 */
#include "protocol/commands/sys/login_location.h"

#include "core/json.h"

namespace mahal {

LoginLocation LoginLocation::fromJson(const Json& j) {
    json_read::requireObject(j, "location");
    LoginLocation l;
    // Valid is independent of the coordinates: they are read even when it is 0, so check it before
    // using them.
    l.valid = json_read::integer(j, "valid", 0);
    l.latitude = json_read::real(j, "latitude", 0.0);
    l.longitude = json_read::real(j, "longitude", 0.0);
    return l;
}

Json LoginLocation::toJson() const {
    Json j = Json::object();
    j["valid"] = valid;
    j["latitude"] = latitude;
    j["longitude"] = longitude;
    return j;
}

}  // namespace mahal
