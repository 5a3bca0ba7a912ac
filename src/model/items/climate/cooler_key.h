/*
 * Gives cooler key items their own kind and leaves all other behaviour to DeviceItem.
 */
#pragma once
// A cooler key.

#include "model/items/device_item.h"

namespace mahal {

class CoolerKey : public DeviceItem {
public:
    explicit CoolerKey(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::CoolerKey; }
};

}  // namespace mahal
