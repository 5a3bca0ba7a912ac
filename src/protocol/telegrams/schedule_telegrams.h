#pragma once
// Telegrams of the schedules kept by switch outputs.

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// Asks one stored schedule by name. "name" comes before "com".
class ITEM_SCHEDULE : public TelegramCommand {
public:
    ITEM_SCHEDULE(std::int64_t id, QString name)
        : TelegramCommand(id, TelegramCommandTypes::ITEM_SCHEDULE), name(std::move(name)) {}
    Json toJson() const override;

    QString name;
};

// Stores a schedule. first and next are the two switching points as the
// schedule program writes itself; next is always sent.
class ITEM_SAVE_SCHEDULE : public TelegramCommand {
public:
    struct Values {
        QString name;
        bool isOn = false;
        Json first = Json::object();
        Json next = Json::object();
        std::int64_t days = 0;
        bool hasNext = false;
    };
    ITEM_SAVE_SCHEDULE(std::int64_t id, Values schedule)
        : TelegramCommand(id, TelegramCommandTypes::ITEM_SAVE_SCHEDULE),
          schedule(std::move(schedule)) {}
    Json toJson() const override;

    Values schedule;
};

// Deletes a stored schedule by name. "name" comes before "com".
class ITEM_DELETE_SCHEDULE : public TelegramCommand {
public:
    ITEM_DELETE_SCHEDULE(std::int64_t id, QString name)
        : TelegramCommand(id, TelegramCommandTypes::ITEM_DELETE_SCHEDULE), name(std::move(name)) {}
    Json toJson() const override;

    QString name;
};

// Asks the list of all stored schedules.
class ITEM_SCHEDULE_GET_ALL : public TelegramCommand {
public:
    explicit ITEM_SCHEDULE_GET_ALL(std::int64_t id)
        : TelegramCommand(id, TelegramCommandTypes::ITEM_SCHEDULE_GET_ALL) {}
};

}  // namespace mahal
