#include "model/scenarios/program_sentences.h"

#include "core/clock.h"
#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_scenarios.h"

#include <QCalendar>

#include <algorithm>

namespace mahal {

namespace {

QString sentenceText(const Tr& t) { return AppLocalizations::current().text(t); }
QString durationText(std::int64_t ms) { return Time::fromMilliseconds(ms).getTimeString(); }

// The Persian calendar's months, in Persian in every language.
const char* const kJalaliMonths[] = {"فروردین", "اردیبهشت", "خرداد", "تیر",  "مرداد", "شهریور",
                                     "مهر",     "آبان",     "آذر",   "دی",   "بهمن",  "اسفند"};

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
    default: return sentenceText(t::inDayUnknown);
    }
}

QString repeatDayRuleString(const Repeat& r) {
    namespace t = texts::scenarios;
    switch (r.repeatType) {
    case ScenarioRepeatType::NoRepeat: return sentenceText(t::noDailyRepeat);
    case ScenarioRepeatType::Daily:
        if (r.everySomeDays == 1) return sentenceText(t::daily);
        return sentenceText(t::everyDaysBefore) + QString::number(r.everySomeDays - 1) + sentenceText(t::everyDaysAfter);
    case ScenarioRepeatType::WeekDays: return {};
    case ScenarioRepeatType::DateList: break;
    }
    const QCalendar jalali(QCalendar::System::Jalali);
    const QDate firstOfYear(Clock::now().toLocalTime().date().year(), 1, 1);
    QString pieces;
    for (std::int64_t d : r.dateList) {
        const QCalendar::YearMonthDay ymd = jalali.partsFromDate(firstOfYear.addDays(d - 1));
        pieces += QStringLiteral("\n \t\t  ") + QStringLiteral("%1").arg(ymd.day, 2, 10, QLatin1Char('0')) + u' ' +
                  QString::fromUtf8(kJalaliMonths[std::clamp(ymd.month, 1, 12) - 1]);
    }
    return sentenceText(t::datesBefore) + pieces + sentenceText(t::datesAfter);
}

QString delayPrefix(std::int64_t delayMs) {
    if (delayMs == 0) return {};
    return sentenceText(texts::scenarios::delayAfter) + u' ' + durationText(delayMs) + u' ';
}

std::int64_t clampActionDelay(std::int64_t delayMs) { return std::clamp<std::int64_t>(delayMs, 0, kMaxActionDelayMs); }

}  // namespace mahal
