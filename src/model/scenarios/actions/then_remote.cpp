/*
 * Stores a remote key press as its names and an optional telegram, which is rebuilt on reading and
 * written as null when absent.
 */
#include "model/scenarios/actions/then_remote.h"

namespace mahal {

void ThenRemote::read(const Json& j) {
    using namespace json_read;
    remoteId = requiredText(j, "remoteId");
    remoteName = requiredText(j, "remoteName");
    remoteButtonName = requiredText(j, "remoteButtonName");
    readDelay(j);
    // Clearing first means a record without a command leaves none from an earlier read.
    command.reset();
    if (presence(j, "command") == Presence::Present) {
        const Json& c = requireObject(j.at("command"), "command");
        // c supplies both the id and the key object.
        command.emplace(requiredInteger(c, "id"), c, TelegramCommandTypes::SEND_IR_KEY_CODE_COMMAND);
    }
}

Json ThenRemote::toJson(const QString&) const {
    Json j = Json::object();
    j["remoteId"] = toStd(remoteId);
    j["remoteName"] = toStd(remoteName);
    j["remoteButtonName"] = toStd(remoteButtonName);
    j["type"] = type;
    j["command"] = command ? command->toJson() : Json(nullptr);
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
