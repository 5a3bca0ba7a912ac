#pragma once
// A dimmable light with an adjustable colour temperature (0-200 on the
// dialog's scale, light blue to orange). It follows the dimmer: the state,
// brightness and temperature the board last reported, the key and sensor
// links; every state telegram carries all three values.
//
// Reports are unguarded: a value of the wrong type ends the packet with the
// keys before it applied and no redraw.

#include "model/items/item_sensor.h"
#include "model/items/lighting/on_off_device.h"

#include <optional>

namespace mahal {

class NewLight : public OnOffDevice {
public:
    explicit NewLight(const Item& item) : OnOffDevice(item, Reports::Unguarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::NewLight; }

    // The current brightness and temperature, a brightness of 0 included.
    Json getOnOffCommand(bool on) const override;
    // With a brightness: on at that brightness and temperature; without: a
    // toggle keeping both (a temperature given alone is ignored).
    void sendOnOffCommand(std::optional<std::int64_t> brightness = std::nullopt,
                          std::optional<std::int64_t> temperature = std::nullopt) const;
    void sendSetSensorCommand(const SensorChange& change) const;
    void sendSetKey(std::int64_t keyId) const;

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    std::int64_t br = 50;
    std::int64_t temp = 50;
    NewLightSensor sensor;

protected:
    // "st", "br" (as reported), "keyId", "temp", "sen"; not "keySt" or "byKey".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
