/*
 * Round-trips a signal action, setting aside the keys it has no field for.
 */
#include "model/scenarios/actions/then_signal.h"

namespace mahal {

void ThenSignal::read(const Json& j) {
    signalId = json_read::integer(j, "signalId", 0);
    readDelay(j);
    status = json_read::integer(j, "status", 0);
    // Starts empty so keys from an earlier read do not linger.
    extra = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "status" && it.key() != "signalId" && it.key() != "type" && it.key() != "delay")
            extra[it.key()] = it.value();
}

Json ThenSignal::toJson(const QString&) const {
    Json j = Json::object();
    j["status"] = status;
    j["signalId"] = signalId;
    j["type"] = type;
    j["delay"] = delay;
    // read keeps the four modelled keys out of extra, so after a read this cannot overwrite them.
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return j;
}

}  // namespace mahal
