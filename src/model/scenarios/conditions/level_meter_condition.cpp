/*
 * Converts the record to and from JSON; unlike the key and input record, a missing id, sensorId or
 * percentage is accepted and becomes 0.
 */
#include "model/scenarios/conditions/level_meter_condition.h"

namespace mahal {

void LevelMeterCondition::read(const Json& j) {
    id = json_read::integer(j, "id", 0);
    sensorId = json_read::integer(j, "sensorId", 0);
    percentage = json_read::real(j, "percentage", 0);
    readKsTime(j);
}

Json LevelMeterCondition::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["sensorId"] = sensorId;
    j["percentage"] = percentage;
    j["type"] = type;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
