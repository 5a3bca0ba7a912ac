/*
 * Converts a share of an item between JSON and a record; each number is read with 0 as its
 * fallback, so 0 can also mean that the server gave no value.
 */
#include "model/shared_item.h"

#include "core/json.h"

namespace mahal {

std::shared_ptr<SharedItem> SharedItem::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "shared item");
    auto s = std::make_shared<SharedItem>();
    s->id = integer(j, "id", 0);
    s->item_id = integer(j, "item_id", 0);
    s->building_id = integer(j, "building_id", 0);
    s->dest_region_id = integer(j, "dest_region_id", 0);
    s->item_type_id = integer(j, "item_type_id", 0);
    s->device_id = integer(j, "device_id", 0);
    s->item_on = integer(j, "item_on", 0);
    s->src_building_name = text(j, "src_building_name");
    s->name = text(j, "name");
    return s;
}

Json SharedItem::toJson() const {
    // Writes the same nine keys that fromJson reads, so the result can be read back into an equal
    // record.
    Json j = Json::object();
    j["id"] = id;
    j["dest_region_id"] = dest_region_id;
    j["item_id"] = item_id;
    j["building_id"] = building_id;
    j["item_type_id"] = item_type_id;
    j["device_id"] = device_id;
    j["item_on"] = item_on;
    j["src_building_name"] = toStd(src_building_name);
    j["name"] = toStd(name);
    return j;
}

}  // namespace mahal
