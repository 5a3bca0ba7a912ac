#pragma once
// The item types of every family the program screens look for (the kind
// pickers offer a kind by them), and an item of one of them, for
// test::familyUser.
#include "core/json.h"

namespace mahal::test {

inline Json programFamilyTypes() {
    return Json::parse(R"([
  {"id": 1, "name": "Light", "persian_name": "l", "dt": 1, "ot": 1, "log": 0},
  {"id": 6, "name": "Input", "persian_name": "i", "dt": 1, "ot": 6, "log": 0},
  {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
  {"id": 8, "name": "Motion", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
  {"id": 12, "name": "Player", "persian_name": "m", "dt": 1, "ot": 12, "log": 0},
  {"id": 16, "name": "Fire", "persian_name": "f", "dt": 1, "ot": 16, "log": 0},
  {"id": 19, "name": "Security", "persian_name": "s", "dt": 1, "ot": 19, "log": 0},
  {"id": 20, "name": "GSM", "persian_name": "g", "dt": 1, "ot": 20, "log": 0},
  {"id": 24, "name": "IR", "persian_name": "r", "dt": 1, "ot": 24, "log": 0},
  {"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0},
  {"id": 32, "name": "Lux", "persian_name": "x", "dt": 1, "ot": 32, "log": 0},
  {"id": 35, "name": "Multi", "persian_name": "u", "dt": 1, "ot": 35, "log": 0},
  {"id": 44, "name": "Level", "persian_name": "v", "dt": 1, "ot": 44, "log": 0}])");
}

// An item of that type (the types above are their own ids).
inline Json programFamilyItem(int id, int type, Json options = nullptr) {
    Json j{{"id", id}, {"name", "item"}, {"item_type_id", type}};
    if (!options.is_null()) j["options"] = std::move(options);
    return j;
}

}  // namespace mahal::test
