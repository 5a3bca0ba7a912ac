#pragma once
// The presence-sensor link of an output, as its board keeps it: which
// sensor (a motion sensor or an input, by item id; 0 = none), whether the
// link is active, its timeout in milliseconds, and per family the values
// the board applies on presence and on absence. Each family's record
// writes the "sen" object of SET_SENSOR and reads the "sen" object of a
// report with its own rules.

#include "core/json.h"

#include <cstdint>
#include <optional>

namespace mahal {

// An opaque colour as the sensor records carry it ({"r", "g", "b"}, 0-255).
struct SensorColor {
    int r = 0, g = 0, b = 0;
    Json toJson() const { return Json{{"r", r}, {"g", g}, {"b", b}}; }
    // Throws JsonTypeError when a channel is missing or no integer.
    static SensorColor fromJson(const Json& j);
    bool operator==(const SensorColor&) const = default;
};

struct Sensor {
    std::int64_t id = 0;
    std::int64_t st = 0;  // 1: the link is active
    std::int64_t timeout = 10000;
    Json baseJson() const { return Json{{"id", id}, {"st", st}, {"timeout", timeout}}; }
};

// On/off light and door: "id"; "st" only while a sensor is linked;
// "timeout". Without a sensor the link is inactive.
struct SwlSensor : Sensor {
    Json toJson() const { return baseJson(); }
    void applyReport(const Json& sen);
};

// Fan: "id", "st", "timeout", taken as reported.
struct FanSensor : Sensor {
    Json toJson() const { return baseJson(); }
    void applyReport(const Json& sen);
};

// Dimmer: brightness on presence and on absence.
struct DimmerSensor : Sensor {
    std::int64_t on_br = 100;
    std::int64_t off_br = 0;
    Json toJson() const;
    // "st", "id", "timeout", "on_br", "off_br", all required; no sensor
    // means an inactive link. Throws JsonTypeError, keeping what was read.
    void applyReport(const Json& sen);
};

// Tunable-white light: the dimmer's, with colour temperatures.
struct NewLightSensor : DimmerSensor {
    std::int64_t on_temp = 100;
    std::int64_t off_temp = 100;
    Json toJson() const;
    void applyReport(const Json& sen);
};

// RGB light: colours on presence (white) and on absence (black).
struct RgbSensor : Sensor {
    SensorColor onColor{255, 255, 255};
    SensorColor offColor{0, 0, 0};
    Json toJson() const;
    // The whole object read into a new record (nothing kept on failure).
    void applyReport(const Json& sen);
};

// The arguments of a SET_SENSOR a dialog sends; what is not given keeps the
// item's current value. Giving a sensor (0 included) activates the link.
struct SensorChange {
    std::optional<std::int64_t> sensorId{};
    std::optional<bool> status{};
    std::optional<std::int64_t> timeout{};
    std::optional<std::int64_t> onBrightness{}, offBrightness{};
    std::optional<std::int64_t> onTemperature{}, offTemperature{};
    std::optional<SensorColor> onColor{}, offColor{};
};

// The record to send: current with the change applied. resetTimeout: the
// families whose sensor choice also puts the timeout back to 10000.
template <typename Record>
Record changedSensor(const Record& current, const SensorChange& change, bool resetTimeout);

}  // namespace mahal
