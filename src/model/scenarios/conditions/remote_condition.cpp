/*
 * Converts the record to and from JSON; an absent "data" is passed on as a null Json, so
 * json_list::integers treats both alike.
 */
#include "model/scenarios/conditions/remote_condition.h"

#include "core/json_lists.h"

namespace mahal {

void RemoteCondition::read(const Json& j) {
    remoteId = json_read::requiredInteger(j, "remoteId");
    const auto it = j.find("data");
    data = json_list::integers(it == j.end() ? Json() : *it, "data");
}

Json RemoteCondition::toJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["remoteId"] = remoteId;
    j["data"] = data;
    return j;
}

}  // namespace mahal
