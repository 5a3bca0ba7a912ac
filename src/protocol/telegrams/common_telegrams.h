#pragma once
// Telegrams every kind of item, or most switching kinds, send.

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// Asks the item's full state (any item; the security panel too).
class FULL_STATE_REQUEST : public TelegramCommand {
public:
    explicit FULL_STATE_REQUEST(std::int64_t id)
        : TelegramCommand(id, TelegramCommandTypes::FULL_STATE_REQUEST) {}
};

// Binds a key to the output (dimmers, lights, RGB lights, switches, fans).
class SET_KEY : public TelegramCommand {
public:
    SET_KEY(std::int64_t id, std::int64_t keyId)
        : TelegramCommand(id, TelegramCommandTypes::SET_KEY), keyId(keyId) {}
    Json toJson() const override;

    std::int64_t keyId;
};

// The item's presence-sensor settings, as its family's sensor record writes
// itself.
class SET_SENSOR : public TelegramCommand {
public:
    SET_SENSOR(std::int64_t id, Json sen)
        : TelegramCommand(id, TelegramCommandTypes::SET_SENSOR), sen(std::move(sen)) {}
    Json toJson() const override;

    Json sen;
};

}  // namespace mahal
