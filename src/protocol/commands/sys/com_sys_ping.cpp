/*
 * Reads and writes the local ping, handling the common fields itself instead of calling readCommon
 * and appendCommon.
 */
#include "protocol/commands/sys/com_sys_ping.h"

#include "core/json.h"

namespace mahal {

COMM_SYS_PING COMM_SYS_PING::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_SYS_PING");
    COMM_SYS_PING c;
    c.dv = requiredInteger(j, "dv");
    c.uv = requiredInteger(j, "uv");
    c.id = requiredInteger(j, "id");
    c.boardId = requiredText(j, "boardId");
    c.sv = requiredInteger(j, "sv");
    // "r" is mandatory here, so it is read directly and its absence throws; "user" is not read and
    // keeps its initial value.
    c.r = requiredInteger(j, "r");
    c.tick = integer(j, "tick", 0);
    return c;
}

Json COMM_SYS_PING::toJson() const {
    Json j = Json::object();
    j["r"] = r;
    j["tick"] = tick;
    j["dv"] = dv;
    j["uv"] = uv;
    j["id"] = id;
    j["boardId"] = toStd(boardId);
    j["sv"] = sv;
    j["user"] = user;
    return j;
}

}  // namespace mahal
