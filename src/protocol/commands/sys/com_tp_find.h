#pragma once
// The exchange between the application and a wall touch panel: "uid" and
// only the keys that are set; sent plain, without "r", "tick" or "user".

#include "protocol/command.h"

#include <QString>

#include <optional>

namespace mahal {

class COMM_TP_FIND : public Command {
public:
    explicit COMM_TP_FIND(QString uid) : uid(std::move(uid)) {}

    CommandTypes commandType() const override { return CommandTypes::COMM_TP_FIND; }
    Json toJson() const override;
    bool isEncrypted() const override { return false; }

    std::optional<bool> fromTP;
    std::optional<bool> fromMaster;
    std::optional<bool> forceUpdate;
    QString uid;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> port;
};

}  // namespace mahal
