#pragma once
// An RGB light: a colour, or a cycle of colours.

#include "core/duration.h"
#include "model/items/lighting/on_off_device.h"

namespace mahal {

struct RgbColors {
    std::int64_t count = 1;
    Time colorChangeTime = Time::fromMilliseconds(1000);
};

class Rgb : public OnOffDevice {
public:
    explicit Rgb(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::RGB_LIGHT; }
    // RGB_UPDATE_OUTPUT: {"id", "com": 2, "a", "r", "g", "b", "mode", "st", "swt", "cn"}
    Json getOnOffCommand(bool on) const override {
        Json j = Json::object();
        j["id"] = id;
        j["com"] = 2;
        j["a"] = alpha;
        j["r"] = red;
        j["g"] = green;
        j["b"] = blue;
        j["mode"] = multiColor ? 2 : 1;
        j["st"] = on ? 1 : 0;
        j["swt"] = colors.colorChangeTime.milliseconds;
        j["cn"] = colors.count;
        return j;
    }
    std::int64_t alpha = 255, red = 255, green = 255, blue = 255;
    bool multiColor = false;
    RgbColors colors;
};

}  // namespace mahal
