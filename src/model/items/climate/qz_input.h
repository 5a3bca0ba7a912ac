#pragma once
// A digital input (motion-sensing).

#include "model/items/device_item.h"

namespace mahal {

class QzInput : public DeviceItem {
public:
    explicit QzInput(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Input; }
};

}  // namespace mahal
