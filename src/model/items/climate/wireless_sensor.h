#pragma once
// A wireless sensor; also the item of the signal kind.

#include "model/items/device_item.h"

namespace mahal {

class WirelessSensor : public DeviceItem {
public:
    explicit WirelessSensor(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::WirelessSensor; }
};

}  // namespace mahal
