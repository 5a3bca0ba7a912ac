/*
 * Converts the record to and from JSON; value1 and value2 are both read and written whatever
 * compare holds, so neither is lost on a round trip.
 */
#include "model/scenarios/conditions/multimeter_condition.h"

namespace mahal {

void MultiMeterCondition::read(const Json& j) {
    compare = json_read::integer(j, "compare", 0);
    value1 = json_read::real(j, "value1", 0);
    value2 = json_read::real(j, "value2", 0);
    id = json_read::integer(j, "id", 0);
    readKsTime(j);
}

Json MultiMeterCondition::toJson() const {
    Json j = Json::object();
    j["compare"] = compare;
    j["value1"] = value1;
    j["value2"] = value2;
    j["id"] = id;
    j["type"] = type;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
