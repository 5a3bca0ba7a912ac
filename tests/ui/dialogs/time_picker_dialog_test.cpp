// The duration picker over a Time: its size, which wheels it shows and
// their bounds, their order, and that it edits the Time in place.
#include "ui/dialogs/dialog_host.h"

#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace mahal;
using test::DialogHost;
using TimePicker = PersianTimePickerDialog;

namespace {

// The dialog shares the Time and edits it in place, so a test keeps this pointer to read the
// changes afterwards. The milliseconds are split into units: 90000 becomes 1 minute and 30
// seconds.
std::shared_ptr<Time> timeOf(std::int64_t ms) { return std::make_shared<Time>(Time::fromMilliseconds(ms)); }

// Builds a Time from its units. The total is a field of its own that does not follow the units, so
// it is worked out at the end: 4 minutes alone give 240000.
Time parts(std::int64_t day, std::int64_t h, std::int64_t m, std::int64_t s, std::int64_t ms) {
    Time t;
    t.day = day;
    t.h = h;
    t.m = m;
    t.s = s;
    t.ms = ms;
    t.convertToMilliseconds();
    return t;
}

// The x of a widget's centre in window coordinates.
int centreX(const QWidget* w) { return w->mapTo(w->window(), QPoint(w->width() / 2, 0)).x(); }

TEST(TimePickerDialogTest, SizeOverWindowSizes) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {{{1920, 1080}, {500, 300}}, {{600, 300}, {300, 240}}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimePicker::dialogSize(c.window), c.dialog);
        DialogHost host(c.window);
        // The dialog takes its size from the window, so a window that did not get the requested
        // size would make the checks below meaningless.
        ASSERT_EQ(host.app->size(), c.window);
        // Days and milliseconds are added to the three default units, which gives the fullest
        // layout with five wheels.
        auto* d = host.open<TimePicker>(nullptr, timeOf(0), TimePicker::Options{.hasDay = true, .hasMilliSecond = true});
        EXPECT_EQ(d->surface()->size(), c.dialog);
        // The wheels fit under the names, inside the frame.
        NumberWheel* w = d->wheel(TimePicker::Minute);
        const int bottom = w->mapTo(d->surface(), QPoint(0, w->height())).y();
        EXPECT_LE(bottom, c.dialog.height() - ThemeManager::metrics.dialogBorder);
        // A wheel lower than its rows together would cut off the values above and below the chosen
        // one.
        EXPECT_LE(w->rowHeight() * NumberWheel::kRows, w->height());  // three rows show
    }
}

TEST(TimePickerDialogTest, TheDefaultsShowHoursMinutesAndSeconds) {
    DialogHost host({1920, 1080});
    auto* d = host.open<TimePicker>(nullptr, timeOf(0));
    // A unit that is switched off has neither a wheel nor a name, and both getters return null for
    // it. Check for null before using them.
    EXPECT_EQ(d->wheel(TimePicker::Day), nullptr);
    EXPECT_EQ(d->wheel(TimePicker::Millisecond), nullptr);
    EXPECT_EQ(d->unitName(TimePicker::Day), nullptr);
    struct {
        TimePicker::Unit unit;
        int last;
    } shown[] = {{TimePicker::Hour, 23}, {TimePicker::Minute, 59}, {TimePicker::Second, 59}};
    for (const auto& s : shown) {
        ASSERT_NE(d->wheel(s.unit), nullptr);
        EXPECT_EQ(d->wheel(s.unit)->from(), 0);
        EXPECT_EQ(d->wheel(s.unit)->to(), s.last);
        EXPECT_EQ(d->wheel(s.unit)->step(), 1);
    }
    // findChildren() also finds hidden widgets, so this shows that the two other wheels were not
    // made at all, rather than made and hidden.
    EXPECT_EQ(d->findChildren<NumberWheel*>().size(), 3);
    EXPECT_TRUE(d->closeButton()->isVisible());
}

TEST(TimePickerDialogTest, TheMillisecondWheelMovesInTwenties) {
    DialogHost host({1920, 1080});
    auto time = timeOf(0);
    auto* d = host.open<TimePicker>(nullptr, time, TimePicker::Options{.hasMilliSecond = true});
    NumberWheel* ms = d->wheel(TimePicker::Millisecond);
    ASSERT_NE(ms, nullptr);
    QList<int> expected;
    // Steps of 20 give 50 values. The last is 980, as 1000 would already be a whole second.
    for (int v = 0; v <= 980; v += 20) expected << v;
    EXPECT_EQ(ms->values(), expected);
    QTest::keyClick(ms, Qt::Key_Down);
    QTest::keyClick(ms, Qt::Key_Down);
    // Each Down moves one step on, from 0 to 20 to 40, and the value is in the Time without a
    // press on "Ok".
    EXPECT_EQ(time->ms, 40);
    QTest::keyClick(ms, Qt::Key_End);
    EXPECT_EQ(time->ms, 980);
}

TEST(TimePickerDialogTest, OkAtOnceGivesTheSameTimeUnchanged) {
    DialogHost host({1920, 1080});
    auto time = std::make_shared<Time>(parts(0, 5, 6, 7, 0));
    // A copy by value is needed for the comparison, because the dialog works on the caller's own
    // object.
    const Time before = *time;
    Time* got = nullptr;
    int depthThen = -1;
    auto* d = host.open<TimePicker>(
        [&](Time& t) {
            got = &t;
            depthThen = host.stack().depth();
        },
        time);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // Comparing addresses proves that the callback gets the caller's Time itself and not a copy.
    EXPECT_EQ(got, time.get());
    // As the dialog is off the stack by then, the callback may open the next one.
    EXPECT_EQ(depthThen, 0);
    EXPECT_EQ(time->h, before.h);
    EXPECT_EQ(time->m, before.m);
    EXPECT_EQ(time->s, before.s);
    EXPECT_EQ(time->milliseconds, before.milliseconds);
}

TEST(TimePickerDialogTest, TurningAWheelWritesItsUnitAndLeavesTheTotalToTheReceiver) {
    DialogHost host({1920, 1080});
    auto time = timeOf(90000);
    Time* got = nullptr;
    auto* d = host.open<TimePicker>([&](Time& t) { got = &t; }, time);
    EXPECT_EQ(d->wheel(TimePicker::Hour)->value(), 0);
    EXPECT_EQ(d->wheel(TimePicker::Minute)->value(), 1);
    EXPECT_EQ(d->wheel(TimePicker::Second)->value(), 30);
    QTest::keyClick(d->wheel(TimePicker::Minute), Qt::Key_Down);
    EXPECT_EQ(time->m, 2);  // at once, before "Ok"
    // The total still belongs to 1 minute and 30 seconds although the minutes are already 2.
    // Whoever receives the Time has to convert it before using the total.
    EXPECT_EQ(time->milliseconds, 90000);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    ASSERT_EQ(got, time.get());
    EXPECT_EQ(got->milliseconds, 90000);
    // The conversion takes the units as they now are: 2 × 60000 + 30 × 1000 = 150000.
    EXPECT_EQ(got->convertToMilliseconds(), 150000);
}

TEST(TimePickerDialogTest, UnitsWithoutAWheelKeepTheirValues) {
    DialogHost host({1920, 1080});
    struct {
        const char* what;
        TimePicker::Options options;
        TimePicker::Unit turned;
    } cases[] = {
        {"defaults: day and ms hidden", {}, TimePicker::Second},
        {"minutes and seconds only", {.hasHour = false}, TimePicker::Minute},
        {"days, hours and minutes", {.hasDay = true, .hasSecond = false}, TimePicker::Day},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No unit is 0 and no two are alike, so a hidden unit that was cleared or swapped with
        // another would be noticed.
        auto time = std::make_shared<Time>(parts(3, 4, 5, 6, 500));
        const Time before = *time;
        auto* d = host.open<TimePicker>(nullptr, time, c.options);
        QTest::keyClick(d->wheel(c.turned), Qt::Key_Down);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        // The pointers to members let one loop compare the five units, with or without a wheel,
        // with their values before.
        const std::pair<TimePicker::Unit, std::int64_t Time::*> units[] = {{TimePicker::Day, &Time::day},
                                                                       {TimePicker::Hour, &Time::h},
                                                                       {TimePicker::Minute, &Time::m},
                                                                       {TimePicker::Second, &Time::s},
                                                                       {TimePicker::Millisecond, &Time::ms}};
        for (const auto& [unit, field] : units) {
            // One press of Down adds one step of 1 to the turned unit, for example the days go
            // from 3 to 4. None of the turned units starts at its last value.
            if (unit == c.turned)
                EXPECT_EQ((*time).*field, before.*field + 1);
            else
                EXPECT_EQ((*time).*field, before.*field) << unit;
        }
    }
}

// The maximum limits each wheel by its own unit and not by the total. A unit that is 0 in it
// leaves the wheel its full range: with "4 minutes" the minutes end at 4, but the hours still
// reach 23 and the seconds 59.
TEST(TimePickerDialogTest, MaxTimeBoundsEachWheelUnitByUnit) {
    DialogHost host({1920, 1080});
    struct {
        const char* what;
        Time max;
        // The days come last here, although they are the first argument of parts().
        int hours, minutes, seconds, ms, days;
    } cases[] = {
        {"4 minutes", parts(0, 0, 4, 0, 0), 23, 4, 59, 980, 30},
        {"2 hours", parts(0, 2, 0, 0, 0), 2, 59, 59, 980, 30},
        {"every unit", parts(7, 5, 30, 10, 500), 5, 30, 10, 500, 7},
        {"the default", TimePicker::defaultMaxTime(), 23, 59, 59, 980, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = host.open<TimePicker>(nullptr, timeOf(0),
                                    TimePicker::Options{.hasDay = true, .hasMilliSecond = true, .maxTime = c.max});
        EXPECT_EQ(d->wheel(TimePicker::Hour)->to(), c.hours);
        EXPECT_EQ(d->wheel(TimePicker::Minute)->to(), c.minutes);
        EXPECT_EQ(d->wheel(TimePicker::Second)->to(), c.seconds);
        EXPECT_EQ(d->wheel(TimePicker::Millisecond)->to(), c.ms);
        EXPECT_EQ(d->wheel(TimePicker::Day)->to(), c.days);
        host.stack().closeAll();
    }
}

TEST(TimePickerDialogTest, AUnitBeyondItsWheelOpensAtTheNearestValueAndIsWrittenBack) {
    DialogHost host({1920, 1080});
    auto time = std::make_shared<Time>(parts(0, 0, 45, 0, 30));
    auto* d =
        host.open<TimePicker>(nullptr, time, TimePicker::Options{.hasMilliSecond = true, .maxTime = parts(0, 0, 4, 0, 0)});
    // 45 minutes lie beyond the maximum of 4, so the wheel opens at 4 and the Time is changed to
    // match, with no key pressed.
    EXPECT_EQ(d->wheel(TimePicker::Minute)->value(), 4);
    EXPECT_EQ(time->m, 4);
    // 30 is not a multiple of 20 and lies halfway between 20 and 40; the higher value is taken.
    EXPECT_EQ(d->wheel(TimePicker::Millisecond)->value(), 40);
    EXPECT_EQ(time->ms, 40);
}

TEST(TimePickerDialogTest, RightToLeftInEveryLanguageWithItsTexts) {
    struct {
        Language language;
        const char* title;
        const char* ok;
        const char* names[5];  // ms, s, min, h, day
    } cases[] = {
        {Language::Fa, "انتخاب زمان", "تایید", {"میلی ثانیه", "ثانیه", "دقیقه", "ساعت", "روز"}},
        {Language::En, "Select Time", "Ok", {"Millisecond", "Second", "Minute", "Hour", "Day"}},
        {Language::Ar, "حدد الوقت", "نعم", {"ميلي ثانية", "ثانية", "دقيقة", "ساعة", "یوم"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AppLocalizations(c.language).code().toStdString());
        DialogHost host({1920, 1080}, c.language);
        auto* d = host.open<TimePicker>(nullptr, timeOf(0), TimePicker::Options{.hasDay = true, .hasMilliSecond = true});
        EXPECT_EQ(d->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(d->okButton()->text(), QString::fromUtf8(c.ok));
        // The index is turned into a Unit, so the names in the table must stand in the order of
        // that enum, from the millisecond at 0 to the day at 4.
        for (int u = 0; u < 5; ++u) {
            EXPECT_EQ(d->unitName(TimePicker::Unit(u))->text(), QString::fromUtf8(c.names[u]));
            // Each name over its wheel.
            EXPECT_NEAR(centreX(d->unitName(TimePicker::Unit(u))), centreX(d->wheel(TimePicker::Unit(u))), 12);
        }
        // From the right: millisecond, second, minute, hour, day.
        for (int u = 1; u < 5; ++u)
            EXPECT_LT(centreX(d->wheel(TimePicker::Unit(u))), centreX(d->wheel(TimePicker::Unit(u - 1)))) << u;
        // The "Ok" sits at the end of the header.
        const bool rtl = c.language != Language::En;
        // Unlike the wheels, the header does follow the language: in English the button is on the
        // right of the title, otherwise on the left.
        const QRect ok = d->okButton()->geometry(), title = d->titleLabel()->geometry();
        EXPECT_TRUE(rtl ? ok.right() < title.left() : ok.left() > title.right());
    }
}

TEST(TimePickerDialogTest, ClosingWithoutOkReportsNothing) {
    DialogHost host({1920, 1080});
    int calls = 0;
    // 60000 is 1 minute and 0 seconds, so a single step takes the seconds to 1.
    auto time = timeOf(60000);
    auto* d = host.open<TimePicker>([&](Time&) { ++calls; }, time);
    QTest::keyClick(d->wheel(TimePicker::Second), Qt::Key_Down);
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    EXPECT_EQ(calls, 0);
    // The turned wheel has changed the Time all the same; the caller drops it.
    EXPECT_EQ(time->s, 1);
}

}  // namespace
