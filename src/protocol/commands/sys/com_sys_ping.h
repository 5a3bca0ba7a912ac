#pragma once
// A board's periodic report on the local network; never sent.

#include "protocol/command.h"

#include <QString>

namespace mahal {

class COMM_SYS_PING : public Command {
public:
    COMM_SYS_PING() = default;
    // "dv", "uv", "id", "boardId", "sv", "r" required; throws JsonTypeError.
    static COMM_SYS_PING fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_PING; }
    Json toJson() const override;  // "r", "tick", "dv", "uv", "id", "boardId", "sv", "user"

    std::int64_t dv = 0;
    std::int64_t uv = 0;
    std::int64_t id = 0;
    std::int64_t sv = 0;
    QString boardId;
};

}  // namespace mahal
