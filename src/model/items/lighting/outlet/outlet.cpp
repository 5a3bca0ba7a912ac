/*
 * Sends an outlet's changes and reads its reports. Protection and delay are stored before sending,
 * while st waits for the board.
 */
#include "model/items/lighting/outlet/outlet.h"

#include "protocol/telegrams/lighting_telegrams.h"

namespace mahal {

void Outlet::sendOnOffCommand(const Change& change) {
    if (change.protection) protection = *change.protection;
    if (change.delay) delay = *change.delay;
    // The first group holds the item's values after the change, the second only what the caller
    // asked for.
    sendTelegram(OUTLET_UPDATE_OUTPUT(id, {.st = st, .delay = delay, .protection = protection},
                                      {.state = change.state, .protection = change.protection, .delay = change.delay}));
}

void Outlet::onClick(QObject*) { fullStateRequest(); }

void Outlet::onLongClick(QObject*) { fullStateRequest(); }

void Outlet::applyReport(const Json& packet) {
    using json_read::requiredInteger;
    // "reset" must come before "st": a packet with both and "st" 1 ends at 1, not 0.
    if (packet.contains("reset")) st = 0;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("delay")) delay = requiredInteger(packet, "delay");
    if (packet.contains("volt")) volt = requiredInteger(packet, "volt");
    if (packet.contains("protected")) protection = requiredInteger(packet, "protected");
}

}  // namespace mahal
