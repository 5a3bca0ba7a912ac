#pragma once
// The common base of the fan-coil family: multi-speed fans, fan coils,
// thermostatic controllers and air conditioners.

#include "model/items/device_item.h"

namespace mahal {

class FanCoilCommonInterface : public DeviceItem {
public:
    explicit FanCoilCommonInterface(const Item& item) : DeviceItem(item) {}
    std::int64_t speed = 0;
    std::int64_t minSpeed = 1;
    std::int64_t maxSpeed = 3;
};

class MultiSpeedFan : public FanCoilCommonInterface {
public:
    explicit MultiSpeedFan(const Item& item) : FanCoilCommonInterface(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::MultiSpeedFan; }
};

class FanCoil : public FanCoilCommonInterface {
public:
    explicit FanCoil(const Item& item) : FanCoilCommonInterface(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::FanCoil; }
};

class ThermostaticController : public FanCoilCommonInterface {
public:
    explicit ThermostaticController(const Item& item) : FanCoilCommonInterface(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::ThermostaticController; }
};

class AirConditioner : public FanCoilCommonInterface {
public:
    // Throws ModelError when "min_speed" is present and not an integer.
    explicit AirConditioner(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::AirConditioner; }
};

}  // namespace mahal
