/*
 * Declares a controller item that adds nothing to DeviceItem except the kind it reports.
 */
#pragma once
// A temperature/humidity controller.

#include "model/items/device_item.h"

namespace mahal {

class THControl : public DeviceItem {
public:
    explicit THControl(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::THControl; }
};

}  // namespace mahal
