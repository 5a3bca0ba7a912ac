#pragma once
// Telegrams of pixel LED strips and stair lighting.

#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// State, brightness and colour (32-bit ARGB; the alpha channel is not sent).
class PIXEL_UPDATE_OUTPUT : public TelegramCommand {
public:
    PIXEL_UPDATE_OUTPUT(std::int64_t id, std::int64_t st, std::int64_t br, std::uint32_t color)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), st(st), br(br), color(color) {}
    Json toJson() const override;

    std::int64_t st;
    std::int64_t br;
    std::uint32_t color;
};

// The whole configuration of a strip; the trailing state keys ("st", "r",
// "g", "b", "br") carry the item's last reported state.
class PIXEL_CONFIG_OUTPUT : public TelegramCommand {
public:
    struct Values {
        std::int64_t sensorState = 0;
        std::int64_t stepDelay = 0;     // ms
        std::int64_t timeout = 0;       // ms
        std::int64_t deactiveTime = 0;  // ms
        std::int64_t onBr = 0;
        std::int64_t offBr = 0;
        std::uint32_t onColor = 0;   // ARGB
        std::uint32_t offColor = 0;  // ARGB
        QString defaultProgram;
        QString startProgram;
        QString endProgram;
        bool programMode = false;
        std::int64_t effect = 0;
        // the item's current state
        std::int64_t st = 0;
        std::uint32_t color = 0;  // ARGB; "r", "g", "b"
        std::int64_t br = 0;
    };
    PIXEL_CONFIG_OUTPUT(std::int64_t id, Values values)
        : TelegramCommand(id, TelegramCommandTypes::CONFIG_OUTPUT), values(std::move(values)) {}
    Json toJson() const override;

    Values values;
};

// Asks the strip's stored programs.
class GET_PIXEL_PROGRAMS : public TelegramCommand {
public:
    explicit GET_PIXEL_PROGRAMS(std::int64_t id)
        : TelegramCommand(id, TelegramCommandTypes::GET_PIXEL_PROGRAMS) {}
};

// Plays a stored program. "pId" comes before "com".
class PLAY_PIXEL_PROGRAMS : public TelegramCommand {
public:
    PLAY_PIXEL_PROGRAMS(std::int64_t id, QString pId)
        : TelegramCommand(id, TelegramCommandTypes::PLAY_PIXEL_PROGRAMS), pId(std::move(pId)) {}
    Json toJson() const override;

    QString pId;
};

// Deletes a stored program. "pId" comes before "com".
class DELETE_PIXEL_PROGRAM : public TelegramCommand {
public:
    DELETE_PIXEL_PROGRAM(std::int64_t id, QString pId)
        : TelegramCommand(id, TelegramCommandTypes::DELETE_PIXEL_PROGRAM), pId(std::move(pId)) {}
    Json toJson() const override;

    QString pId;
};

}  // namespace mahal
