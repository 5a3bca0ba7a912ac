/*
 * Sends the state the door should go to and merges the board's reports into the item. Sending
 * leaves st unchanged; only applyReport() moves it here.
 */
#include "model/items/climate/door/door.h"

#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

void Door::sendState(std::int64_t state) const { sendTelegram(DOOR_UPDATE_OUTPUT(id, state)); }

void Door::onClick(QObject*) { fullStateRequest(); }

std::optional<Json> Door::generateOptions() {
    Json o = Json::object();
    o["open"] = option("open");
    o["stop"] = option("stop");
    o["close"] = on;
    o["timer"] = option("timer");
    return o;
}

void Door::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("reset")) st = kClose;
    // Read after "reset", so a packet carrying both ends on the reported state.
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    applyKeyLink(packet);
    if (packet.contains("hasSchedule")) hasSchedule = requiredBoolean(packet, "hasSchedule");
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
}

}  // namespace mahal
