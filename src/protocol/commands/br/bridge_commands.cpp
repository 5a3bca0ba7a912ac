/*
 * Writes the bridge requests and reads the paged scenario replies. Both scenario readers share
 * readPage, which checks a page and keeps its entries as raw JSON for records() to convert later.
 */
#include "protocol/commands/br/bridge_commands.h"

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// The braces make a list of one element, so a single telegram still travels as an array.
COMM_BR_SEND_TELEGRAM::COMM_BR_SEND_TELEGRAM(const TelegramCommand& telegram)
    : packets{telegram.toJson()} {}

Json COMM_BR_SEND_TELEGRAM::toJson() const {
    Json j = Json::object();
    j["r"] = r;
    j["tick"] = tick;
    Json list = Json::array();
    for (const Json& p : packets) list.push_back(p);
    j["packets"] = std::move(list);
    j["user"] = user;
    return j;
}

Json COMM_BR_RUN_SCENE::toJson() const {
    Json j = Json::object();
    j["id"] = toStd(id);
    appendCommon(j);
    return j;
}

void BridgePageCommand::readPage(const Json& j, const char* what) {
    json_read::requireObject(j, what);
    readCommon(j);
    done = json_read::integer(j, "done", 0);
    append = json_read::integer(j, "append", 0);
    // The total is type-checked only, so a page whose "total" is text fails although the value is
    // never used.
    list_read::checkInteger(j, "total");
    list = list_read::requiredEntries<Json>(
        j, "list", [](const Json& e) { return list_read::objectEntry(e, "list"); });
}

COMM_BR_GET_SCENE COMM_BR_GET_SCENE::fromJson(const Json& j) {
    COMM_BR_GET_SCENE c;
    c.readPage(j, "COMM_BR_GET_SCENE");
    return c;
}

COMM_BR_GET_SMART_SCENE COMM_BR_GET_SMART_SCENE::fromJson(const Json& j) {
    COMM_BR_GET_SMART_SCENE c;
    c.readPage(j, "COMM_BR_GET_SMART_SCENE");
    return c;
}

COMM_BR_CHANGE_SMART_SCENE_STATE COMM_BR_CHANGE_SMART_SCENE_STATE::toggle(
    const QString& idText, std::int64_t currentActive) {
    bool ok = false;
    const qlonglong id = idText.trimmed().toLongLong(&ok, 10);
    // Text " 12 " with state 0 gives id 12 and active 1; text "abc" with state 2 gives id 0 and
    // active 0, since any nonzero state counts as active.
    return COMM_BR_CHANGE_SMART_SCENE_STATE(ok ? id : 0, currentActive == 0 ? 1 : 0);
}

Json COMM_BR_CHANGE_SMART_SCENE_STATE::toJson() const {
    Json j = Json::object();
    j["r"] = r;
    j["tick"] = tick;
    j["id"] = id;
    j["active"] = active;
    j["user"] = user;
    return j;
}

Json COMM_BR_IDENTIFY_DEVICE::toJson() const {
    Json j = Json::object();
    j["uid"] = toStd(uid);
    appendCommon(j);
    return j;
}

}  // namespace mahal
