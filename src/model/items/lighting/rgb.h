#pragma once
// An RGB light: a colour, or a cycle of colours.

#include "core/duration.h"
#include "model/items/lighting/on_off_device.h"
#include "protocol/telegrams/lighting_telegrams.h"

#include <algorithm>
#include <cstdint>

namespace mahal {

struct RgbColors {
    std::int64_t count = 1;
    Time colorChangeTime = Time::fromMilliseconds(1000);
};

class Rgb : public OnOffDevice {
public:
    explicit Rgb(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::RGB_LIGHT; }
    Json getOnOffCommand(bool on) const override {
        return RGB_UPDATE_OUTPUT(id, argb(), multiColor, on ? 1 : 0, colors.colorChangeTime.milliseconds, colors.count)
            .toJson();
    }
    // The colour as one 32-bit ARGB value (each channel 0 to 255).
    std::uint32_t argb() const {
        auto channel = [](std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255)); };
        return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
    }
    std::int64_t alpha = 255, red = 255, green = 255, blue = 255;
    bool multiColor = false;
    RgbColors colors;
};

}  // namespace mahal
