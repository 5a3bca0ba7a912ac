/*
 * Moves the SMS and call actions between their fields and JSON. Neither read touches type here,
 * while both toJson methods write it from the field.
 */
#include "model/scenarios/actions/then_messages.h"

namespace mahal {

void ThenSms::read(const Json& j) {
    using namespace json_read;
    // A missing id becomes 0, which leaves the typed number to be used.
    id = integer(j, "id", 0);
    readDelay(j);
    itemId = integer(j, "item_id", 0);
    number = text(j, "number");
    message = text(j, "message");
}

Json ThenSms::toJson(const QString&) const {
    Json j = Json::object();
    j["message"] = toStd(message);
    j["id"] = id;
    j["type"] = type;
    j["delay"] = delay;
    j["item_id"] = itemId;
    j["number"] = toStd(number);
    return j;
}

void ThenCall::read(const Json& j) {
    using namespace json_read;
    // A call without an id fails here, before any other field changes; one that uses a typed
    // number must store 0 explicitly.
    id = requiredInteger(j, "id");
    itemId = integer(j, "item_id", 0);
    readDelay(j);
    recorderId = integer(j, "recorder_id", 0);
    recordName = text(j, "record_name");
    number = text(j, "number");
}

Json ThenCall::toJson(const QString&) const {
    Json j = Json::object();
    j["id"] = id;
    j["type"] = type;
    j["delay"] = delay;
    j["number"] = toStd(number);
    j["record_name"] = toStd(recordName);
    j["recorder_id"] = recorderId;
    j["item_id"] = itemId;
    return j;
}

}  // namespace mahal
