/*
 * Checks a panel's options and returns them unreduced; a null or absent "items" passes, and
 * options that are missing become an empty object.
 */
#include "model/items/climate/thermostat_panel.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

std::optional<Json> ThermostatPanel::generateOptions() {
    Json out = options ? *options : Json::object();
    const Json items = option("items");
    if (!items.is_null() && !items.is_array())
        throw ModelError("thermostat panel " + std::to_string(id) + ": \"items\" is not a list");
    return out;
}

}  // namespace mahal
