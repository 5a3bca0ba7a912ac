/*
 * Reduces the panel's options to the id and name of each listed record.
 */
#include "model/items/climate/thermostat_panel/thermostat_panel.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

std::optional<Json> ThermostatPanel::generateOptions() {
    // Past this guard "items" exists, so a null value there throws below instead of counting as
    // absent.
    if (!options || !options->is_object() || !options->contains("items")) return Json::object();
    const Json& items = options->at("items");
    if (!items.is_array())
        throw ModelError("thermostat panel " + std::to_string(id) + ": \"items\" is not a list");
    Json list = Json::array();
    for (const auto& record : items) {
        Json entry = Json::object();
        // Bad records become nulls, keeping position: [{"id": 7}, 3] gives ids 7 and null.
        entry["id"] = record.is_object() && record.contains("id") ? record.at("id") : Json(nullptr);
        entry["name"] = record.is_object() && record.contains("name") ? record.at("name") : Json(nullptr);
        list.push_back(std::move(entry));
    }
    return Json{{"items", list}};
}

}  // namespace mahal
