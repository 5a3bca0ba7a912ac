/*
 * Reads the board's identifier from either of two keys and writes it back under one.
 */
#include "protocol/commands/sys/com_sys_extend_connection.h"

#include "core/json.h"

namespace mahal {

COMM_SYS_EXTEND_CONNECTION COMM_SYS_EXTEND_CONNECTION::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_SYS_EXTEND_CONNECTION");
    COMM_SYS_EXTEND_CONNECTION c;
    // "id" is only looked at when "boardId" yields no value; toJson writes "id", which this
    // fallback reads back.
    if (const auto boardId = optionalText(j, "boardId"))
        c.boardId = *boardId;
    else
        c.boardId = requiredText(j, "id");
    c.readCommon(j);
    return c;
}

Json COMM_SYS_EXTEND_CONNECTION::toJson() const {
    Json j = Json::object();
    j["id"] = toStd(boardId);
    appendCommon(j);
    return j;
}

}  // namespace mahal
