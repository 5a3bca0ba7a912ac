/*
 * Converts the record to and from JSON; missing keys fall back to the values a new record has, so
 * biggerThan becomes true.
 */
#include "model/scenarios/conditions/lux_condition.h"

namespace mahal {

void LuxCondition::read(const Json& j) {
    biggerThan = json_read::boolean(j, "biggerThan", true);
    lux = json_read::integer(j, "lux", 0);
    id = json_read::integer(j, "id", 0);
    readKsTime(j);
}

Json LuxCondition::toJson() const {
    Json j = Json::object();
    j["biggerThan"] = biggerThan;
    j["lux"] = lux;
    j["id"] = id;
    j["type"] = type;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
