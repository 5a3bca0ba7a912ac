/*
 * Sends the state, brightness and temperature of one light together, and takes them back from the
 * board's reports. The senders are const, so what they send shows in the fields only once a report
 * confirms it.
 */
#include "model/items/lighting/new_light/new_light.h"

#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

Json NewLight::getOnOffCommand(bool on) const { return NEWLIGHT_UPDATE_OUTPUT(id, on ? 1 : 0, br, temp).toJson(); }

void NewLight::sendOnOffCommand(std::optional<std::int64_t> brightness, std::optional<std::int64_t> temperature) const {
    // Brightness alone keeps the reported temperature: with temp 80, a call with 30 sends state 1,
    // brightness 30, temperature 80. The toggle below works from the last reported st_.
    if (brightness)
        sendTelegram(NEWLIGHT_UPDATE_OUTPUT(id, 1, *brightness, temperature.value_or(temp)));
    else
        sendTelegram(NEWLIGHT_UPDATE_OUTPUT(id, st_ == 0 ? 1 : 0, br, temp));
}

void NewLight::sendSetSensorCommand(const SensorChange& change) const {
    sendTelegram(SET_SENSOR(id, changedSensor(sensor, change, true).toJson()));
}

void NewLight::sendSetKey(std::int64_t key) const { sendTelegram(SET_KEY(id, key)); }

void NewLight::onClick(QObject*) { sendOnOffCommand(); }

void NewLight::onLongClick(QObject*) { fullStateRequest(); }

void NewLight::applyReport(const Json& packet) {
    using json_read::requiredInteger;
    // Each key is optional, and one that is absent leaves its field alone, so a report may carry
    // just what changed.
    if (packet.contains("st")) st_ = requiredInteger(packet, "st");
    if (packet.contains("br")) br = requiredInteger(packet, "br");
    if (packet.contains("keyId")) keyId = requiredInteger(packet, "keyId");
    if (packet.contains("temp")) temp = requiredInteger(packet, "temp");
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
}

}  // namespace mahal
