/*
 * Sends the switch's settings and takes its reported state. Sending leaves the fields as they are;
 * applyReport is what updates them.
 */
#include "model/items/climate/ats/ats.h"

#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// With the default values, a change of st to 1 alone gives st 1, standbyTimeout 600000 and
// startCount 10.
Json ATS::command(const Change& c) const {
    Json j = Json::object();
    j["id"] = id;
    j["com"] = 2;
    j["st"] = c.st.value_or(st);
    j["standbyTimeout"] = c.standbyTimeout.value_or(standbyTimeout);
    j["startCount"] = c.startCount.value_or(startCount);
    return j;
}

void ATS::sendATSCommand(const Change& change) const { sendTelegram(command(change)); }

void ATS::onClick(QObject*) { fullStateRequest(); }

void ATS::onLongClick(QObject*) { fullStateRequest(); }

void ATS::applyReport(const Json& packet) {
    using namespace json_read;
    // Comes before "st", so a packet with both ends at the reported state.
    if (packet.contains("reset")) st = kOff;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("standbyTimeout")) standbyTimeout = requiredInteger(packet, "standbyTimeout");
    if (packet.contains("startCount")) startCount = requiredInteger(packet, "startCount");
}

}  // namespace mahal
