#pragma once
// A curtain; unusable options fall back to the defaults.

#include "model/items/device_item.h"

namespace mahal {

class Curtain : public DeviceItem {
public:
    explicit Curtain(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::Curtain; }
    std::int64_t openTime = 0;  // option "time", when usable
};

}  // namespace mahal
