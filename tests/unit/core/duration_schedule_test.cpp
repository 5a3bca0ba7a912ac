// Durations and their phrases; schedules and their card texts.
#include "core/duration.h"
#include "core/json.h"
#include "core/schedule.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

using namespace mahal;

// Checks how Time converts between parts and total milliseconds and words the result in three
// languages, then the card text of a ScheduleProgram and the JSON form of a Schedule. Expected
// phrases are compared exactly, trailing spaces included.
TEST(Duration, PartsAndTotalsStayInStep) {
    Time::Parts p;
    p.h = 1;
    // With both a part and a total given, the total wins: the hour is dropped and 5000 ms becomes
    // 5 seconds.
    p.milliseconds = 5000;
    Time t(p);
    EXPECT_EQ(t.h, 0);
    EXPECT_EQ(t.s, 5);

    Time::Parts hours;
    hours.h = 25;
    Time long_(hours);
    EXPECT_EQ(long_.milliseconds, 90000000);
    EXPECT_EQ(long_.getTimeString(Language::En), QStringLiteral("1 Day and 1 Hour "));

    // Parts wrap around the clock below zero: -1 ms reads as 23:59:59.999, with the day at 0 and
    // not -1.
    Time negative = Time::fromMilliseconds(-1);
    EXPECT_EQ(negative.day, 0);
    EXPECT_EQ(negative.h, 23);
    EXPECT_EQ(negative.m, 59);
    EXPECT_EQ(negative.s, 59);
    EXPECT_EQ(negative.ms, 999);
}

TEST(Duration, PhrasesInEachLanguage) {
    struct Case {
        std::int64_t total;
        Language language;
        std::optional<QString> before, zero;
        const char* expected;
    };
    // Parts that are zero are skipped. The before text precedes only a non-zero phrase, and the
    // zero text replaces the whole phrase, for a negative total such as -5 too.
    const Case cases[] = {
        {Time::kDay + Time::kHour + Time::kMinute + Time::kSecond + 1, Language::En, {}, {},
         "1 Day and 1 Hour and 1 Minute and 1 Second and 1 Millisecond "},
        {5000, Language::Fa, {}, {}, "5 ثانیه "},
        {5000, Language::Fa, QStringLiteral("پس از "), {}, "پس از 5 ثانیه "},
        {3600000, Language::En, {}, {}, "1 Hour "},
        {2 * Time::kDay + 3 * Time::kMinute, Language::Ar, {}, {}, "2 یوم و 3 دقيقة "},
        {0, Language::En, QStringLiteral("after "), {}, "0 Millisecond"},
        {0, Language::Fa, {}, {}, "0 میلی ثانیه"},
        {0, Language::Ar, {}, {}, "0 ميلي ثانية"},
        {-5, Language::En, {}, QStringLiteral("never"), "never"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Time::fromMilliseconds(c.total).getTimeString(c.language, c.before, c.zero),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

TEST(Duration, PickerUpperLimit) {
    Time::Parts p;
    p.day = 30;
    p.h = 23;
    p.m = 59;
    p.s = 59;
    p.ms = 980;
    // The sum is 2,678,399,980 ms, more than a signed 32-bit integer can hold.
    EXPECT_EQ(Time(p).milliseconds, 30 * Time::kDay + 23 * Time::kHour + 59 * Time::kMinute + 59 * 1000 + 980);
}

TEST(ScheduleText, FirstLinesOfTheCard) {
    struct Case {
        std::int64_t type, sign, minutes;
        const char* firstLine;
    };
    // Type 0 reads minutes as a time of day: 485 is 8 × 60 + 5. For the others, sign 0 hides the
    // minutes, 1 means before and 2 after; an unknown sign or type leaves its word blank.
    const Case cases[] = {{0, 0, 485, "ساعت 8 و 5 دقیقه "},
                          {4, 1, 15, "15 دقیقه قبل از غروب آفتاب"},
                          {3, 0, 40, "هنگام اذان ظهر"},
                          {1, 2, 10, "10 دقیقه بعد از اذان صبح"},
                          {2, 7, 10, "10 دقیقه  طلوع آفتاب"},
                          {9, 0, 0, "هنگام "}};
    for (const auto& c : cases) {
        ScheduleProgram p;
        p.type = c.type;
        p.sign = c.sign;
        p.minutes = c.minutes;
        EXPECT_EQ(p.getText().section(u'\n', 0, 0), QString::fromUtf8(c.firstLine)) << c.firstLine;
    }
}

TEST(ScheduleText, StateLinesAndNegativeMinutes) {
    ScheduleProgram p;
    p.minutes = -20;
    p.st = 1;
    p.sen = 1;
    p.key = 0;
    EXPECT_EQ(p.getText(), QStringLiteral("ساعت 0 و 20 دقیقه \nوضعیت : روشن\nسنسور : فعال\nکلید تبدیل : غیر فعال\n"));
    // getText changes the record itself: the negative minutes stay positive after the call.
    EXPECT_EQ(p.minutes, 20);
}

TEST(ScheduleRecord, NamesReadingAndWriting) {
    {
        // A default Schedule takes its name from the current time, so the clock is fixed for this
        // block.
        test::ClockGuard clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 5)));
        Schedule generated;
        EXPECT_EQ(generated.name, QStringLiteral("05"));
        EXPECT_TRUE(generated.isOn);
        EXPECT_EQ(Schedule::nameFor(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 9))), QStringLiteral("19"));
        Schedule named(QStringLiteral("abc"));
        EXPECT_FALSE(named.isOn);
    }

    const Json j = Json::parse(R"({"name":"7","days":65,"hasNext":false,"isOn":true,
        "first":{"sen":1,"type":0,"sign":0,"minutes":60,"key":0,"st":1},
        "next":{"sen":1,"type":4,"sign":2,"minutes":5,"key":1,"st":0}})");
    const Schedule s = Schedule::fromJson(j);
    EXPECT_EQ(s.next.type, 0);  // "next" ignored while hasNext is false
    // Compared as text, so key order counts. The unused next program is written as zeros, not left
    // out.
    EXPECT_EQ(dumpCompact(s.toJson()),
              R"({"name":"7","isOn":true,"first":{"sen":1,"type":0,"sign":0,"minutes":60,"key":0,"st":1},)"
              R"("next":{"sen":0,"type":0,"sign":0,"minutes":0,"key":0,"st":0},"days":65,"hasNext":false})");
    Json withNext = j;
    withNext["hasNext"] = true;
    EXPECT_EQ(Schedule::fromJson(withNext).next.type, 4);
    Json bad = j;
    bad["days"] = "65";
    EXPECT_THROW(Schedule::fromJson(bad), JsonTypeError);
    bad = j;
    // A missing field throws just as a wrong type does; no default is filled in.
    bad["first"].erase("st");
    EXPECT_THROW(Schedule::fromJson(bad), JsonTypeError);
}
