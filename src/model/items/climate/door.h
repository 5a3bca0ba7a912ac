/*
 * Gives the item its kind and leaves all other behaviour to DeviceItem.
 */
#pragma once
// A motorised door.

#include "model/items/device_item.h"

namespace mahal {

class Door : public DeviceItem {
public:
    explicit Door(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Door; }
};

}  // namespace mahal
