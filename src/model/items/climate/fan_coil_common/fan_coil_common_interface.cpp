/*
 * Combines the unit's present values with a partial change into one telegram, and reads reports
 * back into the same fields. A tap goes through toggle() to sendUpdateCommand(), which alters
 * nothing here; applyReport() later brings the new values, key by key.
 */
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"

#include "core/json.h"
#include "model/model_error.h"
#include "protocol/telegrams/climate_telegrams.h"

namespace mahal {

void FanCoilCommonInterface::sendUpdateCommand(const Change& change) const {
    // Filled by position, so the order here must match the fields of Values.
    const AIR_CONDITIONER_UPDATE_OUTPUT::Values current{st, mode, speed, minTemp, maxTemp, autoMode, valveMode};
    sendTelegram(AIR_CONDITIONER_UPDATE_OUTPUT(
        id, current,
        {.st = change.st, .mode = change.mode, .speed = change.speed, .minTemp = change.minTemp,
         .maxTemp = change.maxTemp, .autoMode = change.autoMode, .valveMode = change.valveMode}));
}

// Any state other than 0 counts as on, so st 2 sends 0.
void FanCoilCommonInterface::toggle() const { sendUpdateCommand({.st = st == 0 ? 1 : 0}); }

void FanCoilCommonInterface::onClick(QObject*) { toggle(); }

void FanCoilCommonInterface::onLongClick(QObject*) { fullStateRequest(); }

// Keys are read in a fixed order, and those before a bad one stay applied.
void FanCoilCommonInterface::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("mode")) mode = requiredInteger(packet, "mode");
    if (packet.contains("speed")) speed = requiredInteger(packet, "speed");
    if (packet.contains("maxSpeed")) maxSpeed = requiredInteger(packet, "maxSpeed");
    if (packet.contains("auto")) autoMode = requiredInteger(packet, "auto");
    // The result is dropped on purpose; the call is there for its type check, and a failure leaves
    // the keys below unread.
    if (packet.contains("isValid")) requiredBoolean(packet, "isValid");
    if (const auto it = packet.find("valveMode"); it != packet.end() && it->is_number_integer())
        valveMode = it->get<std::int64_t>();
    // Boards write a whole temperature without a decimal point; any number
    // is a temperature.
    if (packet.contains("env")) env = requiredReal(packet, "env");
    if (packet.contains("temp")) requiredReal(packet, "temp");
    if (packet.contains("minTemp")) {
        const auto v = requiredInteger(packet, "minTemp");
        // A reported 0 becomes 16, while 18 stays 18; "maxTemp" does the same with 32.
        minTemp = v == 0 ? 16 : v;
    }
    if (packet.contains("maxTemp")) {
        const auto v = requiredInteger(packet, "maxTemp");
        maxTemp = v == 0 ? 32 : v;
    }
}

AirConditioner::AirConditioner(const Item& item) : FanCoilCommonInterface(item) {
    const Json min = option("min_speed");
    if (min.is_null()) return;
    // A real number is refused too, even a whole one such as 2.0.
    if (!min.is_number_integer())
        throw ModelError("air conditioner " + std::to_string(id) + ": \"min_speed\" is not an integer");
    minSpeed = min.get<std::int64_t>();
}

}  // namespace mahal
