#pragma once
// The local login the application sends to a board, and the board's answer.

#include "protocol/command.h"
#include "protocol/commands/sys/login_location.h"
#include "protocol/commands/sys/login_time.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace mahal {

class COMM_SYS_LOGIN : public Command {
public:
    COMM_SYS_LOGIN(std::int64_t uv, QString uid, std::int64_t id, bool isAdmin, QString mobile,
                   std::int64_t buildingId, std::optional<std::int64_t> r = std::nullopt,
                   std::optional<std::int64_t> tick = std::nullopt);

    // The board's answer: every key may be missing; a wrong type throws
    // JsonTypeError.
    static COMM_SYS_LOGIN fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_LOGIN; }
    Json toJson() const override;

    // An unparsable text gives none.
    void setIpText(const QString& text);

    QString hv;
    std::int64_t sv = 0;
    QString name;
    std::int64_t version = 0;
    std::int64_t dv = 0;
    std::int64_t uv = 0;
    QString uid;
    QString mobile;
    std::int64_t id = 0;
    bool ota = false;
    std::int64_t buildingId = 0;
    bool isAdmin = false;
    bool firstLogin = false;
    QString boardId;
    std::optional<LoginTime> time;
    std::optional<LoginLocation> location;
    bool forceLogin = false;
    std::optional<QHostAddress> ip;
};

}  // namespace mahal
