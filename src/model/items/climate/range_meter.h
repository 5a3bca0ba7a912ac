/*
 * Declares a distance item that adds nothing to DeviceItem except the kind it reports.
 */
#pragma once
// A range meter.

#include "model/items/device_item.h"

namespace mahal {

class RangeMeter : public DeviceItem {
public:
    explicit RangeMeter(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::RangeMeter; }
};

}  // namespace mahal
