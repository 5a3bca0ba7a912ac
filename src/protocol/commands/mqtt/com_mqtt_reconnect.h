#pragma once
// Broker keep-alive command with only the common fields: "r", "tick", "user".

#include "core/json.h"
#include "protocol/command.h"

namespace mahal {

class COMM_MQTT_RECONNECT : public Command {
public:
    explicit COMM_MQTT_RECONNECT(std::optional<std::int64_t> r = std::nullopt,
                          std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick) {}
    // "r" and "tick" (null or missing: -1 and 0).
    static COMM_MQTT_RECONNECT fromJson(const Json& j) {
        json_read::requireObject(j, "COMM_MQTT_RECONNECT");
        return COMM_MQTT_RECONNECT(json_read::integer(j, "r", -1), json_read::integer(j, "tick", 0));
    }

    CommandTypes commandType() const override { return CommandTypes::COMM_MQTT_RECONNECT; }
};

}  // namespace mahal
