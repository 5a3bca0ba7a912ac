#pragma once
// A board's keep-alive answer on the local network; never sent.

#include "protocol/command.h"

#include <QString>

namespace mahal {

class COMM_SYS_EXTEND_CONNECTION : public Command {
public:
    COMM_SYS_EXTEND_CONNECTION() = default;
    // "boardId", else "id"; neither: JsonTypeError.
    static COMM_SYS_EXTEND_CONNECTION fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_EXTEND_CONNECTION; }
    Json toJson() const override;  // "id", "r", "tick", "user"

    QString boardId;
};

}  // namespace mahal
