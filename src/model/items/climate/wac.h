#pragma once
// A water air cooler.

#include "model/items/device_item.h"

namespace mahal {

class Wac : public DeviceItem {
public:
    explicit Wac(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::WAC; }
};

}  // namespace mahal
