/*
 * Converts the clock record to and from JSON; both sections must be complete even when range is
 * false and one time is enough.
 */
#include "model/scenarios/conditions/time_condition.h"

namespace mahal {

void TimeCondition::read(const Json& j) {
    using namespace json_read;
    min1 = requiredInteger(j, "min1");
    min2 = requiredInteger(j, "min2");
    sp1 = requiredInteger(j, "sp1");
    sp2 = requiredInteger(j, "sp2");
    type1 = requiredInteger(j, "type1");
    type2 = requiredInteger(j, "type2");
    // "ut" wins when present; older files carry only "between".
    range = presence(j, "ut") == Presence::Present ? boolean(j, "ut", false) : boolean(j, "between", false);
}

// Range goes out under both keys, so a reader of either gets the same answer.
Json TimeCondition::toJson() const {
    Json j = Json::object();
    j["min1"] = min1;
    j["min2"] = min2;
    j["sp1"] = sp1;
    j["sp2"] = sp2;
    j["type1"] = type1;
    j["type2"] = type2;
    j["type"] = type;
    j["ut"] = range;
    j["between"] = range;
    return j;
}

}  // namespace mahal
