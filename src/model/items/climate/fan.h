#pragma once
// A fan output.

#include "model/items/lighting/on_off_device.h"

namespace mahal {

class Fan : public OnOffDevice {
public:
    explicit Fan(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Fan; }
    // SWC_UPDATE_OUTPUT: {"id", "com": 2, "st"}
    Json getOnOffCommand(bool on) const override { return outputTelegram(on); }
};

}  // namespace mahal
