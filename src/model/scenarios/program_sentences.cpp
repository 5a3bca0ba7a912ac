/*
 * Builds display sentences from a repeat rule, a date or a delay by joining translated fragments
 * around numbers and durations. The fragments follow the current language at the moment of the
 * call, while month and weekday names come from fixed Persian tables. Dates go through Qt's Jalali
 * calendar after conversion to local time, so the same moment can give another day in another time
 * zone.
 */
#include "model/scenarios/program_sentences.h"

#include "core/clock.h"
#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_scenarios.h"

#include <QCalendar>
#include <QDateTime>

#include <algorithm>

namespace mahal {

namespace {

QString sentenceText(const Tr& t) { return AppLocalizations::current().text(t); }
// Takes milliseconds; rule fields held in seconds must be multiplied by 1000 first.
QString durationText(std::int64_t ms) { return Time::fromMilliseconds(ms).getTimeString(); }

// The Persian calendar's months, in Persian in every language.
const char* const kJalaliMonths[] = {"فروردین", "اردیبهشت", "خرداد", "تیر",  "مرداد", "شهریور",
                                     "مهر",     "آبان",     "آذر",   "دی",   "بهمن",  "اسفند"};

// Monday to Sunday, in Persian.
const char* const kPersianWeekdays[] = {"دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه", "یکشنبه"};

// Months count from 1 and the table from 0. The clamp keeps the index inside the table, so an
// invalid month shows the nearest end instead of reading past it.
QString jalaliMonth(int month) { return QString::fromUtf8(kJalaliMonths[std::clamp(month, 1, 12) - 1]); }

}  // namespace

QString repeatInDayString(const Repeat& r) {
    namespace t = texts::scenarios;
    switch (r.mode) {
    case Repeat::kOncePerDay: return sentenceText(t::inDayOnce);
    case Repeat::kAfterTimeout:
        return sentenceText(t::inDayTimeoutBefore) + durationText(r.timeout * 1000) + sentenceText(t::inDayTimeoutAfter);
    case Repeat::kEveryTime: return sentenceText(t::inDayEveryTime);
    case Repeat::kEveryInterval:
        return sentenceText(t::inDayIntervalBefore) + durationText(r.interval * 1000) +
               sentenceText(t::inDayIntervalAfter);
    // Mode is a plain integer that Repeat::fromJson does not range-check, so unknown numbers do
    // arrive here.
    default: return sentenceText(t::inDayUnknown);
    }
}

QString repeatDayRuleString(const Repeat& r) {
    namespace t = texts::scenarios;
    switch (r.repeatType) {
    case ScenarioRepeatType::NoRepeat: return sentenceText(t::noDailyRepeat);
    case ScenarioRepeatType::Daily:
        if (r.everySomeDays == 1) return sentenceText(t::daily);
        // The number shown is one less than the stored one: everySomeDays 3 prints 2.
        return sentenceText(t::everyDaysBefore) + QString::number(r.everySomeDays - 1) + sentenceText(t::everyDaysAfter);
    case ScenarioRepeatType::WeekDays: return {};
    case ScenarioRepeatType::DateList: break;
    }
    QString pieces;
    for (std::int64_t d : r.dateList) pieces += QStringLiteral("\n \t\t  ") + dayOfYearText(d);
    return sentenceText(t::datesBefore) + pieces + sentenceText(t::datesAfter);
}

QString dayOfYearText(std::int64_t d) {
    const QCalendar jalali(QCalendar::System::Jalali);
    const QDate firstOfYear(Clock::now().toLocalTime().date().year(), 1, 1);
    // Day 1 is 1 January itself, hence the minus one. In 2023, day 80 is 21 March, the first day
    // of the first Persian month, and gives "01" and that month's name. After February a leap year
    // shifts the Gregorian date by one.
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(firstOfYear.addDays(d - 1));
    return QStringLiteral("%1").arg(ymd.day, 2, 10, QLatin1Char('0')) + u' ' + jalaliMonth(ymd.month);
}

QString persianDateText(std::int64_t epochMs) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().date();
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(day);
    // Qt numbers weekdays from 1 (Monday) to 7 (Sunday), the table's order. With UTC as local
    // time, 0 ms is a Thursday, index 3, and reads day 11 of the tenth month, 1348.
    return QString::fromUtf8(kPersianWeekdays[std::clamp(day.dayOfWeek(), 1, 7) - 1]) + u' ' +
           QString::number(ymd.day) + u' ' + jalaliMonth(ymd.month) + u' ' +
           QStringLiteral("%1").arg(ymd.year, 4, 10, QLatin1Char('0'));
}

QString delayPrefix(std::int64_t delayMs) {
    // Only exactly 0 counts as no delay; limiting the value is left to clampActionDelay.
    if (delayMs == 0) return {};
    return sentenceText(texts::scenarios::delayAfter) + u' ' + durationText(delayMs) + u' ';
}

// Three hours (10800000 ms) becomes 7200000, and -5 becomes 0.
std::int64_t clampActionDelay(std::int64_t delayMs) { return std::clamp<std::int64_t>(delayMs, 0, kMaxActionDelayMs); }

}  // namespace mahal
