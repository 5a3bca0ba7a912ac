#pragma once
// The GSM module of the alarm panel.

#include "model/items/device_item.h"

namespace mahal {

class Gsm : public DeviceItem {
public:
    // Throws ModelError when the options' "mobile" is present and not a text.
    explicit Gsm(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::GSM_Module; }
    QString mobile;
};

}  // namespace mahal
