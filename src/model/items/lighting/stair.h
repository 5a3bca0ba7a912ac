#pragma once
// Stair lighting; its options' "type" must name a stair type.

#include "model/items/device_item.h"

namespace mahal {

enum class StairType { rgb, dim, relay, single };

class Stair : public DeviceItem {
public:
    // Throws ModelError when the options' "type" names no stair type.
    explicit Stair(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::STAIR; }
    StairType stairType = StairType::relay;
};

}  // namespace mahal
