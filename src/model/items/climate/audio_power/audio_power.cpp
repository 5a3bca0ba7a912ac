/*
 * Toggles the output by telegram; st_ changes only when a report arrives, not on sending.
 */
#include "model/items/climate/audio_power/audio_power.h"

#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

void AudioPower::sendOnOffCommand() const { sendTelegram(SWC_UPDATE_OUTPUT(id, st_ == 1 ? 0 : 1)); }

void AudioPower::onClick(QObject*) { sendOnOffCommand(); }

void AudioPower::applyReport(const Json& packet) {
    // Applied first, so an "st" in the same packet wins.
    if (packet.contains("reset")) st_ = 0;
    if (packet.contains("st")) st_ = json_read::requiredInteger(packet, "st");
}

}  // namespace mahal
