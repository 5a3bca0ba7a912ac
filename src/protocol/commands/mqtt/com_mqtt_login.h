#pragma once
// The login through the broker, and the board's reply.

#include "protocol/command.h"
#include "protocol/commands/sys/login_location.h"

#include <QString>

#include <optional>

namespace mahal {

class COMM_MQTT_LOGIN : public Command {
public:
    COMM_MQTT_LOGIN(std::int64_t dv, std::int64_t id, std::int64_t uv, QString boardId = {},
                    QString deviceName = {}, std::optional<std::int64_t> r = std::nullopt,
                    std::int64_t sv = 0, std::optional<std::int64_t> tick = std::nullopt);

    // Missing keys take defaults ("r" 0, "conType" -1); wrong types throw.
    static COMM_MQTT_LOGIN fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_MQTT_LOGIN; }
    Json toJson() const override;

    std::int64_t id = 0;
    std::int64_t dv = 0;
    std::int64_t uv = 0;
    std::int64_t sv = 0;
    bool ota = false;
    std::int64_t conType = 2;
    QString boardId;
    QString deviceName;
    std::optional<LoginLocation> location;  // not written
};

}  // namespace mahal
