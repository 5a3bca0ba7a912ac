#pragma once
// IR and RF universal remotes.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

class UniversalRemote : public DeviceItem {
public:
    explicit UniversalRemote(const Item& item) : DeviceItem(item) {}
    std::optional<Json> generateOptions() override { return Json::object(); }

    std::int64_t capturedId = 0;
    std::int64_t temperature = 18;
    std::vector<Json> keys;
    std::vector<Json> data;
};

class UniversalRFRemote : public UniversalRemote {
public:
    explicit UniversalRFRemote(const Item& item) : UniversalRemote(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::UniversalRFRemote; }
};

class UniversalIRRemote : public UniversalRemote {
public:
    explicit UniversalIRRemote(const Item& item) : UniversalRemote(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::UniversalIRRemote; }
};

}  // namespace mahal
