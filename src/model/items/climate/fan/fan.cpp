/*
 * Switches the fan, sets its key and sensor links, and takes over the board's reports. A tap sends
 * the opposite of st_ without changing it, so a second tap before the next report sends the same
 * value again.
 */
#include "model/items/climate/fan/fan.h"

#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

Json Fan::getOnOffCommand(bool on) const { return SWC_UPDATE_OUTPUT(id, on ? 1 : 0).toJson(); }

// Any st_ other than 1 counts as off and sends 1.
void Fan::sendOnOffCommand() const { sendTelegram(SWC_UPDATE_OUTPUT(id, st_ == 1 ? 0 : 1)); }

void Fan::setKeyCommand(std::int64_t key) const { sendTelegram(SET_KEY(id, key)); }

void Fan::sendSetSensorCommand(const SensorChange& change) const {
    sendTelegram(SET_SENSOR(id, changedSensor(sensor, change, true).toJson()));
}

void Fan::onClick(QObject*) { sendOnOffCommand(); }

void Fan::onLongClick(QObject*) { fullStateRequest(); }

void Fan::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("reset")) st_ = 0;
    // Read after "reset", so an explicit state wins over it.
    if (packet.contains("st")) st_ = requiredInteger(packet, "st");
    applyKeyLink(packet);
    if (packet.contains("hasSchedule")) hasSchedule = requiredBoolean(packet, "hasSchedule");
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
}

}  // namespace mahal
