/*
 * Turns a broker login reply into a command object and writes such a command back as JSON.
 */
#include "protocol/commands/mqtt/com_mqtt_login.h"

#include "core/json.h"

namespace mahal {

// The parameters begin dv, id, uv, all plain integers, so a call with two of them swapped still
// compiles.
COMM_MQTT_LOGIN::COMM_MQTT_LOGIN(std::int64_t dv_, std::int64_t id_, std::int64_t uv_,
                                 QString boardId_, QString deviceName_,
                                 std::optional<std::int64_t> r_, std::int64_t sv_,
                                 std::optional<std::int64_t> tick_)
    : Command(r_, tick_),
      id(id_),
      dv(dv_),
      uv(uv_),
      sv(sv_),
      boardId(std::move(boardId_)),
      deviceName(std::move(deviceName_)) {}

COMM_MQTT_LOGIN COMM_MQTT_LOGIN::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_MQTT_LOGIN");
    COMM_MQTT_LOGIN c(integer(j, "dv", 0), integer(j, "id", 0), integer(j, "uv", 0),
                      text(j, "boardId"), text(j, "deviceName"), integer(j, "r", 0),
                      integer(j, "sv", 0), integer(j, "tick", 0));
    // Without the key the location stays unset, unlike COMM_SYS_LOGIN, which fills in a default
    // one.
    if (presence(j, "location") == Presence::Present)
        c.location = LoginLocation::fromJson(j.at("location"));
    c.ota = boolean(j, "ota", false);
    // A parsed login without the key gets -1, while one built through the constructor keeps the
    // member default 2.
    c.conType = integer(j, "conType", -1);
    return c;
}

Json COMM_MQTT_LOGIN::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["dv"] = dv;
    j["uv"] = uv;
    j["sv"] = sv;
    j["ota"] = ota;
    j["conType"] = conType;
    j["boardId"] = toStd(boardId);
    j["deviceName"] = toStd(deviceName);
    appendCommon(j);
    return j;
}

}  // namespace mahal
