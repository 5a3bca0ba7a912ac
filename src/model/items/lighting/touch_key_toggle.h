#pragma once
// A touch-key panel; its options are read a second after it is made.

#include "model/items/device_item.h"

#include <memory>

class QTimer;

namespace mahal {

struct TouchKeyType;

class TouchKeyToggle : public DeviceItem {
public:
    explicit TouchKeyToggle(const Item& item);
    ~TouchKeyToggle() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::TouchKeyToggle; }

    // Reads "touch_key_type_id" from the options.
    void fillOptions();
    // The logged-in user's type named by the option; none on failure.
    const TouchKeyType* getTouchKeyType() const;

    std::int64_t touchKeyTypeId = 0;
    bool optionsFilled = false;

private:
    std::unique_ptr<QTimer> fillTimer_;
};

}  // namespace mahal
