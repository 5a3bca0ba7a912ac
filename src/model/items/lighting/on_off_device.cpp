/*
 * Takes an integer "st" from a report; a missing or non-integer one keeps the last state.
 */
#include "model/items/lighting/on_off_device.h"

#include "core/json.h"

namespace mahal {

void OnOffDevice::applyReport(const Json& state) {
    if (auto it = state.find("st"); it != state.end() && it->is_number_integer()) st_ = it->get<std::int64_t>();
}

}  // namespace mahal
