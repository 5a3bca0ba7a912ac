#pragma once
// The sentences a program's screens show of its repeat rule and its
// actions' delays, in the current language.
#include "model/scenarios/repeat.h"

#include <QString>

#include <cstdint>

namespace mahal {

// How often the program may run within a day, by the rule's mode.
QString repeatInDayString(const Repeat& repeat);
// The day rule as a sentence: no repeat, daily or every n days, or the
// listed dates (days of the current year on the program's clock, written in
// the Persian calendar with the Persian month names). Empty for week days,
// which are shown as a row of day toggles.
QString repeatDayRuleString(const Repeat& repeat);
// A day of the current year (1 = 1 January, on the program's clock) as the
// Persian calendar writes it: its day of the month in two digits, a blank
// and the Persian month's name (in every language).
QString dayOfYearText(std::int64_t dayOfYear);
// A moment (ms since 1970) as its local day in the Persian calendar, in
// Persian: the weekday's name, the day, the month's name and the year.
QString persianDateText(std::int64_t epochMs);
// What comes before an action's sentence: empty without a delay, else
// "After <duration> ".
QString delayPrefix(std::int64_t delayMs);
// The longest delay an action may be given, and a chosen one cut to it
// (negative: none).
inline constexpr std::int64_t kMaxActionDelayMs = 2 * 3600 * 1000;
std::int64_t clampActionDelay(std::int64_t delayMs);

}  // namespace mahal
