#pragma once
// A wall touch panel of the building.

#include "model/items/device_item.h"

namespace mahal {

enum class TouchPanelType { Android };

class TouchPanel : public DeviceItem {
public:
    explicit TouchPanel(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::TouchPanel; }
    TouchPanelType type = TouchPanelType::Android;
    QString address = QStringLiteral("255.255.255.255");
};

}  // namespace mahal
