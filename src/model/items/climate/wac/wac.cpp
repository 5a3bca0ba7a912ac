/*
 * Sends the cooler's switching telegrams, reads its reports, and builds the options of its key.
 */
#include "model/items/climate/wac/wac.h"

#include "model/items/climate/wac/cooler_key.h"
#include "protocol/telegrams/climate_telegrams.h"

namespace mahal {

void Wac::sendOnOffCommand(const Change& change) {
    // Fields not given go out with their current value: with st 1 and pump 1, a change of speed to
    // 1 sends 1, 1, 1.
    if (change.pump) pump = *change.pump;
    if (change.speed) speed = *change.speed;
    if (change.st) st = *change.st;
    sendTelegram(WAC_UPDATE_OUTPUT(id, st, speed, pump));
}

void Wac::updateWithTimerCommand(std::int64_t nextStatus) const {
    sendTelegram(WAC_UPDATE_OUTPUT_WITH_TIMER(id, kTimedStart, nextStatus, kTimedStartMs));
}

void Wac::onClick(QObject*) { fullStateRequest(); }

void Wac::applyReport(const Json& packet) {
    using namespace json_read;
    // Handled before "st", so a packet carrying both ends with the reported state.
    if (packet.contains("reset")) st = 0;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("pump")) pump = requiredInteger(packet, "pump");
    if (packet.contains("speed")) speed = requiredInteger(packet, "speed");
    // Read for its type check alone; a throw here skips the key link.
    if (packet.contains("timer")) requiredInteger(packet, "timer");
    applyKeyLink(packet);
}

std::optional<Json> CoolerKey::generateOptions() {
    if (!options || !options->is_object()) return Json::object();
    Json o = Json::object();
    o["id"] = option("key_item_id");
    return o;
}

}  // namespace mahal
