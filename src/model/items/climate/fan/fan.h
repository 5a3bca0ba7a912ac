#pragma once
// A fan on a switched output: on or off as its board reports it, with the
// key link and the presence-sensor link of the outputs (no brightness). A
// tap toggles; a long press asks for the full state (the fan's screens then
// open its dialog). A group of fans switches from its group tile; the fan
// takes no part in the region-wide light switch.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/items/item_sensor.h"
#include "model/items/lighting/on_off_device.h"

namespace mahal {

class Fan : public OnOffDevice {
public:
    explicit Fan(const Item& item) : OnOffDevice(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Fan; }

    Json getOnOffCommand(bool on) const override;
    // "st" 0 while the fan runs (st 1), else 1.
    void sendOnOffCommand() const;
    // SET_KEY; 0 removes the key.
    void setKeyCommand(std::int64_t keyId) const;
    // SET_SENSOR with the fan's record changed; choosing a sensor also makes
    // the link active with the 10 s timeout.
    void sendSetSensorCommand(const SensorChange& change) const;

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    FanSensor sensor;

protected:
    // "reset" (off), "st", "keySt", "keyId", "byKey", "hasSchedule", "sen".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
