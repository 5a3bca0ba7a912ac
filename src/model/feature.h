#pragma once
// A named permission a building user can be granted ("camera", ...).

#include "core/json_fwd.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mahal {

struct Feature {
    std::int64_t id = 0;
    QString en_name;
    QString feature_group;
    QString fa_name;
    std::int64_t building_user_role = 0;
    bool selected = false;

    static std::shared_ptr<Feature> fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace mahal
