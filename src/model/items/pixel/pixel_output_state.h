#pragma once
// The state and smart-control settings of one pixel output on a board, as
// the board reports them: shared by the pixel strip and the stair lighting,
// which drive the same output telegrams.
//
// The readers take the keys in the board's order and throw JsonTypeError at
// the first state key of the wrong type, so a guarded report stops there;
// the item decides what it reads between them.

#include "core/json.h"
#include "protocol/telegrams/pixel_telegrams.h"

#include <cstdint>
#include <optional>

namespace mahal {

struct PixelOutputState {
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr std::uint32_t kBlack = 0xFF000000u;

    std::int64_t st = 0;
    std::int64_t br = 100;
    std::uint32_t color = kWhite;
    std::int64_t sensorState = 0;
    std::int64_t onBr = 100;
    std::int64_t offBr = 0;
    std::int64_t deactiveTime = 0;  // ms
    std::uint32_t onColor = kWhite;
    std::uint32_t offColor = kBlack;
    std::int64_t stepDelay = 5;    // ms
    std::int64_t timeout = 10000;  // ms
    int effect = 0;                // position 0..effects-1
    std::int64_t effectsCount = 0;

    // "reset", "st", "r"/"g"/"b", "sensorState", "br", "on_br", "off_br",
    // "deactiveTime", "on_color", "off_color", "stepDelay", "timeout".
    void readOutputKeys(const Json& packet);
    // "effect" (kept only inside 0..effects-1) and "effectsCount"; a value of
    // another type is skipped on its own.
    void readEffectKeys(const Json& packet, int effects);

    // PIXEL_UPDATE_OUTPUT; a given brightness or colour switches on.
    PIXEL_UPDATE_OUTPUT onOffTelegram(std::int64_t id, std::optional<std::int64_t> st,
                                      std::optional<std::int64_t> br, std::optional<std::uint32_t> color) const;

    // PIXEL_CONFIG_OUTPUT's values from a change (any struct with the
    // optional settings and effect); the values not given keep the output's,
    // the current state goes along. Programs are left to the caller.
    template <class Change>
    PIXEL_CONFIG_OUTPUT::Values configValues(const Change& c) const {
        PIXEL_CONFIG_OUTPUT::Values v;
        v.sensorState = c.sensorState.value_or(sensorState);
        v.stepDelay = c.stepDelay.value_or(stepDelay);
        v.timeout = c.timeout.value_or(timeout);
        v.deactiveTime = c.deactive.value_or(deactiveTime);
        v.onBr = c.onBr.value_or(onBr);
        v.offBr = c.offBr.value_or(offBr);
        v.onColor = c.onColor.value_or(onColor);
        v.offColor = c.offColor.value_or(offColor);
        v.effect = c.effect.value_or(effect);
        v.st = st;
        v.color = color;
        v.br = br;
        return v;
    }
};

}  // namespace mahal
