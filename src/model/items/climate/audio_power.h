#pragma once
// An audio power switch.

#include "model/items/device_item.h"

namespace mahal {

class AudioPower : public DeviceItem {
public:
    explicit AudioPower(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::AUDIO_POWER; }
};

}  // namespace mahal
