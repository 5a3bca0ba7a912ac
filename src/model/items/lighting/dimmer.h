#pragma once
// A dimmer: on/off with a brightness.

#include "model/items/lighting/on_off_device.h"
#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

class Dimmer : public OnOffDevice {
public:
    explicit Dimmer(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::DIM_LIGHT; }
    // Switching on at brightness 0 lights it at 50.
    Json getOnOffCommand(bool on) const override {
        return DC_UPDATE_OUTPUT(id, on ? 1 : 0, br == 0 ? 50 : br).toJson();
    }
    std::int64_t br = 0;

protected:
    void applyState(const Json& state) override {
        OnOffDevice::applyState(state);
        if (auto it = state.find("br"); it != state.end() && it->is_number_integer()) br = it->get<std::int64_t>();
    }
};

}  // namespace mahal
