#pragma once
// Telegrams of universal IR and RF remotes.

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

#include <QStringList>

namespace mahal {

// Asks the state of one remote definition.
class UR_STATE_REQUEST : public TelegramCommand {
public:
    UR_STATE_REQUEST(std::int64_t id, std::int64_t remoteId)
        : TelegramCommand(id, TelegramCommandTypes::UR_STATE_REQUEST), remoteId(remoteId) {}
    Json toJson() const override;

    std::int64_t remoteId;
};

// Starts (enable true) or stops learning. type is the remote type's index
// plus 1, as the caller computes it.
class SET_LEARN : public TelegramCommand {
public:
    SET_LEARN(std::int64_t id, std::int64_t type, bool enable, bool deepLearn, std::int64_t code = 0)
        : TelegramCommand(id, TelegramCommandTypes::SET_LEARN), type(type), code(code),
          enable(enable), deepLearn(deepLearn) {}
    Json toJson() const override;

    std::int64_t type;
    std::int64_t code;
    bool enable;
    bool deepLearn;
};

// Sends a key code: "id", "com", then every entry of the code map in its
// order (for a raw code "freq", "data", "isRaw"). An entry named "id" or "com"
// replaces the value written first, in its place. The number comes from the
// value passed: SEND_IR_KEY_CODE_TEST 3, _COMMAND 5, _STORE 6.
class SEND_IR_KEY_CODE : public TelegramCommand {
public:
    SEND_IR_KEY_CODE(std::int64_t id, Json code, TelegramCommandTypes type)
        : TelegramCommand(id, type), code(std::move(code)) {}
    Json toJson() const override;

    Json code;  // a JSON object; anything else adds nothing
};

// The ids of the building's remote definitions that belong to this item.
class SEND_REMOTES_LIST : public TelegramCommand {
public:
    SEND_REMOTES_LIST(std::int64_t id, QStringList remotes)
        : TelegramCommand(id, TelegramCommandTypes::SEND_REMOTES_LIST), remotes(std::move(remotes)) {}
    Json toJson() const override;

    QStringList remotes;
};

}  // namespace mahal
