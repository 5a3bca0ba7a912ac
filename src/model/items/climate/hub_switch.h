/*
 * Gives the item its kind and leaves all other behaviour to DeviceItem.
 */
#pragma once
// A hub switch.

#include "model/items/device_item.h"

namespace mahal {

class HubSwitch : public DeviceItem {
public:
    explicit HubSwitch(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::HUBSwitch; }
};

}  // namespace mahal
