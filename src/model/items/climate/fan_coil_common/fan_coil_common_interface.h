#pragma once
// The fan-coil family: fan coils, air conditioners, multi-speed fans and
// thermostatic controllers. The board drives a fan with several speeds, a
// heating/cooling mode, a temperature band, an automatic-speed switch and
// an electric valve; it reports the unit's state and the room temperature.
// A tap switches the unit; a long press asks for the full state (the
// screens then open the unit's dialog). Every change leaves as one
// AIR_CONDITIONER_UPDATE_OUTPUT carrying the whole setting; the fields
// change only when the board reports.
//
// Reports are unguarded: a value of the wrong type stops the packet at that
// key without a redraw and goes to the report router. A "valveMode" of the
// wrong type is only skipped.

#include "model/items/device_item.h"

#include <optional>

namespace mahal {

class FanCoilCommonInterface : public DeviceItem {
public:
    static constexpr std::int64_t kCooling = 1, kHeating = 0;
    static constexpr std::int64_t kValveCooling = 0, kValveHeating = 1, kValveBoth = 2;

    explicit FanCoilCommonInterface(const Item& item) : DeviceItem(item, Reports::Unguarded) {}

    struct Change {
        std::optional<std::int64_t> st{}, mode{}, speed{}, minTemp{}, maxTemp{}, autoMode{}, valveMode{};
    };
    // "com" 2 when the change gives st, else 1; untouched keys carry the
    // item's values.
    void sendUpdateCommand(const Change& change) const;
    // st 1 when the unit is off (0), else 0.
    void toggle() const;

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    bool cooling() const { return mode == kCooling; }
    // Whether the unit's dialog offers the valve operation.
    virtual bool hasValve() const { return true; }

    std::int64_t st = 0;
    std::int64_t mode = 0;
    std::int64_t speed = 0;
    double env = 25.0;
    std::int64_t minTemp = 23;
    std::int64_t maxTemp = 27;
    std::int64_t maxSpeed = 10;
    std::int64_t autoMode = 0;  // "auto"
    std::int64_t valveMode = 0;

protected:
    // "st", "mode", "speed", "maxSpeed", "auto", "isValid" (checked, not
    // kept), "valveMode" (skipped when not an integer), "env" (any number),
    // "temp" (checked, not kept), "minTemp" (0 is 16), "maxTemp" (0 is 32).
    void applyReport(const Json& packet) override;
};

class MultiSpeedFan : public FanCoilCommonInterface {
public:
    explicit MultiSpeedFan(const Item& item) : FanCoilCommonInterface(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::MultiSpeedFan; }
    bool hasValve() const override { return false; }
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
    // Throws ModelError when "min_speed" is present and not an integer; a
    // missing one counts as 0. It only travels with the options.
    explicit AirConditioner(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::AirConditioner; }
    std::int64_t minSpeed = 0;
};

}  // namespace mahal
