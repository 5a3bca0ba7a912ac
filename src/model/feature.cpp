/*
 * Reads and writes a feature record as JSON, with 0 as the fallback for its two numbers.
 */
#include "model/feature.h"

#include "core/json.h"

namespace mahal {

std::shared_ptr<Feature> Feature::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "feature");
    auto f = std::make_shared<Feature>();
    f->id = integer(j, "id", 0);
    f->en_name = text(j, "en_name");
    f->feature_group = text(j, "feature_group");
    f->fa_name = text(j, "fa_name");
    f->building_user_role = integer(j, "building_user_role", 0);
    return f;
}

// The selected flag is neither written here nor read by fromJson, so a feature that was saved and
// read again starts unselected.
Json Feature::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["en_name"] = toStd(en_name);
    j["feature_group"] = toStd(feature_group);
    j["fa_name"] = toStd(fa_name);
    j["building_user_role"] = building_user_role;
    return j;
}

}  // namespace mahal
