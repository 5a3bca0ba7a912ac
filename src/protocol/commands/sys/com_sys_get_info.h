#pragma once
// A board's or player's identity announcement; never sent.

#include "protocol/command.h"

#include <QString>

namespace mahal {

class COMM_SYS_GET_INFO : public Command {
public:
    COMM_SYS_GET_INFO() = default;
    // Every own key required; "com" is always read as 1.
    static COMM_SYS_GET_INFO fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_GET_INFO; }
    Json toJson() const override;

    QString hv;
    std::int64_t sv = 0;
    QString name;
    QString ip;
    std::int64_t version = 0;
    std::int64_t dv = 0;
    std::int64_t uv = 0;
    QString uid;
    std::int64_t id = 0;
    QString boardId;
    std::int64_t com = 1;
};

}  // namespace mahal
