/*
 * Builds a complete user from one JSON literal, through the same User::fromJson parser for every
 * variant, and then looks panels up in the result by item id. Each call to the builder parses
 * afresh, so a test may change its user without affecting another's. The item families come from
 * the shared test engine, and the lookup reads only the first building.
 */
#pragma once
// A building user with two wall touch panels (an Android one and a combined
// thermostat panel), regions with items, scenarios and a security panel,
// for the touch-panel pages' tests and renders.
#include "core/json.h"
#include "model/building.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/user.h"
#include "support/world.h"

#include <memory>

namespace mahal::test {

inline std::shared_ptr<User> touchPanelUser(bool withSecurity = true) {
    // Entries refer to each other by id, so an id changed in one list must change in the others:
    // item 42 has type 36 and sits on device 7, which has version 1. Scenario 31 gives its id as a
    // string, unlike scenario 12.
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789", "token": "tok-1", "name": "Admin",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "QZ-TPA01", "communication_mode": "both"},
                   {"id": 2, "persian_name": "c", "type_name": "QZ-THP01", "communication_mode": "both"}],
      "itemTypes": [{"id": 36, "name": "TouchPanel", "persian_name": "t", "dt": 1, "ot": 36, "log": 0},
                    {"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 19, "name": "Security", "persian_name": "x", "dt": 1, "ot": 19, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "name": "خانه",
        "regions": [{"id": 3, "floor_id": 1, "name": "پذیرایی", "x": 0.1, "y": 0.1},
                    {"id": 4, "floor_id": 1, "name": "آشپزخانه", "x": 0.2, "y": 0.1},
                    {"id": 9, "floor_id": 1, "name": "اتاق خواب", "x": 0.3, "y": 0.1}],
        "scenarios": [{"id": 12, "name": "شب"}, {"id": "31", "name": "صبح"}],
        "devices": [{"id": 7, "uid": "QZ-TPA01aaaa", "address": 4353, "version_id": 1, "pk": "0123456789abcdef"},
                    {"id": 8, "uid": "QZ-THP01bbbb", "address": 4354, "version_id": 2}],
        "items": [{"id": 42, "name": "تاچ پنل سالن", "building_id": 5, "device_id": 7, "item_type_id": 36,
                   "region_id": 3,
                   "options": {"touchPanel": {"scene": "ReadOnly", "security": 0, "settings": 1},
                               "regions": [{"id": 3}]}},
                  {"id": 43, "name": "ترموستات", "building_id": 5, "device_id": 8, "item_type_id": 36, "region_id": 3,
                   "options": {"regions": [{"id": 3}, {"id": 4}]}},
                  {"id": 60, "name": "چراغ سقف", "building_id": 5, "device_id": 8, "item_type_id": 1, "region_id": 3},
                  {"id": 61, "name": "چراغ آشپزخانه", "building_id": 5, "device_id": 8, "item_type_id": 1,
                   "region_id": 4},
                  {"id": 62, "name": "دزدگیر", "building_id": 5, "device_id": 8, "item_type_id": 19,
                   "region_id": 9}]}]})");
    // Erases by position, not id: index 4 is the fifth item, 62, so an item added before it shifts
    // the target. Region 9 then has no items, while type 19 stays listed.
    if (!withSecurity) j["buildings"][0]["items"].erase(4);
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

// Gives null both when no item has the id and when the item found is not a TouchPanel. The pointer
// shares ownership with the building's list.
inline std::shared_ptr<TouchPanel> panelItem(const User& u, std::int64_t id) {
    for (const auto& i : u.buildings.at(0)->items)
        if (i && i->id == id) return std::dynamic_pointer_cast<TouchPanel>(i);
    return nullptr;
}

}  // namespace mahal::test
