/*
 * Declares a sensor item that adds nothing to DeviceItem except the kind it reports.
 */
#pragma once
// A motion sensor.

#include "model/items/device_item.h"

namespace mahal {

class PirSensor : public DeviceItem {
public:
    explicit PirSensor(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::PIR_SENSOR; }
};

}  // namespace mahal
