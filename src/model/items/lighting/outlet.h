/*
 * Gives an outlet its kind and leaves everything else, reports included, to DeviceItem.
 */
#pragma once
// A switched outlet.

#include "model/items/device_item.h"

namespace mahal {

class Outlet : public DeviceItem {
public:
    explicit Outlet(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::OUTLET; }
};

}  // namespace mahal
