#pragma once
// A program's repeat rule: how often within a day it may run (mode) and on
// which days (the day rule, ScenarioRepeatType). Units: timeout and interval
// in seconds; startTime in milliseconds here and in seconds in the file.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

// The day rule, in the order the repeat dialog offers it; each carries the
// integer stored as "repeatType".
enum class ScenarioRepeatType { NoRepeat, Daily, WeekDays, DateList };

std::int64_t repeatTypeNumber(ScenarioRepeatType type);
// "ScenarioRepeatType.NoRepeat", ...
QString toString(ScenarioRepeatType type);
// None when no day rule has that number.
std::optional<ScenarioRepeatType> repeatTypeOf(std::int64_t number);

class Repeat {
public:
    // Repetition within a day.
    static constexpr std::int64_t kOncePerDay = 0;
    static constexpr std::int64_t kAfterTimeout = 1;
    static constexpr std::int64_t kEveryTime = 2;
    static constexpr std::int64_t kEveryInterval = 3;

    // "mode", "repeatType" (a known day rule), "everySomeDays", "timeout",
    // "days" and "startTime" are required integers; "dateList" missing or
    // null gives an empty list (entries integers); "from", "to" and
    // "interval" missing or null give 0. Throws JsonTypeError.
    static Repeat fromJson(const Json& j);
    // "mode", "repeatType", "everySomeDays", "timeout", "days", "dateList",
    // "from", "to", "interval", "startTime" (whole seconds).
    Json toJson() const;

    std::int64_t mode = kOncePerDay;
    std::int64_t timeout = 0;   // seconds since the last run (mode 1)
    std::int64_t from = 0;      // carried through the file
    std::int64_t to = 0;        // carried through the file
    std::int64_t interval = 0;  // seconds between runs (mode 3)
    std::int64_t days = 0;      // bit 0 Sunday ... bit 6 Saturday
    ScenarioRepeatType repeatType = ScenarioRepeatType::NoRepeat;
    std::vector<std::int64_t> dateList;  // days of the year (1 = 1 January)
    std::int64_t everySomeDays = 1;
    std::int64_t startTime = 0;  // ms since 1970 UTC; 0: none chosen

    bool operator==(const Repeat&) const = default;
};

}  // namespace mahal
