#include "model/scenarios/actions/then_security.h"

namespace mahal {

void ThenSecurity::read(const Json& j) {
    id = json_read::requiredInteger(j, "id");
    readDelay(j);
    mode = json_read::integer(j, "mode", 1);
}

Json ThenSecurity::toJson(const QString&) const {
    Json j = Json::object();
    j["id"] = id;
    j["mode"] = mode;
    j["type"] = type;
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
