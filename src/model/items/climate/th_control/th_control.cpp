/*
 * Keeps a controller's settings and measured value in step with reports and derives its status
 * colour from them. The constructor reads the quantity and the "both" flag from the options;
 * applyReport then updates the fields and ends with setStatusColor. sendUpdateCommand passes the
 * current setting and the change side by side and alters no field.
 */
#include "model/items/climate/th_control/th_control.h"

#include "core/json.h"
#include "protocol/telegrams/climate_telegrams.h"

namespace mahal {

THControl::THControl(const Item& item) : DeviceItem(item, Reports::Guarded) {
    if (!options || !options->is_object()) return;
    if (options->contains("is_humidity")) isHumidity = option("is_humidity") == Json(1);
    if (options->contains("type")) isBoth = option("type") == Json("both");
}

void THControl::sendUpdateCommand(const Change& change) const {
    const THC_UPDATE_OUTPUT::Values current{st, isEnable, minValue, maxValue, tolerance};
    sendTelegram(THC_UPDATE_OUTPUT(id, current,
                                   {.st = change.st, .isEnable = change.isEnable, .minValue = change.minValue,
                                    .maxValue = change.maxValue, .tolerance = change.tolerance}));
}

void THControl::setStatusColor() {
    if (isEnable != 1) {
        statusColor = Status::Grey;
        return;
    }
    // A "both" controller outside its limits matches neither kind below and ends up yellow or red.
    if (isBoth && minValue <= env && env <= maxValue) {
        statusColor = Status::Green;
        return;
    }
    // A controller without options has no kind: it is never on target, and
    // its value is still coloured and redrawn.
    const Json type = option("type");
    // With maxValue 27, a reducer at 26 is green; at 28 it is yellow while st is 1 and red
    // otherwise.
    if ((type == Json("reducer") && env <= maxValue) || (type == Json("increaser") && env >= maxValue)) {
        statusColor = Status::Green;
        return;
    }
    statusColor = st == 1 ? Status::Yellow : Status::Red;
}

void THControl::onClick(QObject*) { fullStateRequest(); }

void THControl::applyReport(const Json& packet) {
    using namespace json_read;
    // Handled before "st", so a packet with both ends with the reported "st".
    if (packet.contains("reset")) st = 0;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("isEnable")) isEnable = requiredInteger(packet, "isEnable");
    if (packet.contains("tolerance")) tolerance = requiredReal(packet, "tolerance");
    if (packet.contains("minValue")) minValue = requiredReal(packet, "minValue");
    if (packet.contains("maxValue")) maxValue = requiredReal(packet, "maxValue");
    if (packet.contains("env")) env = requiredReal(packet, "env");
    // Must come last, as the colour depends on the fields above; a packet dropped midway keeps the
    // old colour.
    setStatusColor();
}

}  // namespace mahal
