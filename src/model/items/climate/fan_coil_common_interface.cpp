/*
 * Reads an air conditioner's lowest speed from its options; null keeps the base's 1, and a real
 * number such as 1.5 throws.
 */
#include "model/items/climate/fan_coil_common_interface.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

AirConditioner::AirConditioner(const Item& item) : FanCoilCommonInterface(item) {
    const Json min = option("min_speed");
    if (min.is_null()) return;
    if (!min.is_number_integer())
        throw ModelError("air conditioner " + std::to_string(id) + ": \"min_speed\" is not an integer");
    minSpeed = min.get<std::int64_t>();
}

}  // namespace mahal
