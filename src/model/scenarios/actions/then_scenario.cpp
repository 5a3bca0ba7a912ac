/*
 * Stores the scene by id only; reading fails without that id, after the delay has been read.
 */
#include "model/scenarios/actions/then_scenario.h"

namespace mahal {

void ThenScenario::read(const Json& j) {
    readDelay(j);
    id = json_read::requiredText(j, "id");
}

Json ThenScenario::toJson(const QString&) const {
    Json j = Json::object();
    j["id"] = toStd(id);
    j["delay"] = delay;
    j["type"] = type;
    return j;
}

}  // namespace mahal
