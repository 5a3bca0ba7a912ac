#pragma once
// A thermostat wall panel; its options are checked when it is made.

#include "model/items/device_item.h"

namespace mahal {

class ThermostatPanel : public DeviceItem {
public:
    explicit ThermostatPanel(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::ThermostatPanel; }
    // The panel's options for the board database; throws ModelError when
    // "items" is present and not a list.
    std::optional<Json> generateOptions() override;
};

}  // namespace mahal
