#pragma once
// A dimmable light output, the worked example of a device family.
//
// State: the on/off state and the brightness the board last reported, the
// key link and the presence-sensor link. A tap toggles; a long press asks
// for the full state (the dimmer's screens then open its dialog). Every
// action sends one DC_UPDATE_OUTPUT (or SET_KEY, SET_SENSOR) in its own
// bridge command and changes nothing here: the board's report does.
//
// Reports are unguarded: a value of the wrong type ends the packet with the
// keys before it applied and no redraw (the router logs it and goes on).

#include "model/items/item_sensor.h"
#include "model/items/lighting/on_off_device.h"

#include <optional>

namespace mahal {

class Dimmer : public OnOffDevice {
public:
    explicit Dimmer(const Item& item) : OnOffDevice(item, Reports::Unguarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::DIM_LIGHT; }

    // Switching on at brightness 0 lights it at 50.
    Json getOnOffCommand(bool on) const override;
    // With a brightness: on at that brightness; without: a toggle that
    // keeps the brightness, 0 included.
    void sendOnOffCommand(std::optional<std::int64_t> brightness = std::nullopt) const;
    void sendSetSensorCommand(const SensorChange& change) const;
    void sendSetKey(std::int64_t keyId) const;

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    std::int64_t br = 50;
    DimmerSensor sensor;

protected:
    // "st", "br" (at most 100), "keySt", "keyId", "byKey", "sen".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
