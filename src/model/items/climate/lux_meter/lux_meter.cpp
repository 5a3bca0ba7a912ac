/*
 * Sends a calibration offset to the board and keeps the lux and offset it reports. Sending does
 * not touch offset; a report has to bring the new one.
 */
#include "model/items/climate/lux_meter/lux_meter.h"

namespace mahal {

Json LuxMeter::calibrationCommand(std::int64_t value) const {
    Json j = Json::object();
    j["id"] = id;
    j["com"] = 1;
    j["offset"] = value;
    return j;
}

void LuxMeter::sendCalibration(std::int64_t value) const { sendTelegram(calibrationCommand(value)); }

void LuxMeter::applyReport(const Json& packet) {
    // Each key is checked alone, so a bad "lux" keeps its old value and "offset" is still read.
    if (auto it = packet.find("lux"); it != packet.end() && it->is_number_integer()) lux = it->get<std::int64_t>();
    if (auto it = packet.find("offset"); it != packet.end() && it->is_number_integer())
        offset = it->get<std::int64_t>();
}

}  // namespace mahal
