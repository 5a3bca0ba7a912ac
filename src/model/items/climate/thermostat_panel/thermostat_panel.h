#pragma once
// A thermostat wall panel: a fixed picture; its options list the items it
// serves, which it writes into the board database.

#include "model/items/device_item.h"

namespace mahal {

class ThermostatPanel : public DeviceItem {
public:
    explicit ThermostatPanel(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::ThermostatPanel; }
    // {"items": [{"id", "name"} of each record, in order]} when the options
    // hold "items", else an empty map; throws ModelError when "items" is
    // not a list.
    std::optional<Json> generateOptions() override;
};

}  // namespace mahal
