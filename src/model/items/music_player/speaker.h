#pragma once
// A speaker of a music player.

#include "model/items/device_item.h"

namespace mahal {

class Speaker : public DeviceItem {
public:
    explicit Speaker(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::SPEAKER; }
};

}  // namespace mahal
