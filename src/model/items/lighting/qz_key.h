#pragma once
// A wall key input.

#include "model/items/device_item.h"

namespace mahal {

class QzKey : public DeviceItem {
public:
    explicit QzKey(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::KEY; }
};

}  // namespace mahal
