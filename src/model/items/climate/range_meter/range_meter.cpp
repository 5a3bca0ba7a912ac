/*
 * Sends a range meter's settings as one telegram and copies reported values into the item. Each
 * key is optional in a report, and an absent one leaves its field as it was.
 */
#include "model/items/climate/range_meter/range_meter.h"

#include "protocol/telegrams/climate_telegrams.h"

namespace mahal {

void RangeMeter::sendOptionsCommand(bool autoValue, bool outputValue, std::int64_t timeoutValue, double minValue,
                                    double maxValue) const {
    // The telegram takes the limits before the switches, unlike this method's own parameters.
    sendTelegram(RANGE_METER_UPDATE_OPTIONS(id, minValue, maxValue, autoValue, outputValue, timeoutValue));
}

void RangeMeter::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("distance")) distance = requiredInteger(packet, "distance");
    if (packet.contains("max")) max = requiredInteger(packet, "max");
    if (packet.contains("min")) min = requiredInteger(packet, "min");
    if (packet.contains("output")) output = requiredBoolean(packet, "output");
    if (packet.contains("timeout")) timeout = requiredInteger(packet, "timeout");
    // Read last, so a wrong type under an earlier key leaves autoMode unchanged.
    if (auto it = packet.find("auto"); it != packet.end()) {
        if (it->is_null())
            autoMode = false;
        else if (it->is_boolean())
            autoMode = it->get<bool>();
    }
}

}  // namespace mahal
