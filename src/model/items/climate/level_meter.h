#pragma once
// A level meter with its level sensors from the options.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

class LevelMeter : public DeviceItem {
public:
    explicit LevelMeter(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::LevelMeter; }
    std::vector<Json> sensors;
};

}  // namespace mahal
