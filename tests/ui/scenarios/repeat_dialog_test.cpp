// The repeat dialog driven by mouse and key events: it opens on the in-day
// tab with the rule's mode chosen; each radio writes its mode; the timeout
// and interval pickers offer their wheels and write whole seconds; mode 3
// needs a time range (else its radio and button are off and the sign shows
// the warning); the day tab's types show their sections, the period's
// entries, the week toggles, dates added once in their order and deleted,
// all picked on the Persian calendar within the current Persian year; the
// start date taken on showing the tab reaches the rule with the check mark
// only, and a start date of another year is shown and kept.
#include "ui/dialogs/dialog_host.h"
#include "ui/scenarios/program_ui.h"

#include "core/clock.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "support/state_guards.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/persian_date_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/week_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendar>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace mahal;
using namespace mahal::test;

namespace repeat_dialog_test {

// Chooses entry index of a drop-down with the keyboard, as a person does.
void chooseEntry(QComboBox* box, int index) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
}

void turn(NumberWheel* wheel, int steps) {
    wheel->setFocus();
    for (int i = 0; i < steps; ++i) QTest::keyClick(wheel, Qt::Key_Down);
}

// The calendar's day grid, where its keys go.
QWidget* days(QCalendarWidget* c) { return c->findChild<QAbstractItemView*>(); }

// 17 December 2026, 10:30 local: 26 Azar 1405.
const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 30));

struct RepeatFixture : ::testing::Test {
    ClockGuard clock{kNow};
    std::shared_ptr<SmartScenario> program = std::make_shared<SmartScenario>();
    int saved = 0;
    RepeatDialog* open(DialogHost& host) {
        return host.open<RepeatDialog>([this](SmartScenario& p) {
            EXPECT_EQ(&p, program.get());
            ++saved;
        }, program);
    }
};

}  // namespace repeat_dialog_test

using namespace repeat_dialog_test;

TEST_F(RepeatFixture, InDayModesAndTheirPickers) {
    DialogHost host({1024, 700}, Language::En);
    RepeatDialog* d = open(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Repeat type"));
    EXPECT_EQ(d->tabBar()->currentIndex(), 0);
    EXPECT_EQ(d->tabBar()->tabText(0), QStringLiteral("Repeat during the day"));
    EXPECT_EQ(d->tabBar()->tabText(1), QStringLiteral("Repeat intervals"));
    RepeatInDayTab* tab = d->inDayTab();
    EXPECT_TRUE(tab->isVisible());
    EXPECT_TRUE(tab->radio(0)->isChecked()) << "a new rule runs once a day";

    ProgramUi::tap(tab->radio(2));
    EXPECT_EQ(program->repeat.mode, 2);
    ProgramUi::tap(tab->radio(1));
    EXPECT_EQ(program->repeat.mode, 1);

    // No time range: the interval's radio and button do not react; the sign
    // tells why.
    EXPECT_FALSE(tab->radio(3)->isEnabled());
    EXPECT_FALSE(tab->intervalButton()->isEnabled());
    ProgramUi::tap(tab->radio(3));
    EXPECT_EQ(program->repeat.mode, 1);
    ASSERT_TRUE(tab->rangeInfo()->isVisible());
    ProgramUi::tap(tab->rangeInfo());
    auto* warning = ProgramUi::top<DetailsDialog>(host);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->titleLabel()->text(), QStringLiteral("Warning"));
    EXPECT_EQ(warning->message()->text(),
              QStringLiteral("برای استفاده از تکرار دوره ای، باید شرط زمان بصورت بازه ای تعریف کرده باشید"));
    ProgramUi::tap(warning->acknowledgeButton());
    DialogHost::settle();

    // The timeout: minutes and seconds only; 1 minute 30 seconds is 90.
    ProgramUi::tap(tab->timeoutButton());
    auto* picker = ProgramUi::top<PersianTimePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour), nullptr);
    ASSERT_NE(picker->wheel(PersianTimePickerDialog::Minute), nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Minute)->to(), 59);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Second)->to(), 59);
    turn(picker->wheel(PersianTimePickerDialog::Minute), 1);
    turn(picker->wheel(PersianTimePickerDialog::Second), 30);
    ProgramUi::tap(picker->okButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.timeout, 90);
    EXPECT_EQ(tab->timeoutButton()->text(), Time::fromMilliseconds(90000).getTimeString());
    EXPECT_EQ(program->repeat.mode, 1) << "the pickers leave the mode";

    // A picker closed by its frame changes nothing.
    ProgramUi::tap(tab->timeoutButton());
    picker = ProgramUi::top<PersianTimePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    turn(picker->wheel(PersianTimePickerDialog::Second), 3);
    ProgramUi::tap(picker->closeButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.timeout, 90);

    // Closed by its frame the dialog reports nothing; the rule keeps what
    // was written.
    ProgramUi::tap(d->closeButton());
    DialogHost::settle();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(program->repeat.mode, 1);

    // With a time range the interval is offered: hours 0 to 2.
    auto range = std::make_shared<TimeCondition>();
    range->range = true;
    program->conditions.push_back(range);
    d = open(host);
    tab = d->inDayTab();
    EXPECT_TRUE(tab->radio(3)->isEnabled());
    EXPECT_FALSE(tab->rangeInfo()->isVisible());
    ProgramUi::tap(tab->radio(3));
    EXPECT_EQ(program->repeat.mode, 3);
    ProgramUi::tap(tab->intervalButton());
    picker = ProgramUi::top<PersianTimePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->wheel(PersianTimePickerDialog::Hour), nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour)->to(), 2);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Minute)->to(), 59);
    picker->wheel(PersianTimePickerDialog::Hour)->setFocus();
    QTest::keyClick(picker->wheel(PersianTimePickerDialog::Hour), Qt::Key_End);
    QTest::keyClick(picker->wheel(PersianTimePickerDialog::Minute), Qt::Key_End);
    QTest::keyClick(picker->wheel(PersianTimePickerDialog::Second), Qt::Key_End);
    ProgramUi::tap(picker->okButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.interval, 2 * 3600 + 59 * 60 + 59) << "the interval's wheels reach 2:59:59";
    ProgramUi::tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(host.stack().depth(), 0);
}

TEST_F(RepeatFixture, TheNoteStandsInTheRowsMarginsAwayFromTheFrame) {
    for (const Language language : {Language::Fa, Language::En}) {
        DialogHost host({1024, 700}, language);
        RepeatDialog* d = open(host);
        ASSERT_NE(d, nullptr);
        RepeatInDayTab* tab = d->inDayTab();
        auto* note = tab->findChild<QLabel*>(QStringLiteral("repeatInDayNote"));
        ASSERT_NE(note, nullptr);
        const QRect radio(tab->radio(0)->mapTo(tab, QPoint()), tab->radio(0)->size());
        const QRect text(note->mapTo(tab, QPoint()), note->size());
        // The note starts where the radios do, at the start edge.
        if (language == Language::Fa) {
            EXPECT_EQ(text.right(), radio.right());
        } else {
            EXPECT_EQ(text.left(), radio.left());
        }
        EXPECT_GT(text.left(), 0);
        EXPECT_LT(text.right(), tab->width() - 1);
    }
}

TEST_F(RepeatFixture, DayRulesAndTheirSections) {
    DialogHost host({1024, 700}, Language::En);
    RepeatDialog* d = open(host);
    ASSERT_NE(d, nullptr);
    RepeatCustomTab* tab = d->customTab();
    EXPECT_EQ(tab->shownStartTime(), 0) << "nothing taken before the tab shows";
    QTest::mouseClick(d->tabBar(), Qt::LeftButton, {}, d->tabBar()->tabRect(1).center());
    DialogHost::settle();
    ASSERT_TRUE(tab->isVisible());
    EXPECT_EQ(tab->shownStartTime(), kNow.toMSecsSinceEpoch()) << "now, shown";
    EXPECT_EQ(program->repeat.startTime, 0) << "not in the rule before the check mark";
    EXPECT_EQ(tab->section()->objectName(), QStringLiteral("repeatNoneSection"));
    QStringList types;
    for (int i = 0; i < tab->typeBox()->count(); ++i) types << tab->typeBox()->itemText(i);
    EXPECT_EQ(types, (QStringList{"No repeat", "Daily", "Week days", "Select date"}));

    // Daily: the period's entries and the start date in Persian.
    chooseEntry(tab->typeBox(), 1);
    EXPECT_EQ(program->repeat.repeatType, ScenarioRepeatType::Daily);
    EXPECT_EQ(tab->section()->objectName(), QStringLiteral("repeatDailySection"));
    ASSERT_EQ(tab->periodBox()->count(), 30);
    EXPECT_EQ(tab->periodBox()->itemText(0), QStringLiteral("Daily"));
    EXPECT_EQ(tab->periodBox()->itemText(29), QStringLiteral("Every 29 days"));
    chooseEntry(tab->periodBox(), 29);
    EXPECT_EQ(program->repeat.everySomeDays, 30);
    EXPECT_EQ(tab->startButton()->text(), QStringLiteral("پنجشنبه 26 آذر 1405"));

    // The start date's picker: the current Persian year only; a day picked
    // is that day at midnight.
    ProgramUi::tap(tab->startButton());
    auto* picker = ProgramUi::top<PersianDatePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    const QCalendar jalali(QCalendar::System::Jalali);
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2026, 3, 21)) << "1 Farvardin 1405";
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(1405, 12, 29, jalali));
    EXPECT_EQ(picker->calendar()->selectedDate(), kNow.date());
    QTest::keyClick(days(picker->calendar()), Qt::Key_Down);  // a week on
    QTest::keyClick(days(picker->calendar()), Qt::Key_Return);
    DialogHost::settle();
    EXPECT_EQ(host.stack().top(), d) << "Enter picks";
    EXPECT_EQ(program->repeat.startTime, QDateTime(QDate(2026, 12, 24), QTime(0, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(tab->startButton()->text(), QStringLiteral("پنجشنبه 3 دی 1405"));

    // Week days: the toggles write the day set; another type and back keeps it.
    chooseEntry(tab->typeBox(), 2);
    EXPECT_EQ(tab->section()->objectName(), QStringLiteral("repeatWeekSection"));
    ProgramUi::tap(tab->weekView()->dayButton(0));  // Saturday
    ProgramUi::tap(tab->weekView()->dayButton(2));  // Monday
    EXPECT_EQ(program->repeat.days, 0x40 | 0x02);
    chooseEntry(tab->typeBox(), 1);
    chooseEntry(tab->typeBox(), 2);
    EXPECT_EQ(tab->weekView()->mask(), 0x42);
    EXPECT_EQ(program->repeat.everySomeDays, 30);

    // Dates: added once each, in their order; deleted by their buttons;
    // a picker closed by its frame adds nothing.
    chooseEntry(tab->typeBox(), 3);
    EXPECT_EQ(tab->section()->objectName(), QStringLiteral("repeatDatesSection"));
    const auto addDay = [&](int weeksOn) {
        ProgramUi::tap(tab->addDateButton());
        auto* p = ProgramUi::top<PersianDatePickerDialog>(host);
        EXPECT_NE(p, nullptr);
        if (!p) return;
        EXPECT_EQ(p->calendar()->selectedDate(), kNow.date()) << "today first";
        for (int i = 0; i < weeksOn; ++i) QTest::keyClick(days(p->calendar()), Qt::Key_Down);
        ProgramUi::tap(p->okButton());
        DialogHost::settle();
    };
    addDay(1);
    addDay(0);
    addDay(1);
    const std::vector<std::int64_t> expected{QDate(2026, 12, 24).dayOfYear(), kNow.date().dayOfYear()};
    EXPECT_EQ(program->repeat.dateList, expected);
    ASSERT_EQ(tab->dateTitles().size(), 2u);
    EXPECT_EQ(tab->dateTitles()[0]->text(), QStringLiteral("03 دی"));
    EXPECT_EQ(tab->dateTitles()[1]->text(), QStringLiteral("26 آذر"));
    ProgramUi::tap(tab->addDateButton());
    picker = ProgramUi::top<PersianDatePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(days(picker->calendar()), Qt::Key_Up);
    ProgramUi::tap(picker->closeButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.dateList.size(), 2u);
    ProgramUi::tap(tab->dateDeletes()[0]);
    DialogHost::settle();
    EXPECT_EQ(program->repeat.dateList, std::vector<std::int64_t>{kNow.date().dayOfYear()});
    ASSERT_EQ(tab->dateTitles().size(), 1u);
    EXPECT_EQ(tab->dateTitles()[0]->text(), QStringLiteral("26 آذر"));

    ProgramUi::tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(program->repeat.startTime, QDateTime(QDate(2026, 12, 24), QTime(0, 0)).toMSecsSinceEpoch())
        << "the picked start stays";
}

TEST_F(RepeatFixture, TheStartTakenOnShowingReachesTheRuleOnDoneOnly) {
    DialogHost host({480, 800}, Language::Fa);
    RepeatDialog* d = open(host);
    QTest::mouseClick(d->tabBar(), Qt::LeftButton, {}, d->tabBar()->tabRect(1).center());
    DialogHost::settle();
    ProgramUi::tap(d->closeButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.startTime, 0) << "closed without the check mark";
    d = open(host);
    ProgramUi::tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.startTime, 0) << "the day tab never shown";
    d = open(host);
    QTest::mouseClick(d->tabBar(), Qt::LeftButton, {}, d->tabBar()->tabRect(1).center());
    DialogHost::settle();
    ProgramUi::tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.startTime, kNow.toMSecsSinceEpoch());
    EXPECT_EQ(saved, 2);
}

TEST_F(RepeatFixture, AStartOfAnotherYearIsShownAndKept) {
    const std::int64_t before = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch();  // 12 Ordibehesht 1403
    program->repeat.repeatType = ScenarioRepeatType::Daily;
    program->repeat.startTime = before;
    DialogHost host({1024, 700}, Language::Ar);
    RepeatDialog* d = open(host);
    QTest::mouseClick(d->tabBar(), Qt::LeftButton, {}, d->tabBar()->tabRect(1).center());
    DialogHost::settle();
    RepeatCustomTab* tab = d->customTab();
    EXPECT_EQ(tab->startButton()->text(), QStringLiteral("چهارشنبه 12 اردیبهشت 1403"));
    ProgramUi::tap(tab->startButton());
    auto* picker = ProgramUi::top<PersianDatePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 3, 21)) << "the nearest day offered";
    ProgramUi::tap(picker->closeButton());
    DialogHost::settle();
    ProgramUi::tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(program->repeat.startTime, before);
}
