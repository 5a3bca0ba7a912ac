/*
 * Writes the touch-panel message, leaving unset keys out altogether.
 */
#include "protocol/commands/sys/com_tp_find.h"

#include "core/json.h"

namespace mahal {

Json COMM_TP_FIND::toJson() const {
    Json j = Json::object();
    j["uid"] = toStd(uid);
    // Tests whether a value is set, not the value itself: false or 0 is still written.
    if (fromTP) j["fromTP"] = *fromTP;
    if (fromMaster) j["fromMaster"] = *fromMaster;
    if (forceUpdate) j["forceUpdate"] = *forceUpdate;
    if (version) j["version"] = *version;
    if (port) j["port"] = *port;
    return j;
}

}  // namespace mahal
