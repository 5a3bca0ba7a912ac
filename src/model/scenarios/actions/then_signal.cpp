#include "model/scenarios/actions/then_signal.h"

namespace mahal {

void ThenSignal::read(const Json& j) {
    signalId = json_read::integer(j, "signalId", 0);
    readDelay(j);
    status = json_read::integer(j, "status", 0);
}

Json ThenSignal::toJson(const QString&) const {
    Json j = Json::object();
    j["status"] = status;
    j["signalId"] = signalId;
    j["type"] = type;
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
