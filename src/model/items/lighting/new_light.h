/*
 * Keeps brightness and colour temperature beside the on/off state and sends all three together. A
 * report passes through OnOffDevice first for "st", then its own keys are read.
 */
#pragma once
// A light with brightness and colour temperature.

#include "model/items/lighting/on_off_device.h"
#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

class NewLight : public OnOffDevice {
public:
    explicit NewLight(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::NewLight; }
    Json getOnOffCommand(bool on) const override { return NEWLIGHT_UPDATE_OUTPUT(id, on ? 1 : 0, br, temp).toJson(); }
    std::int64_t br = 0;
    std::int64_t temp = 0;

protected:
    void applyReport(const Json& state) override {
        OnOffDevice::applyReport(state);
        // A missing or non-integer key keeps the old value, so br stays 0 until a report brings an
        // integer.
        if (auto it = state.find("br"); it != state.end() && it->is_number_integer()) br = it->get<std::int64_t>();
        if (auto it = state.find("temp"); it != state.end() && it->is_number_integer()) temp = it->get<std::int64_t>();
    }
};

}  // namespace mahal
