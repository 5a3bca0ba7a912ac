// The sentences of a program's repeat rule and its actions' delays, in
// Persian, English and Arabic: the in-day modes (Arabic the English texts,
// but for an unknown mode), the day rules with every n days and the listed
// dates in the Persian calendar, the delay prefix and the delay's cap.
#include "core/duration.h"
#include "core/l10n/localization.h"
#include "model/scenarios/program_sentences.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// The tests fill a Repeat or pass a delay in milliseconds and compare the resulting texts in a
// given language. The language is a setting of the whole process, so LanguageScope sets it for one
// block and its destructor returns to Persian, not to the language before. Scopes therefore stand
// side by side and are not nested.
struct LanguageScope {
    explicit LanguageScope(Language l) { AppLocalizations::setCurrent(l); }
    ~LanguageScope() { AppLocalizations::setCurrent(Language::Fa); }
};

// The duration as the sentences should show it: 3600000 ms here is the same hour as the 3600
// seconds in the Repeat's timeout and interval.
QString hour(Language l) { return Time::fromMilliseconds(3600000).getTimeString(l); }

}  // namespace

TEST(ProgramSentences, InDayModesInEveryLanguage) {
    struct Case {
        std::int64_t mode;
        Language language;
        QString expected;
    };
    // Modes 0 to 3 have sentences; -1, 4 and 7 fall outside and give the word for unknown, which
    // Arabic has in its own language.
    const Case cases[] = {
        {0, Language::Fa, QStringLiteral("در شبانه روز فقط 1 بار اجرا شود")},
        {0, Language::Ar, QStringLiteral("Run only 1 time per day")},
        {1, Language::Fa, QStringLiteral("از آخرین اجرا حداقل ") + hour(Language::Fa) + QStringLiteral(" گذشته باشد")},
        {1, Language::En, QStringLiteral("It has been since the last execution ") + hour(Language::En)},
        {1, Language::Ar, QStringLiteral("It has been since the last execution ") + hour(Language::Ar)},
        {2, Language::En, QStringLiteral("to be executed every time the conditions are met, day and night")},
        {3, Language::Fa, QStringLiteral("بصورت ") + hour(Language::Fa) + QStringLiteral(" در میان اجرا شود")},
        {3, Language::En, QStringLiteral("Run as ") + hour(Language::En) + QStringLiteral(" in between")},
        {7, Language::Fa, QStringLiteral("نامشخص")},
        {-1, Language::En, QStringLiteral("Unknown")},
        {4, Language::Ar, QStringLiteral("مجهول")},
    };
    for (const Case& c : cases) {
        LanguageScope scope(c.language);
        Repeat r;
        r.mode = c.mode;
        // Both fields hold an hour, so hour() fits whichever of them a mode reads.
        r.timeout = 3600;
        r.interval = 3600;
        EXPECT_EQ(repeatInDayString(r), c.expected) << c.mode << " " << int(c.language);
    }
}

TEST(ProgramSentences, DayRulesAndDatesInThePersianCalendar) {
    // The listed dates are day numbers without a year, so the clock is fixed to make the year
    // 2026. January and February have 59 days then, which makes day 80 the 21st of March; in a
    // leap year it would be the 20th.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    // One record is changed step by step, so the order of the blocks matters: the Persian block
    // starts with the 3 days set in the Arabic one.
    Repeat r;
    {
        LanguageScope scope(Language::Ar);
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("No daily repeat"));
        r.repeatType = ScenarioRepeatType::Daily;
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("يوميًا"));
        // The text counts the days between two runs: every 3 days leaves 3 - 1 = 2.
        r.everySomeDays = 3;
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("كل 2 من الأيام"));
    }
    {
        LanguageScope scope(Language::Fa);
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("2 روز در میان"));
        r.repeatType = ScenarioRepeatType::WeekDays;
        EXPECT_TRUE(repeatDayRuleString(r).isEmpty()) << "shown as day toggles";
        // 1 January 2026 is 11 Dey 1404; day 80 is 21 March, 1 Farvardin 1405.
        r.repeatType = ScenarioRepeatType::DateList;
        r.dateList = {1, 80};
        EXPECT_EQ(repeatDayRuleString(r),
                  QStringLiteral("در روزهای \n \t\t  11 دی\n \t\t  01 فروردین اجرا شود"));
    }
    {
        LanguageScope scope(Language::En);
        r.dateList = {1};
        // Only the words around the date are translated; the month's name stays Persian.
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("run on \n \t\t  11 دی"));
        r.repeatType = ScenarioRepeatType::Daily;
        // With 1 there is no day between runs, so the plain daily text returns.
        r.everySomeDays = 1;
        EXPECT_EQ(repeatDayRuleString(r), QStringLiteral("Daily"));
    }
}

TEST(ProgramSentences, DelayPrefixAndItsCap) {
    {
        LanguageScope scope(Language::En);
        EXPECT_EQ(delayPrefix(90000), QStringLiteral("After ") + Time::fromMilliseconds(90000).getTimeString() + u' ');
        EXPECT_TRUE(delayPrefix(90000).startsWith(QStringLiteral("After 1 Minute")));
        // No delay gives no text at all, not even a blank, so a line can put the prefix in front
        // unconditionally.
        EXPECT_TRUE(delayPrefix(0).isEmpty());
    }
    {
        LanguageScope scope(Language::Fa);
        EXPECT_TRUE(delayPrefix(5000).startsWith(QStringLiteral("بعد از ")));
    }
    {
        LanguageScope scope(Language::Ar);
        EXPECT_TRUE(delayPrefix(5000).startsWith(QStringLiteral("بعد ")));
    }
    // The picker's wheels reach 2:59:59; a longer choice is cut to 2 hours.
    EXPECT_EQ(clampActionDelay(2 * 3600000 + 59 * 60000 + 59000), 2 * 3600000);
    // The cap itself passes unchanged; the choice above, 10799000 ms, is cut to it.
    EXPECT_EQ(clampActionDelay(7200000), 7200000);
    EXPECT_EQ(clampActionDelay(90000), 90000);
    // A negative delay becomes 0, which means no delay.
    EXPECT_EQ(clampActionDelay(-5), 0);
}
