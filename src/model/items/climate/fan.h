/*
 * Supplies the fan's kind and its switching command, with 1 for on and 0 for off; the rest comes
 * from OnOffDevice.
 */
#pragma once
// A fan output.

#include "model/items/lighting/on_off_device.h"
#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

class Fan : public OnOffDevice {
public:
    explicit Fan(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Fan; }
    Json getOnOffCommand(bool on) const override { return SWC_UPDATE_OUTPUT(id, on ? 1 : 0).toJson(); }
};

}  // namespace mahal
