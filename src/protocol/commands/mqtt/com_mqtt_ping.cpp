/*
 * Reads a board's ping with the strict readers for its identifying numbers and the lenient ones
 * for the rest.
 */
#include "protocol/commands/mqtt/com_mqtt_ping.h"

#include "core/json.h"

namespace mahal {

COMM_MQTT_PING COMM_MQTT_PING::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_MQTT_PING");
    // The arguments follow the constructor's order dv, uv, sv, id; as all are integers, a swap
    // would compile unnoticed.
    COMM_MQTT_PING c(requiredInteger(j, "dv"), requiredInteger(j, "uv"), integer(j, "sv", 0),
                     requiredInteger(j, "id"), integer(j, "connType", 0), integer(j, "signal", 0));
    c.readCommon(j);
    return c;
}

Json COMM_MQTT_PING::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["dv"] = dv;
    j["uv"] = uv;
    j["sv"] = sv;
    j["connType"] = connType;
    j["signal"] = signal;
    appendCommon(j);
    return j;
}

}  // namespace mahal
