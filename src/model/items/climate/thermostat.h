#pragma once
// A temperature/humidity sensor; without options it gets the default sensor.

#include "model/items/device_item.h"

namespace mahal {

class Thermostat : public DeviceItem {
public:
    explicit Thermostat(const Item& item) : DeviceItem(item) {
        if (!options) options = std::make_shared<Json>(Json{{"type", "AM2301"}, {"has_temp", 1}});
    }
    std::optional<ItemTypes> kind() const override { return ItemTypes::Thermostat; }
};

}  // namespace mahal
