#pragma once
// Voice messages recorded for the alarm panel.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

class VoiceRecorder : public DeviceItem {
public:
    explicit VoiceRecorder(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::VoiceRecorder; }
    QString folder = QStringLiteral("/0:/recorders/");
    std::vector<QString> recordings;
};

}  // namespace mahal
