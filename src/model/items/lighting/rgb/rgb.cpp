/*
 * Drives an RGB output and mirrors its reports. Colours travel as packed 32-bit values: reports
 * bring separate channels, which are merged into the stored colour one by one. Output telegrams
 * are built from the item's fields, so a requested colour or mode is stored before the telegram is
 * made.
 */
#include "model/items/lighting/rgb/rgb.h"

#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"

#include <stdexcept>

namespace mahal {

namespace {

using json_read::requiredInteger;

// Replaces the 8 bits at shift with the low 8 bits of value and keeps the other channels, alpha
// included: 0xFFFFFFFF with shift 8 and value 0x20 gives 0xFFFF20FF.
std::uint32_t withChannel(std::uint32_t c, int shift, std::int64_t value) {
    return (c & ~(0xFFu << shift)) | std::uint32_t(value & 0xFF) << shift;
}

std::uint32_t colourOf(const Json& j) {
    json_read::requireObject(j, "colour");
    return opaqueRgb(requiredInteger(j, "r"), requiredInteger(j, "g"), requiredInteger(j, "b"));
}

}  // namespace

Json Rgb::getOnOffCommand(bool on) const {
    return RGB_UPDATE_OUTPUT(id, color, multiColor, on ? 1 : 0, colors.colorChangeTime.milliseconds, colors.count)
        .toJson();
}

void Rgb::sendOnOffCommand(const OutputChange& change) {
    if (change.color) color = *change.color;
    if (change.multiColor) multiColor = *change.multiColor;
    sendTelegram(RGB_UPDATE_OUTPUT(id, color, multiColor, change.st.value_or(st_),
                                   colors.colorChangeTime.milliseconds, colors.count));
}

void Rgb::sendColorSlot(int index, std::uint32_t c) const {
    sendTelegram(RGB_UPDATE_COLOR(id, index, c, colors.count));
}

void Rgb::sendSetSensorCommand(const SensorChange& change) const {
    sendTelegram(SET_SENSOR(id, changedSensor(sensor, change, false).toJson()));
}

void Rgb::sendSetKey(std::int64_t key) const { sendTelegram(SET_KEY(id, key)); }

// Only the state is given, so colour and mode stay. st_ is not flipped here; the next report does
// that.
void Rgb::onClick(QObject*) { sendOnOffCommand({.st = st_ == 0 ? 1 : 0}); }

void Rgb::applyReport(const Json& packet) {
    if (packet.contains("st")) st_ = requiredInteger(packet, "st");
    // Each channel is merged on its own, so a report with just "g" leaves red and blue as they
    // were.
    if (packet.contains("r")) color = withChannel(color, 16, requiredInteger(packet, "r"));
    if (packet.contains("g")) color = withChannel(color, 8, requiredInteger(packet, "g"));
    if (packet.contains("b")) color = withChannel(color, 0, requiredInteger(packet, "b"));
    applyKeyLink(packet);
    if (packet.contains("swt")) colors.colorChangeTime = Time::fromMilliseconds(requiredInteger(packet, "swt"));
    if (packet.contains("cn")) colors.count = requiredInteger(packet, "cn");
    if (packet.contains("colors")) {
        const Json& list = packet.at("colors");
        if (!list.is_array()) throw JsonTypeError("\"colors\" is no list");
        // A new list replaces all twelve slots: after a list of 3 colours, slots 3 to 11 are
        // opaque black.
        colors.colors = RgbColors::filled(kOpaqueBlack);
        std::size_t slot = 0;
        for (const Json& entry : list) {
            // The check stands before the write, so a thirteenth entry throws instead of writing
            // past the array. The first twelve are stored by then, and "mode" and "sen" are not
            // read.
            if (slot == RgbColors::kSlots) throw JsonTypeError("\"colors\" holds more than 12 colours");
            colors.colors[slot++] = colourOf(entry);
        }
    }
    if (packet.contains("mode")) {
        // Only 1 and 2 change the mode; any other integer keeps the current one.
        const auto mode = requiredInteger(packet, "mode");
        if (mode == 2) multiColor = true;
        if (mode == 1) multiColor = false;
    }
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
}

}  // namespace mahal
