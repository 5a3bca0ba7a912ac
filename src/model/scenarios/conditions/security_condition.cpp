/*
 * Converts the record to and from JSON; read takes any integer as mode, leaving the range check to
 * securityConditionModeOf.
 */
#include "model/scenarios/conditions/security_condition.h"

namespace mahal {

void SecurityCondition::read(const Json& j) {
    id = json_read::requiredInteger(j, "id");
    mode = json_read::requiredInteger(j, "mode");
}

Json SecurityCondition::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["mode"] = mode;
    j["type"] = type;
    return j;
}

}  // namespace mahal
