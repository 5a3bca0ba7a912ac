/*
 * Converts the watched sensors to and from a JSON list of objects, keeping their order; presence
 * and absence share this format and differ in "type".
 */
#include "model/scenarios/conditions/sensor_condition.h"

namespace mahal {

SensorCondition::Sensor SensorCondition::Sensor::fromJson(const Json& j) {
    json_read::requireObject(j, "sensor");
    return Sensor{json_read::requiredInteger(j, "id")};
}

void SensorCondition::read(const Json& j) {
    const auto it = j.find("sensors");
    if (it == j.end() || !it->is_array()) json_read::typeError("sensors", "a list", it == j.end() ? Json() : *it);
    // Cleared after the list check, so a missing or mistyped list leaves the old sensors in place.
    sensors.clear();
    for (const Json& e : *it) sensors.push_back(Sensor::fromJson(e));
}

Json SensorCondition::toJson() const {
    Json list = Json::array();
    for (const Sensor& s : sensors) list.push_back(s.toJson());
    Json j = Json::object();
    j["sensors"] = std::move(list);
    j["type"] = type;
    return j;
}

}  // namespace mahal
