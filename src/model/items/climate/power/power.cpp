/*
 * Asks a board for its supply voltages, sends it new limits and stores what its reports say. The
 * setters leave high and low alone; here only a report changes them.
 */
#include "model/items/climate/power/power.h"

#include "protocol/telegrams/climate_telegrams.h"

namespace mahal {

void Power::sendRequestStatusCommand() const { sendTelegram(VOLTAGE_READ_REQUEST(id)); }

// The argument is a distance, not a voltage: voltFromLimit turns a limit of 250 into 30.
void Power::setHighVoltage(std::int64_t volt) const { sendTelegram(SET_HIGH_VOLTAGE(id, volt)); }

void Power::setLowVoltage(std::int64_t volt) const { sendTelegram(SET_LOW_VOLTAGE(id, volt)); }

void Power::applyReport(const Json& packet) {
    using namespace json_read;
    // Read only for its type: a wrong one stops the packet before any field changes.
    if (packet.contains("state")) requiredInteger(packet, "state");
    if (packet.contains("line")) line = requiredInteger(packet, "line");
    if (packet.contains("main")) main = requiredReal(packet, "main");
    if (packet.contains("backup")) backup = requiredReal(packet, "backup");
    if (packet.contains("battery")) requiredReal(packet, "battery");
    if (packet.contains("powerInUse")) powerInUse = requiredInteger(packet, "powerInUse");
    if (packet.contains("high")) high = requiredInteger(packet, "high");
    if (packet.contains("low")) low = requiredInteger(packet, "low");
}

}  // namespace mahal
