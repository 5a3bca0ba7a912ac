/*
 * Builds a curtain from a generic item, taking its opening time from the options.
 */
#include "model/items/climate/curtain.h"

#include "core/json.h"

namespace mahal {

Curtain::Curtain(const Item& item) : DeviceItem(item) {
    const Json time = option("time");
    // A missing or non-integer "time" leaves openTime at 0.
    if (time.is_number_integer()) openTime = time.get<std::int64_t>();
}

}  // namespace mahal
