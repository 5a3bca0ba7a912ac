#pragma once
// A wall key wired to an input of a board. It is neither switched nor
// shown with a state: it exists so that the board database tells the board
// which output the key drives and how, and so that outputs can be bound to
// it (the key link). Reports change nothing; it sends nothing.

#include "model/items/device_item.h"

namespace mahal {

class QzKey : public DeviceItem {
public:
    explicit QzKey(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::KEY; }

    void onUpdateItem(const Json&, const ReceivedCommand* = nullptr) override {}
    // None without options; {"id", "key_type"} for the driven output, or
    // the cooler's three-key form {"id", "key_type": "cooler", "fast",
    // "pump"}. Throws ModelError when "key_item_id" names no item of the
    // building (the entry is then written without options).
    std::optional<Json> generateOptions() override;
};

}  // namespace mahal
