/*
 * Turns taps and dialog choices into telegrams for one dimmable output, and stores the board's
 * reports in the item. The senders only read st_, br and sensor, so a second tap before the next
 * report sends the same state again.
 */
#include "model/items/lighting/dimmer/dimmer.h"

#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"

#include <algorithm>

namespace mahal {

// A brightness of 0 is replaced by 50 for off as well: with br 0, off carries state 0 and
// brightness 50.
Json Dimmer::getOnOffCommand(bool on) const { return DC_UPDATE_OUTPUT(id, on ? 1 : 0, br == 0 ? 50 : br).toJson(); }

void Dimmer::sendOnOffCommand(std::optional<std::int64_t> brightness) const {
    if (brightness)
        sendTelegram(DC_UPDATE_OUTPUT(id, 1, *brightness));
    else
        sendTelegram(DC_UPDATE_OUTPUT(id, st_ == 0 ? 1 : 0, br));
}

void Dimmer::sendSetSensorCommand(const SensorChange& change) const {
    sendTelegram(SET_SENSOR(id, changedSensor(sensor, change, true).toJson()));
}

void Dimmer::sendSetKey(std::int64_t key) const { sendTelegram(SET_KEY(id, key)); }

void Dimmer::onClick(QObject*) { sendOnOffCommand(); }

void Dimmer::onLongClick(QObject*) { fullStateRequest(); }

void Dimmer::applyReport(const Json& packet) {
    using json_read::requiredInteger;
    if (packet.contains("st")) st_ = requiredInteger(packet, "st");
    // The cut comes after the type check: a reported 130 is stored as 100.
    if (packet.contains("br")) br = std::min<std::int64_t>(requiredInteger(packet, "br"), 100);
    applyKeyLink(packet);
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
}

}  // namespace mahal
