/*
 * Declares a meter item that adds nothing to DeviceItem except the kind it reports.
 */
#pragma once
// A multi-meter.

#include "model/items/device_item.h"

namespace mahal {

class MultiMeter : public DeviceItem {
public:
    explicit MultiMeter(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::MultiMeter; }
};

}  // namespace mahal
