#pragma once
// One share of an item into (or out of) a building.

#include "core/json_fwd.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mahal {

struct SharedItem {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::int64_t building_id = 0;
    std::int64_t dest_region_id = 0;
    std::int64_t item_type_id = 0;
    std::int64_t device_id = 0;
    std::int64_t item_on = 0;
    QString src_building_name;
    QString name;

    static std::shared_ptr<SharedItem> fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
};

}  // namespace mahal
