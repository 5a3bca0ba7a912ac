/*
 * Gives the item its kind and leaves all other behaviour to DeviceItem.
 */
#pragma once
// A light meter.

#include "model/items/device_item.h"

namespace mahal {

class LuxMeter : public DeviceItem {
public:
    explicit LuxMeter(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::LuxMeter; }
};

}  // namespace mahal
