/*
 * Loads and saves a repeat rule, and maps the day rule between its enum and its stored number.
 * Loading rejects an unknown day rule but keeps any integer as mode. The start time changes unit
 * on the way: seconds in JSON, milliseconds in memory.
 */
#include "model/scenarios/repeat.h"

#include "core/json_lists.h"

#include <limits>

namespace mahal {

namespace {
// The largest count of seconds, 9223372036854775, that can be multiplied by 1000 without
// overflowing 64 bits.
constexpr std::int64_t kMaxStartSeconds = std::numeric_limits<std::int64_t>::max() / 1000;
}  // namespace

// The enumerators' positions are the file format (NoRepeat 0 to DateList 3), so reordering them
// would change the meaning of stored rules.
std::int64_t repeatTypeNumber(ScenarioRepeatType type) { return static_cast<std::int64_t>(type); }

QString toString(ScenarioRepeatType type) {
    switch (type) {
    case ScenarioRepeatType::NoRepeat: return QStringLiteral("ScenarioRepeatType.NoRepeat");
    case ScenarioRepeatType::Daily: return QStringLiteral("ScenarioRepeatType.Daily");
    case ScenarioRepeatType::WeekDays: return QStringLiteral("ScenarioRepeatType.WeekDays");
    case ScenarioRepeatType::DateList: return QStringLiteral("ScenarioRepeatType.DateList");
    }
    // Reached only by a value outside the enum, which gives an empty string.
    return {};
}

std::optional<ScenarioRepeatType> repeatTypeOf(std::int64_t number) {
    // DateList serves as the upper bound because it is the last enumerator; one added after it
    // would be refused until this check is moved.
    if (number < 0 || number > repeatTypeNumber(ScenarioRepeatType::DateList)) return std::nullopt;
    return static_cast<ScenarioRepeatType>(number);
}

Repeat Repeat::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "repeat");
    Repeat r;
    r.mode = requiredInteger(j, "mode");
    const std::int64_t type = requiredInteger(j, "repeatType");
    const auto dayRule = repeatTypeOf(type);
    if (!dayRule) typeError("repeatType", "a day rule (0 to 3)", j.at("repeatType"));
    r.repeatType = *dayRule;
    r.everySomeDays = requiredInteger(j, "everySomeDays");
    r.timeout = requiredInteger(j, "timeout");
    r.days = requiredInteger(j, "days");
    if (presence(j, "dateList") == Presence::Present) r.dateList = json_list::integers(j.at("dateList"), "dateList");
    r.from = integer(j, "from", 0);
    r.to = integer(j, "to", 0);
    r.interval = integer(j, "interval", 0);
    const std::int64_t seconds = requiredInteger(j, "startTime");
    // Checked before the multiplication below, since signed overflow is undefined. Times before
    // 1970 are allowed, with the same limit on the negative side.
    if (seconds > kMaxStartSeconds || seconds < -kMaxStartSeconds)
        typeError("startTime", "seconds that fit in milliseconds", j.at("startTime"));
    r.startTime = seconds * 1000;
    return r;
}

Json Repeat::toJson() const {
    Json j = Json::object();
    j["mode"] = mode;
    j["repeatType"] = repeatTypeNumber(repeatType);
    j["everySomeDays"] = everySomeDays;
    j["timeout"] = timeout;
    j["days"] = days;
    j["dateList"] = dateList;
    j["from"] = from;
    j["to"] = to;
    j["interval"] = interval;
    // Integer division drops any part of a second: 1500 ms is saved as 1 and comes back as 1000
    // ms.
    j["startTime"] = startTime / 1000;
    return j;
}

}  // namespace mahal
