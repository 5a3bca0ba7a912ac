/*
 * Builds the options that describe a wall key by the output it drives. The driven item is looked
 * up by id among the building's items, and its kind decides between the plain form and the
 * cooler's form.
 */
#include "model/items/lighting/key/qz_key.h"

#include "model/building.h"
#include "model/model_error.h"

namespace mahal {

std::optional<Json> QzKey::generateOptions() {
    if (!options || !options->is_object()) return Json::object();
    const Json& o = *options;
    const Json target = option("key_item_id");
    const Building* building = getBuilding();
    const Item* driven = nullptr;
    // Without a building or an integer id the search is skipped, and driven stays null for the
    // throw below.
    if (building && target.is_number_integer())
        for (const auto& item : building->items)
            if (item && item->id == target.get<std::int64_t>()) {
                driven = item.get();
                break;
            }
    if (!driven) throw ModelError("key " + std::to_string(id) + ": \"key_item_id\" names no item of the building");

    Json out = Json::object();
    out["id"] = target;
    if (driven->kind() == ItemTypes::WAC) {
        // A missing or null cooler input is counted from the key's own: with on at 4, fast becomes
        // 5 and pump 6.
        auto inputOr = [&](const char* key, std::int64_t offset) -> Json {
            const auto it = o.find(key);
            return it != o.end() && !it->is_null() ? *it : Json(on + offset);
        };
        out["key_type"] = "cooler";
        out["fast"] = inputOr("cooler_fast", 1);
        out["pump"] = inputOr("cooler_pump", 2);
    } else {
        out["key_type"] = option("key_type");
    }
    return out;
}

}  // namespace mahal
