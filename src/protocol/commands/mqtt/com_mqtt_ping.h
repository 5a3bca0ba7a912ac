#pragma once
// A board's periodic report through the broker; never sent.

#include "protocol/command.h"

namespace mahal {

class COMM_MQTT_PING : public Command {
public:
    COMM_MQTT_PING(std::int64_t dv, std::int64_t uv, std::int64_t sv, std::int64_t id,
                   std::int64_t connType, std::int64_t signal)
        : dv(dv), uv(uv), sv(sv), id(id), connType(connType), signal(signal) {}

    // "id", "dv", "uv" required; throws JsonTypeError.
    static COMM_MQTT_PING fromJson(const Json& j);

    CommandTypes commandType() const override { return CommandTypes::COMM_MQTT_PING; }
    Json toJson() const override;

    std::int64_t dv = 0;
    std::int64_t uv = 0;
    std::int64_t sv = 0;
    std::int64_t id = 0;
    std::int64_t connType = 0;
    std::int64_t signal = 0;
};

}  // namespace mahal
