/*
 * Converts the on/off record shared by both kinds to and from JSON; read leaves "type" as it was,
 * while toJson writes it.
 */
#include "model/scenarios/conditions/key_input_conditions.h"

namespace mahal {

void OnOffInputCondition::read(const Json& j) {
    st = json_read::requiredBoolean(j, "st");
    id = json_read::requiredInteger(j, "id");
    readKsTime(j);
}

Json OnOffInputCondition::toJson() const {
    Json j = Json::object();
    j["st"] = st;
    j["id"] = id;
    j["type"] = type;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
