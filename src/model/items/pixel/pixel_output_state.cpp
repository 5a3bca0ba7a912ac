/*
 * Moves output settings between board packets and telegrams. The readers copy only the keys a
 * packet carries, so a partial report leaves the other fields as they were. The telegram builder
 * fills whatever its caller omits from those same fields and changes none of them.
 */
#include "model/items/pixel/pixel_output_state.h"

namespace mahal {

void PixelOutputState::readOutputKeys(const Json& packet) {
    using json_read::requiredInteger;
    // Comes before st, so a packet with both keys ends with the value of st, not 0.
    if (packet.contains("reset")) st = 0;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    // The g key alone decides that a colour is present; r and b are then required too. Each is cut
    // to its low byte under a full alpha: 255, 128, 0 gives 0xFFFF8000.
    if (packet.contains("g")) {
        color = 0xFF000000u | std::uint32_t(requiredInteger(packet, "r") & 0xFF) << 16 |
                std::uint32_t(requiredInteger(packet, "g") & 0xFF) << 8 |
                std::uint32_t(requiredInteger(packet, "b") & 0xFF);
    }
    if (packet.contains("sensorState")) sensorState = requiredInteger(packet, "sensorState");
    if (packet.contains("br")) br = requiredInteger(packet, "br");
    if (packet.contains("on_br")) onBr = requiredInteger(packet, "on_br");
    if (packet.contains("off_br")) offBr = requiredInteger(packet, "off_br");
    if (packet.contains("deactiveTime")) deactiveTime = requiredInteger(packet, "deactiveTime");
    if (packet.contains("on_color")) onColor = std::uint32_t(requiredInteger(packet, "on_color"));
    if (packet.contains("off_color")) offColor = std::uint32_t(requiredInteger(packet, "off_color"));
    if (packet.contains("stepDelay")) stepDelay = requiredInteger(packet, "stepDelay");
    if (packet.contains("timeout")) timeout = requiredInteger(packet, "timeout");
}

void PixelOutputState::readEffectKeys(const Json& packet, int effects) {
    if (packet.contains("effect") && packet.at("effect").is_number_integer()) {
        const auto e = packet.at("effect").get<std::int64_t>();
        // Compared at 64 bits before the narrowing to int, so a huge number cannot wrap into the
        // range.
        if (e >= 0 && e < effects) effect = int(e);
    }
    if (packet.contains("effectsCount") && packet.at("effectsCount").is_number_integer())
        effectsCount = packet.at("effectsCount").get<std::int64_t>();
}

PIXEL_UPDATE_OUTPUT PixelOutputState::onOffTelegram(std::int64_t id, std::optional<std::int64_t> s,
                                                    std::optional<std::int64_t> b,
                                                    std::optional<std::uint32_t> c) const {
    // A brightness or colour wins even over an explicit s of 0.
    const std::int64_t state = (b || c) ? 1 : s.value_or(st);
    return PIXEL_UPDATE_OUTPUT(id, state, b.value_or(br), c.value_or(color));
}

}  // namespace mahal
