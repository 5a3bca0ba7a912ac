#pragma once
// A dimmer: on/off with a brightness.

#include "model/items/lighting/on_off_device.h"

namespace mahal {

class Dimmer : public OnOffDevice {
public:
    explicit Dimmer(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::DIM_LIGHT; }
    // DC_UPDATE_OUTPUT: {"id", "com": 2, "st", "br"}, br 50 while it is 0.
    Json getOnOffCommand(bool on) const override {
        Json j = outputTelegram(on);
        j["br"] = br == 0 ? 50 : br;
        return j;
    }
    std::int64_t br = 0;

protected:
    void applyState(const Json& state) override {
        OnOffDevice::applyState(state);
        if (auto it = state.find("br"); it != state.end() && it->is_number_integer()) br = it->get<std::int64_t>();
    }
};

}  // namespace mahal
