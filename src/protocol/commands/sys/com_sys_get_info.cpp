/*
 * Maps the identity announcement to and from JSON, field by field, with strict readers for its own
 * keys and readCommon and appendCommon for the shared ones.
 */
#include "protocol/commands/sys/com_sys_get_info.h"

#include "core/json.h"

namespace mahal {

COMM_SYS_GET_INFO COMM_SYS_GET_INFO::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_SYS_GET_INFO");
    COMM_SYS_GET_INFO c;
    c.uid = requiredText(j, "uid");
    c.hv = requiredText(j, "hv");
    c.sv = requiredInteger(j, "sv");
    c.name = requiredText(j, "name");
    c.ip = requiredText(j, "ip");
    c.version = requiredInteger(j, "version");
    c.dv = requiredInteger(j, "dv");
    c.uv = requiredInteger(j, "uv");
    c.id = requiredInteger(j, "id");
    c.boardId = requiredText(j, "boardId");
    // The call is kept for its check alone: a missing or non-integer "com" still throws, but the
    // number is dropped. An announcement with "com" 2 therefore ends up with com 1.
    requiredInteger(j, "com");
    c.com = 1;
    c.readCommon(j);
    return c;
}

Json COMM_SYS_GET_INFO::toJson() const {
    Json j = Json::object();
    j["hv"] = toStd(hv);
    j["sv"] = sv;
    j["name"] = toStd(name);
    j["ip"] = toStd(ip);
    j["version"] = version;
    j["dv"] = dv;
    j["uv"] = uv;
    j["uid"] = toStd(uid);
    j["id"] = id;
    j["boardId"] = toStd(boardId);
    j["com"] = com;
    appendCommon(j);
    return j;
}

}  // namespace mahal
