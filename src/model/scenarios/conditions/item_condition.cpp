/*
 * Moves an item state check between fields and JSON; reading requires id and st, while the wait
 * may be missing.
 */
#include "model/scenarios/conditions/item_condition.h"

namespace mahal {

void ItemCondition::read(const Json& j) {
    id = json_read::requiredInteger(j, "id");
    st = json_read::requiredInteger(j, "st");
    readKsTime(j);
}

Json ItemCondition::toJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["id"] = id;
    j["st"] = st;
    writeKsTime(j);
    return j;
}

}  // namespace mahal
