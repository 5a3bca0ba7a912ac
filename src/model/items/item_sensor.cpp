/*
 * Reads, writes and changes the sensor link records of the output families. A report goes into a
 * record through applyReport, while changedSensor copies a record and applies a dialog's change,
 * leaving the original alone. Apart from the RGB one, the records are filled field by field, so a
 * throw keeps the fields read before it.
 */
#include "model/items/item_sensor.h"

#include <type_traits>

namespace mahal {

using json_read::requiredInteger;

SensorColor SensorColor::fromJson(const Json& j) {
    json_read::requireObject(j, "colour");
    return {int(requiredInteger(j, "r")), int(requiredInteger(j, "g")), int(requiredInteger(j, "b"))};
}

void SwlSensor::applyReport(const Json& sen) {
    json_read::requireObject(sen, "\"sen\"");
    id = requiredInteger(sen, "id");
    // With id 0 a missing "st" is accepted: {"id": 0, "timeout": 5000} gives st 0.
    if (id != 0) st = requiredInteger(sen, "st");
    timeout = requiredInteger(sen, "timeout");
    if (id == 0) st = 0;
}

void FanSensor::applyReport(const Json& sen) {
    json_read::requireObject(sen, "\"sen\"");
    id = requiredInteger(sen, "id");
    // Unlike the other records, st stays as reported even when id is 0.
    st = requiredInteger(sen, "st");
    timeout = requiredInteger(sen, "timeout");
}

Json DimmerSensor::toJson() const {
    Json j = baseJson();
    j["on_br"] = on_br;
    j["off_br"] = off_br;
    return j;
}

void DimmerSensor::applyReport(const Json& sen) {
    json_read::requireObject(sen, "\"sen\"");
    st = requiredInteger(sen, "st");
    id = requiredInteger(sen, "id");
    timeout = requiredInteger(sen, "timeout");
    on_br = requiredInteger(sen, "on_br");
    off_br = requiredInteger(sen, "off_br");
    if (id == 0) st = 0;
}

Json NewLightSensor::toJson() const {
    Json j = DimmerSensor::toJson();
    j["on_temp"] = on_temp;
    j["off_temp"] = off_temp;
    return j;
}

void NewLightSensor::applyReport(const Json& sen) {
    // The dimmer fields are already stored if a temperature then throws.
    DimmerSensor::applyReport(sen);
    on_temp = requiredInteger(sen, "on_temp");
    off_temp = requiredInteger(sen, "off_temp");
}

Json RgbSensor::toJson() const {
    Json j = baseJson();
    j["onColor"] = onColor.toJson();
    j["offColor"] = offColor.toJson();
    return j;
}

void RgbSensor::applyReport(const Json& sen) {
    json_read::requireObject(sen, "\"sen\"");
    RgbSensor next;
    // A channel is its low 8 bits, as the light's own colour channels are.
    auto channels = [&sen](const char* key) {
        SensorColor c = SensorColor::fromJson(sen.contains(key) ? sen.at(key) : Json());
        // Masking wraps and does not clamp: 300 becomes 44.
        return SensorColor{c.r & 0xFF, c.g & 0xFF, c.b & 0xFF};
    };
    next.offColor = channels("offColor");
    next.onColor = channels("onColor");
    next.id = requiredInteger(sen, "id");
    next.st = requiredInteger(sen, "st");
    next.timeout = requiredInteger(sen, "timeout");
    if (next.id == 0) next.st = 0;
    *this = next;
}

template <typename Record>
Record changedSensor(const Record& current, const SensorChange& c, bool resetTimeout) {
    Record r = current;
    if (c.sensorId) r.id = *c.sensorId;
    if (c.status) r.st = *c.status ? 1 : 0;
    if (c.timeout) r.timeout = *c.timeout;
    // Also true for NewLightSensor, which derives from DimmerSensor; records without these fields
    // skip the branch at compile time.
    if constexpr (std::is_base_of_v<DimmerSensor, Record>) {
        if (c.onBrightness) r.on_br = *c.onBrightness;
        if (c.offBrightness) r.off_br = *c.offBrightness;
    }
    if constexpr (std::is_same_v<NewLightSensor, Record>) {
        if (c.onTemperature) r.on_temp = *c.onTemperature;
        if (c.offTemperature) r.off_temp = *c.offTemperature;
    }
    if constexpr (std::is_same_v<RgbSensor, Record>) {
        if (c.onColor) r.onColor = *c.onColor;
        if (c.offColor) r.offColor = *c.offColor;
    }
    // Comes last so that it overrides: sensor 12 with status false and timeout 3000 gives st 1,
    // and timeout 10000 if resetTimeout is set, else 3000.
    if (c.sensorId) {
        r.st = 1;
        if (resetTimeout) r.timeout = 10000;
    }
    return r;
}

// The template body is visible only here, so a new record type needs its own line to link
// elsewhere.
template SwlSensor changedSensor(const SwlSensor&, const SensorChange&, bool);
template FanSensor changedSensor(const FanSensor&, const SensorChange&, bool);
template DimmerSensor changedSensor(const DimmerSensor&, const SensorChange&, bool);
template NewLightSensor changedSensor(const NewLightSensor&, const SensorChange&, bool);
template RgbSensor changedSensor(const RgbSensor&, const SensorChange&, bool);

}  // namespace mahal
