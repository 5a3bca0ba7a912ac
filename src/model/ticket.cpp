/*
 * Reads support tickets, their messages and attached files from the server's JSON, and writes them
 * in a second form with partly different keys. Times pass through parseTicketTime on the way in
 * and ticketTimeText on the way out. A ticket's status and section arrive as numbers and are kept
 * as names from the support values, so those must be at hand before a ticket is read.
 */
#include "model/ticket.h"

#include "core/clock.h"
#include "core/json.h"
#include "model/server_message.h"

namespace mahal {

using namespace json_read;

// Gives an invalid time when neither form fits; it does not throw, so callers have to test the
// result.
QDateTime parseTicketTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t;
}

// Converts to the machine's zone first: 10:00 UTC is written as 13:30 at an offset of +03:30.
QString ticketTimeText(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

std::shared_ptr<TicketConversationFile> TicketConversationFile::fromJson(const Json& j) {
    requireObject(j, "ticket file");
    auto f = std::make_shared<TicketConversationFile>();
    f->id = requiredInteger(j, "id");
    f->ticket_conversation_id = requiredInteger(j, "ticket_conversation_id");
    f->title = requiredText(j, "title");
    f->address = requiredText(j, "address");
    return f;
}

Json TicketConversationFile::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["ticket_conversation_id"] = ticket_conversation_id;
    j["title"] = toStd(title);
    j["address"] = toStd(address);
    return j;
}

TicketConversation TicketConversation::fromJson(const Json& j) {
    requireObject(j, "ticket message");
    TicketConversation c;
    c.id = requiredInteger(j, "id");
    c.ticket_id = requiredInteger(j, "ticket_id");
    c.user_id = requiredInteger(j, "user_id");
    c.message = requiredText(j, "message");
    c.user_name = text(j, "user_name");
    c.created_at = parseTicketTime(requiredText(j, "created_at"));
    // A missing list is refused like one of the wrong type, while an empty array is accepted.
    if (!j.contains("files") || !j.at("files").is_array()) typeError("files", "array", j.value("files", Json()));
    // A null entry stays as a null pointer, and toJson writes it as null again, so the positions
    // are kept.
    for (const Json& f : j.at("files")) c.files.push_back(f.is_null() ? nullptr : TicketConversationFile::fromJson(f));
    return c;
}

Json TicketConversation::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["ticket_id"] = ticket_id;
    j["user_id"] = user_id;
    j["message"] = toStd(message);
    j["user_name"] = toStd(user_name);
    // A message whose time could not be read is written with the current time of the program's
    // clock, so its text can differ from call to call.
    j["date_time"] = toStd(ticketTimeText(created_at.isValid() ? created_at : Clock::now()));
    Json files_ = Json::array();
    for (const auto& f : files) files_.push_back(f ? f->toJson() : Json());
    j["ticketConversationFiles"] = std::move(files_);
    return j;
}

namespace {
// Finds the name for the number under key: with 3 there and an entry of id 3 named "Open", the
// result is "Open". No number or no matching id gives an empty text, and the first match wins.
QString crmName(const std::vector<CrmInfo>& list, const Json& j, std::string_view key) {
    const auto number = optionalInteger(j, key);
    if (!number) return {};
    for (const CrmInfo& info : list)
        if (info.id == *number) return info.name;
    return {};
}
}  // namespace

Ticket Ticket::fromJson(const Json& j, const std::vector<CrmInfo>& crmInfo) {
    requireObject(j, "ticket");
    Ticket t;
    t.id = requiredInteger(j, "id");
    t.user_id = requiredInteger(j, "user_id");
    t.building_id = integer(j, "qz_building_id", 0);
    t.building_name = text(j, "building_name");
    t.user_name = text(j, "user_name");
    t.mobile = text(j, "mobile");
    t.title = text(j, "title");
    t.status = crmName(crmInfo, j, "enum_status");
    t.section = crmName(crmInfo, j, "enum_section");
    // The key must be present, but a text that is no time only leaves updated_at empty, which
    // toJson writes as null.
    const QDateTime updated = parseTicketTime(requiredText(j, "updated_at"));
    if (updated.isValid()) t.updated_at = updated;
    t.can_send_sms = requiredInteger(j, "can_send_sms") == 1;
    return t;
}

Json Ticket::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["user_id"] = user_id;
    // Read from "qz_building_id" but written as "building_id"; with "date_time" also differing
    // from "updated_at", this output is not input for fromJson.
    j["building_id"] = building_id;
    j["building_name"] = toStd(building_name);
    j["user_name"] = toStd(user_name);
    j["mobile"] = toStd(mobile);
    j["title"] = toStd(title);
    j["status"] = toStd(status);
    j["section"] = toStd(section);
    j["date_time"] = updated_at ? Json(toStd(ticketTimeText(*updated_at))) : Json();
    j["can_send_sms"] = can_send_sms;
    return j;
}

}  // namespace mahal
