#pragma once
// The common ground of the device classes: the copy of the generic item,
// the last state the board reported, and options answered as the family's
// options object. Each family refines what it reads from a report.

#include "core/json.h"
#include "model/item.h"

namespace mahal {

class DeviceItem : public Item {
public:
    explicit DeviceItem(const Item& item) : Item(item) {}

    // Applies the report's keys to the held state and refreshes the views.
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    // The options object, or an empty object when the item has none.
    std::optional<Json> generateOptions() override;

    // The option value at key, or null.
    Json option(const char* key) const;

    Json lastState = Json::object();
};

}  // namespace mahal
