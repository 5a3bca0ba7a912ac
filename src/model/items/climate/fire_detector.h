/*
 * Gives the item its kind and leaves all other behaviour to DeviceItem.
 */
#pragma once
// A fire detector.

#include "model/items/device_item.h"

namespace mahal {

class FireDetector : public DeviceItem {
public:
    explicit FireDetector(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::FIRE_DETECTOR; }
};

}  // namespace mahal
