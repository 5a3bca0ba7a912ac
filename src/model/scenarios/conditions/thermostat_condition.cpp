/*
 * Converts the record to and from JSON. Both pairs of bounds are required whichever quantity
 * "type" selects: a humidity record must still carry temp1 and temp2, and toJson writes all four.
 */
#include "model/scenarios/conditions/thermostat_condition.h"

namespace mahal {

void ThermostatCondition::read(const Json& j) {
    using namespace json_read;
    id = requiredInteger(j, "id");
    compare = requiredInteger(j, "compare");
    temp1 = requiredReal(j, "temp1");
    temp2 = requiredReal(j, "temp2");
    hum1 = requiredReal(j, "hum1");
    hum2 = requiredReal(j, "hum2");
    readKsTime(j);
}

Json ThermostatCondition::toJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["id"] = id;
    j["compare"] = compare;
    j["temp1"] = temp1;
    j["temp2"] = temp2;
    j["hum1"] = hum1;
    j["hum2"] = hum2;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
