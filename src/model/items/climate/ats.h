#pragma once
// An automatic transfer switch.

#include "model/items/device_item.h"

namespace mahal {

class ATS : public DeviceItem {
public:
    explicit ATS(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::ATS; }
};

}  // namespace mahal
