/*
 * Turns server notices and support values from JSON into records and back. Reading goes key by key
 * and stops with an exception at the first required value that does not fit, so a caller gets a
 * complete record or none. Only the show-once mark and the expiry time of a notice are read
 * leniently.
 */
#include "model/server_message.h"

#include "core/json.h"

namespace mahal {

QString toString(ServerMessageType type) {
    return type == ServerMessageType::update ? QStringLiteral("ServerMessageType.update")
                                             : QStringLiteral("ServerMessageType.info");
}

std::shared_ptr<ServerMessage> ServerMessage::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "server message");
    auto m = std::make_shared<ServerMessage>();
    m->id = requiredInteger(j, "id");
    m->text = requiredText(j, "text");
    // Only the integer 1 counts: a missing key, true or the text "1" gives false and does not
    // throw.
    auto once = j.find("once_show");
    m->onceShow = once != j.end() && once->is_number_integer() && once->get<std::int64_t>() == 1;
    const QString type = requiredText(j, "message_type");
    if (type == QLatin1String("info"))
        m->messageType = ServerMessageType::info;
    else if (type == QLatin1String("update"))
        m->messageType = ServerMessageType::update;
    else
        throw JsonTypeError("\"message_type\": unknown value \"" + toStd(type) + "\"");
    m->image = requiredText(j, "image");
    // A missing, null or unreadable expiry leaves expireAt empty, and the notice is still
    // accepted.
    if (auto it = j.find("expire_at"); it != j.end() && it->is_string()) {
        const QString text = toQString(it->get<std::string>());
        QDateTime t = QDateTime::fromString(text, Qt::ISODate);
        // Second try for a form like "2024-05-01 10:00:00", with a space in place of the T.
        if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (t.isValid()) m->expireAt = t;
    }
    m->hide = requiredBoolean(j, "hide");
    m->param1 = requiredText(j, "param_1");
    m->param2 = requiredText(j, "param_2");
    return m;
}

Json ServerMessage::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["text"] = toStd(text);
    // Written as a number because fromJson would read a JSON true as false.
    j["once_show"] = onceShow ? 1 : 0;
    j["message_type"] = messageType == ServerMessageType::update ? "update" : "info";
    j["image"] = toStd(image);
    // Null stands for no expiry and reads back as such.
    j["expire_at"] = expireAt ? Json(toStd(expireAt->toString(Qt::ISODate))) : Json(nullptr);
    j["hide"] = hide;
    j["param_1"] = toStd(param1);
    j["param_2"] = toStd(param2);
    return j;
}

CrmInfo::CrmInfo(const Json& j) {
    using namespace json_read;
    requireObject(j, "crm info");
    id = requiredInteger(j, "id");
    tableFieldId = requiredInteger(j, "table_field_id");
    name = requiredText(j, "name");
    value = requiredText(j, "value");
}

Json CrmInfo::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["table_field_id"] = tableFieldId;
    j["name"] = toStd(name);
    j["value"] = toStd(value);
    return j;
}

}  // namespace mahal
