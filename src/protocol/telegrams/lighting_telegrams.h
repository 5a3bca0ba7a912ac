#pragma once
// Telegrams of the switching and lighting outputs: switches, dimmers, lights,
// RGB lights, curtains and outlets.

#include "protocol/telegrams/telegram_command.h"

#include <optional>

namespace mahal {

// Switches, fans, audio power: "st" 1 on, 0 off.
class SWC_UPDATE_OUTPUT : public TelegramCommand {
public:
    SWC_UPDATE_OUTPUT(std::int64_t id, std::int64_t st)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), st(st) {}
    Json toJson() const override;

    std::int64_t st;
};

// Dimmers: state and brightness.
class DC_UPDATE_OUTPUT : public TelegramCommand {
public:
    DC_UPDATE_OUTPUT(std::int64_t id, std::int64_t st, std::int64_t br)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), st(st), br(br) {}
    Json toJson() const override;

    std::int64_t st;
    std::int64_t br;
};

// Lights: state, brightness and colour temperature.
class NEWLIGHT_UPDATE_OUTPUT : public TelegramCommand {
public:
    NEWLIGHT_UPDATE_OUTPUT(std::int64_t id, std::int64_t st, std::int64_t br, std::int64_t temp)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), st(st), br(br), temp(temp) {}
    Json toJson() const override;

    std::int64_t st;
    std::int64_t br;
    std::int64_t temp;
};

// RGB lights: the colour (32-bit ARGB), single or multi-colour mode, the state,
// the colour change time in milliseconds and the number of colours.
class RGB_UPDATE_OUTPUT : public TelegramCommand {
public:
    RGB_UPDATE_OUTPUT(std::int64_t id, std::uint32_t color, bool multiColor, std::int64_t st,
                      std::int64_t swt, std::int64_t cn = 1)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT),
          color(color), multiColor(multiColor), st(st), swt(swt), cn(cn) {}
    Json toJson() const override;

    std::uint32_t color;
    bool multiColor;  // "mode" 2, else 1
    std::int64_t st;
    std::int64_t swt;
    std::int64_t cn;
};

// RGB lights: one slot of the colour sequence.
class RGB_UPDATE_COLOR : public TelegramCommand {
public:
    RGB_UPDATE_COLOR(std::int64_t id, std::int64_t index, std::uint32_t color, std::int64_t cn)
        : TelegramCommand(id, TelegramCommandTypes::RGB_UPDATE_COLOR), index(index), color(color),
          cn(cn) {}
    Json toJson() const override;

    std::int64_t index;
    std::uint32_t color;
    std::int64_t cn;
};

// Curtains: 1, 2 or 3 from the curtain's three buttons.
class DOOR_UPDATE_OUTPUT : public TelegramCommand {
public:
    DOOR_UPDATE_OUTPUT(std::int64_t id, std::int64_t state)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), state(state) {}
    Json toJson() const override;

    std::int64_t state;
};

// Outlets. "com" is 2 for a plain update, 3 when a protection value is given,
// 10 when a delay is given (the delay wins). The outlet stores the given
// protection and delay on itself; the telegram carries the values after that.
class OUTLET_UPDATE_OUTPUT : public TelegramCommand {
public:
    struct Values {  // the outlet's current ones
        std::int64_t st = 0;
        std::int64_t delay = 0;
        std::int64_t protection = 0;
    };
    struct Change {  // what the caller gives
        std::optional<std::int64_t> state{};
        std::optional<std::int64_t> protection{};
        std::optional<std::int64_t> delay{};
    };
    OUTLET_UPDATE_OUTPUT(std::int64_t id, const Values& current, const Change& change);
    OUTLET_UPDATE_OUTPUT(std::int64_t id, const Values& current);
    Json toJson() const override;

    std::int64_t st;
    std::int64_t delay;
    std::int64_t protection;  // "protected"
};

}  // namespace mahal
