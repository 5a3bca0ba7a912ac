/*
 * Writes the climate, range meter and voltage telegrams as JSON, each starting from idAndCom() and
 * adding its own keys. The air conditioner and THC constructors first lay the caller's optional
 * changes over the item's current values, so toJson() finds a complete set and needs no defaults.
 * Range limits pass through wholePart() on their way out.
 */
#include "protocol/telegrams/climate_telegrams.h"

#include "core/json.h"

#include <cmath>
#include <limits>

namespace mahal {

// Presence decides, not the value: a change holding only st 0, over a current speed of 3, gives
// com 2, st 0 and speed 3. The initialisers are positional and must follow the member order of
// Values.
AIR_CONDITIONER_UPDATE_OUTPUT::AIR_CONDITIONER_UPDATE_OUTPUT(std::int64_t id, const Values& current,
                                                             const Change& change)
    : TelegramCommand(id, RawCom{change.st ? 2 : 1}),
      values{change.st.value_or(current.st),
             change.mode.value_or(current.mode),
             change.speed.value_or(current.speed),
             change.minTemp.value_or(current.minTemp),
             change.maxTemp.value_or(current.maxTemp),
             change.autoMode.value_or(current.autoMode),
             change.valveMode.value_or(current.valveMode)} {}

// With an empty change this sends the current values unaltered under com 1.
AIR_CONDITIONER_UPDATE_OUTPUT::AIR_CONDITIONER_UPDATE_OUTPUT(std::int64_t id, const Values& current)
    : AIR_CONDITIONER_UPDATE_OUTPUT(id, current, Change{}) {}

Json AIR_CONDITIONER_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = values.st;
    j["mode"] = values.mode;
    j["speed"] = values.speed;
    j["minTemp"] = values.minTemp;
    j["maxTemp"] = values.maxTemp;
    j["auto"] = values.autoMode;
    j["valveMode"] = values.valveMode;
    return j;
}

// Unlike the air conditioner, a given st does not alter com here. A limit or tolerance of 0.0 that
// is given still replaces the current one.
THC_UPDATE_OUTPUT::THC_UPDATE_OUTPUT(std::int64_t id, const Values& current, const Change& change)
    : TelegramCommand(id, RawCom{1}),
      values{change.st.value_or(current.st), change.isEnable.value_or(current.isEnable),
             change.minValue.value_or(current.minValue), change.maxValue.value_or(current.maxValue),
             change.tolerance.value_or(current.tolerance)} {}

THC_UPDATE_OUTPUT::THC_UPDATE_OUTPUT(std::int64_t id, const Values& current)
    : THC_UPDATE_OUTPUT(id, current, Change{}) {}

Json THC_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = values.st;
    j["isEnable"] = values.isEnable;
    // Reals always travel with a decimal point, even when whole.
    j["minValue"] = values.minValue;
    j["maxValue"] = values.maxValue;
    j["tolerance"] = values.tolerance;
    return j;
}

Json WAC_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    j["speed"] = speed;
    j["pump"] = pump;
    return j;
}

Json WAC_UPDATE_OUTPUT_WITH_TIMER::toJson() const {
    Json j = idAndCom();
    j["status"] = status;
    j["nextStatus"] = nextStatus;
    j["timer"] = timer;
    return j;
}

namespace {
// Drops the fraction; NaN and infinities (which have no whole value) give 0,
// values beyond the 64-bit range the nearest end of it.
std::int64_t wholePart(double v) {
    // Must come before the clamps, which would turn an infinity into an end of the range, and
    // before the cast, which is undefined for NaN.
    if (!std::isfinite(v)) return 0;
    // The 64-bit maximum has no exact double and would round up to 2^63, which no longer fits.
    // Doubles just below that are 1024 apart, hence this value.
    constexpr double kMax = 9223372036854774784.0;  // largest double below 2^63
    if (v >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kMax) return std::numeric_limits<std::int64_t>::min();
    // Truncation goes toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(v));
}
}  // namespace

Json RANGE_METER_UPDATE_OPTIONS::toJson() const {
    Json j = idAndCom();
    // Only the sent copy is whole; the members keep their fractions.
    j["min"] = wholePart(min);
    j["max"] = wholePart(max);
    j["auto"] = autoMode;
    j["output"] = output;
    j["timeout"] = timeout;
    return j;
}

Json SET_HIGH_VOLTAGE::toJson() const {
    Json j = idAndCom();
    j["volt"] = volt;
    return j;
}

Json SET_LOW_VOLTAGE::toJson() const {
    Json j = idAndCom();
    j["volt"] = volt;
    return j;
}

}  // namespace mahal
