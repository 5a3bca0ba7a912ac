/*
 * Reads the stair type from the options when the item is constructed; a null type keeps the
 * default, relay.
 */
#include "model/items/lighting/stair.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

Stair::Stair(const Item& item) : DeviceItem(item) {
    const Json type = option("type");
    if (type.is_null()) return;
    // A type that is no string is turned into its JSON text, so a number such as 3 matches no name
    // and appears as 3 in the error.
    const std::string name = type.is_string() ? type.get<std::string>() : type.dump();
    if (name == "rgb") stairType = StairType::rgb;
    else if (name == "dim") stairType = StairType::dim;
    else if (name == "relay") stairType = StairType::relay;
    else if (name == "single") stairType = StairType::single;
    else throw ModelError("stair " + std::to_string(id) + ": unknown type " + name);
}

}  // namespace mahal
