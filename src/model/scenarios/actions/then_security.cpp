/*
 * Converts the alarm panel action to and from JSON and maps its stored mode number to the enum.
 */
#include "model/scenarios/actions/then_security.h"

namespace mahal {

QString toString(SecurityThenMode mode) {
    switch (mode) {
    case SecurityThenMode::enable: return QStringLiteral("SecurityThenMode.enable");
    case SecurityThenMode::disable: return QStringLiteral("SecurityThenMode.disable");
    case SecurityThenMode::alarm: return QStringLiteral("SecurityThenMode.alarm");
    }
    return {};
}

std::optional<SecurityThenMode> securityThenModeOf(std::int64_t stored) {
    // The range check comes before the cast so only 1 to 3 become enumerators: 3 gives position 2,
    // alarm.
    if (stored < 1 || stored > 3) return std::nullopt;
    return SecurityThenMode(stored - 1);
}

void ThenSecurity::read(const Json& j) {
    id = json_read::requiredInteger(j, "id");
    readDelay(j);
    // Kept without a range check, so a stored 7 is written back as 7.
    mode = json_read::integer(j, "mode", 1);
}

Json ThenSecurity::toJson(const QString&) const {
    Json j = Json::object();
    j["id"] = id;
    j["mode"] = mode;
    j["type"] = type;
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
