#include "model/items/device_item.h"

#include "core/json.h"

namespace mahal {

void DeviceItem::onUpdateItem(const Json& state, const ReceivedCommand*) {
    if (state.is_object())
        for (auto it = state.begin(); it != state.end(); ++it) lastState[it.key()] = it.value();
    updateViews();
}

std::optional<Json> DeviceItem::generateOptions() { return options ? *options : Json::object(); }

Json DeviceItem::option(const char* key) const {
    if (!options || !options->is_object()) return nullptr;
    auto it = options->find(key);
    return it == options->end() ? Json(nullptr) : *it;
}

}  // namespace mahal
