#include "model/items/lighting/on_off_device.h"

#include "core/json.h"

namespace mahal {

void OnOffDevice::applyState(const Json& state) {
    if (auto it = state.find("st"); it != state.end() && it->is_number_integer()) st_ = it->get<std::int64_t>();
}

void OnOffDevice::onUpdateItem(const Json& state, const ReceivedCommand*) {
    if (state.is_object()) {
        for (auto it = state.begin(); it != state.end(); ++it) lastState[it.key()] = it.value();
        applyState(state);
    }
    updateViews();
}

}  // namespace mahal
