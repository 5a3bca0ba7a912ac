#pragma once
// A building's support ticket on the CRM service, its messages and their
// attachments, as the CRM endpoints deliver them.
#include "core/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

struct CrmInfo;

// The server's time texts: ISO 8601 (with or without milliseconds and zone)
// or "yyyy-MM-dd HH:mm:ss" in local time. Invalid when neither reads.
QDateTime parseTicketTime(const QString& text);
// "yyyy-MM-dd HH:mm:ss" of a time in local time.
QString ticketTimeText(const QDateTime& t);

struct TicketConversationFile {
    std::int64_t id = 0;
    std::int64_t ticket_conversation_id = 0;
    QString title;
    QString address;  // the server's name of the file; never a path here
    bool downloading = false;

    // Every key required; throws JsonTypeError.
    static std::shared_ptr<TicketConversationFile> fromJson(const Json& j);
    Json toJson() const;
};

struct TicketConversation {
    std::int64_t id = 0;
    std::int64_t ticket_id = 0;
    std::int64_t user_id = 0;
    QString message;
    QString user_name;
    QDateTime created_at;  // invalid when the text did not read
    // A null entry stays null (it gets no button).
    std::vector<std::shared_ptr<TicketConversationFile>> files;

    static TicketConversation fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
};

struct Ticket {
    std::int64_t id = 0;
    std::int64_t user_id = 0;
    std::int64_t building_id = 0;
    QString building_name;
    QString user_name;
    QString mobile;
    QString title;
    QString status;   // the CRM list's name for "enum_status"
    QString section;  // and for "enum_section"
    std::optional<QDateTime> updated_at;
    bool can_send_sms = false;
    std::vector<TicketConversation> conversations;  // newest first
    bool loading = false;

    // crmInfo: the list the status and section numbers are looked up in.
    static Ticket fromJson(const Json& j, const std::vector<CrmInfo>& crmInfo);  // throws JsonTypeError
    Json toJson() const;
};

}  // namespace mahal
