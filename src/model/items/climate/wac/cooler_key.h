#pragma once
// The key of a water air cooler: no screen of its own; it gives the board
// database the cooler item its key drives.

#include "model/items/device_item.h"

namespace mahal {

class CoolerKey : public DeviceItem {
public:
    explicit CoolerKey(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::CoolerKey; }
    // {"id": the option "key_item_id" (null when missing)}; none for a key
    // without options.
    std::optional<Json> generateOptions() override;
};

}  // namespace mahal
