/*
 * Declares a voltage item that adds nothing to DeviceItem except the kind it reports.
 */
#pragma once
// A voltage manager.

#include "model/items/device_item.h"

namespace mahal {

class Power : public DeviceItem {
public:
    explicit Power(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::POWER; }
};

}  // namespace mahal
