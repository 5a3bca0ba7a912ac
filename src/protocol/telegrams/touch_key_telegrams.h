#pragma once
// Telegrams of touch keys.

#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// The key's options; config names the option being changed. Colours are
// 32-bit ARGB values, each written as {"r", "g", "b"}.
class TOUCH_KEY_UPDATE_OPTIONS : public TelegramCommand {
public:
    struct Values {
        std::int64_t config = 0;
        std::int64_t lockTimeout = 0;  // ms
        std::uint32_t onColor = 0;
        std::uint32_t offColor = 0;
        std::uint32_t logoColor = 0;
        std::int64_t keyBrightness = 0;
        std::int64_t logoBrightness = 0;
        bool all = false;
    };
    TOUCH_KEY_UPDATE_OPTIONS(std::int64_t id, const Values& values)
        : TelegramCommand(id, TelegramCommandTypes::TOUCH_KEY_UPDATE_OPTIONS), values(values) {}
    Json toJson() const override;

    Values values;
};

// The scenario a key runs on a short press.
class TOUCH_KEY_UPDATE_SCENE : public TelegramCommand {
public:
    TOUCH_KEY_UPDATE_SCENE(std::int64_t id, std::int64_t key, std::int64_t scene)
        : TelegramCommand(id, TelegramCommandTypes::TOUCH_KEY_UPDATE_SCENE), key(key), scene(scene) {}
    Json toJson() const override;

    std::int64_t key, scene;
};

// The scenario a key runs on a long press.
class TOUCH_KEY_UPDATE_LONG_SCENE : public TelegramCommand {
public:
    TOUCH_KEY_UPDATE_LONG_SCENE(std::int64_t id, std::int64_t key, std::int64_t scene)
        : TelegramCommand(id, TelegramCommandTypes::TOUCH_KEY_UPDATE_LONG_SCENE), key(key),
          scene(scene) {}
    Json toJson() const override;

    std::int64_t key, scene;
};

}  // namespace mahal
