#pragma once
// An electric door lock.

#include "model/items/device_item.h"

namespace mahal {

class DoorLock : public DeviceItem {
public:
    explicit DoorLock(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::DoorLock; }
};

}  // namespace mahal
