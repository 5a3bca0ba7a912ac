// The meters' screens driven by mouse and key events: the range meter
// dialog (disabled until its first report, its copy following the reports,
// the window dragged and sent, the poll every second on the test clock and
// stopped on close), the power manager (the read request at once and every
// 3 s, the rollers' limits sent as their distance from 220 V, the source in
// use), the multi-meter's settings (the typed-text filter, the done
// buttons, the telegrams and the fields written back), the level meter's
// status line, and the views' read-outs.
#include "ui/dialogs/dialog_host.h"

#include "core/duration.h"
#include "model/building.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/climate/meters/meter_dialogs.h"
#include "ui/items/climate/meters/meter_gauges.h"
#include "ui/items/item_view_registry.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/number_wheel.h"

#include "ui/widgets/seven_segment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace mahal;
using test::DialogHost;

namespace {

// Builds the user that the meter tests log in with: five item types and one item of each, numbered
// 61 to 65, which the tests use to fetch items and address reports. From there each test feeds
// board reports in as JSON with report(), reads the open dialog's widgets, and compares the
// telegrams recorded in packets() as exact text. Clearing sender.sent between steps keeps each
// comparison to the telegrams of its own step. Time is moved by hand: the clock is advanced and
// then the dialog's poll is called directly. An item's item_type_id must match the id of a listed
// type.
Json metersDialogsUser() {
    Json j = test::familyUser(Json::parse(R"([{"id": 9, "name": "POWER", "persian_name": "p", "dt": 1, "ot": 9, "log": 0},
                    {"id": 32, "name": "LuxMeter", "persian_name": "l", "dt": 1, "ot": 32, "log": 0},
                    {"id": 33, "name": "RangeMeter", "persian_name": "r", "dt": 1, "ot": 33, "log": 0},
                    {"id": 35, "name": "MultiMeter", "persian_name": "m", "dt": 1, "ot": 35, "log": 0},
                    {"id": 44, "name": "LevelMeter", "persian_name": "t", "dt": 1, "ot": 44, "log": 0}])"),
                            Json::parse(R"([{"id": 61, "name": "Meter", "building_id": 5, "device_id": 7, "item_type_id": 35},
                  {"id": 62, "name": "Tank", "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"sensors": [{"percent": 20}]}},
                  {"id": 63, "name": "Lux", "building_id": 5, "device_id": 7, "item_type_id": 32},
                  {"id": 64, "name": "Range", "building_id": 5, "device_id": 7, "item_type_id": 33},
                  {"id": 65, "name": "Supply", "building_id": 5, "device_id": 7, "item_type_id": 9}])"));
    return j;
}

class MetersDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(metersDialogsUser());
        // With this set, the tests read labels straight after report() without a settle call of
        // their own.
        settleAfterReport = true;
    }

    // As a member it is built before SetUp runs, so the login already happens at the fixed time.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
};

// The range meter's read request, compared character for character with what the poll sends.
const char* kStateRequest = R"({"id":64,"com":7})";

TEST_F(MetersDialogs, RangeMeterWaitsForItsFirstReportThenFollowsTheBoard) {
    DialogHost host({1024, 700}, Language::En);
    auto meter = item<RangeMeter>(64);
    auto* d = openDialog<RangeMeterDialog>(host.page(), meter);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    // Before any report: the initial copy, shown but not to be sent.
    EXPECT_EQ(d->distanceLabel()->text(), QStringLiteral("Distance : \u20660.0\u2069 centimeter"));
    EXPECT_EQ(d->minimumLabel()->text(), QStringLiteral("minimum 1.0 centimeter"));
    EXPECT_EQ(d->maximumLabel()->text(), QStringLiteral("maximum 100.0 centimeter"));
    EXPECT_EQ(d->outputLabel()->text(), QStringLiteral("Output enabled"));
    // The element type is spelled out because the controls are of different widget classes and a
    // plain braced list would not settle on one pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{d->autoBox(), d->outputSwitch(), d->timerButton(), d->slider()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Clicks on the disabled controls must neither change the copy nor send the initial 1 to 100
    // window to the board.
    QTest::mouseClick(d->autoBox(), Qt::LeftButton);
    QTest::mouseClick(d->slider(), Qt::LeftButton, {}, QPoint(d->slider()->width() / 2, 20));
    EXPECT_TRUE(packets().empty()) << "nothing built on placeholder values";

    report(R"([{"id":64,"distance":57,"min":20,"max":180,"auto":false,"output":true,"timeout":90000}])");
    EXPECT_EQ(d->distanceLabel()->text(), QStringLiteral("Distance : \u206657.0\u2069 centimeter"));
    EXPECT_EQ(d->minimumLabel()->text(), QStringLiteral("minimum 20.0 centimeter"));
    // The delay of 90000 ms is formatted by the same Time call, so this checks the sentence around
    // it, not the time format.
    EXPECT_EQ(d->outputLabel()->text(),
              QStringLiteral("Output enabled with ") + Time::fromMilliseconds(90000).getTimeString() +
                  QStringLiteral(" delay"));
    EXPECT_TRUE(d->autoBox()->isEnabled());
    EXPECT_TRUE(d->windowCard()->isVisible());

    // Drag the high thumb to 300: nothing leaves until the thumb is let go.
    RangeWindowSlider* s = d->slider();
    // The press starts at the position of 180, the reported maximum, so it takes hold of the high
    // thumb.
    const QPoint from(int(s->xOf(180)), s->height() / 2), to(int(s->xOf(300)), s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    // A move during a drag reports no newly changed button but the left one as held, which is why
    // the event is built by hand with both fields.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    report(R"([{"id":64,"min":20,"max":180}])");  // ignored under the finger
    const double high = d->settings().max;
    // The pointer sits on whole pixels, so the value may miss 300 by a little. Had the report been
    // applied, it would be back at 180.
    EXPECT_NEAR(high, 300, 1);
    // A full poll interval passes here, so the silence comes from the held thumb and not from the
    // clock.
    clock.advance(1000);
    d->poll()->poll();
    EXPECT_TRUE(packets().empty()) << "no poll while dragging";
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    ASSERT_EQ(packets().size(), 1u);
    // One telegram carries the whole copy: the dragged maximum as a whole number, the rest as last
    // reported.
    EXPECT_EQ(packets()[0], QStringLiteral(R"({"id":64,"com":1,"min":20,"max":%1,"auto":false,"output":true,"timeout":90000})")
                                .arg(int(high))
                                .toStdString());
    sender.sent.clear();
    // The board keeps its old window: the thumbs go back with its report.
    report(R"([{"id":64,"min":20,"max":180}])");
    EXPECT_EQ(d->slider()->high(), 180);
    EXPECT_EQ(d->maximumLabel()->text(), QStringLiteral("maximum 180.0 centimeter"));

    // Auto spacing: sent with the copy's other settings; the window card
    // goes once the board reports it.
    QTest::mouseClick(d->autoBox(), Qt::LeftButton);
    // The maximum is 180 and not the dragged 300, because the last report had already put the copy
    // back.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":64,"com":1,"min":20,"max":180,"auto":true,"output":true,"timeout":90000})"}));
    report(R"([{"id":64,"auto":true,"output":false,"timeout":0}])");
    EXPECT_FALSE(d->windowCard()->isVisible());
    EXPECT_EQ(d->outputLabel()->text(), QStringLiteral("Output disabled"));
    sender.sent.clear();

    // The poll: every second on the clock, not before.
    clock.advance(500);
    d->poll()->poll();
    EXPECT_TRUE(packets().empty());
    clock.advance(500);
    d->poll()->poll();
    EXPECT_EQ(packets(), (std::vector<std::string>{kStateRequest}));
    clock.advance(1000);
    d->poll()->poll();
    // The list was not cleared, so this counts the request before it as well.
    EXPECT_EQ(packets().size(), 2u);

    // Closed: the timer stops and nothing reaches the dialog.
    QPointer<MeterPoll> poll(d->poll());
    EXPECT_TRUE(poll->active());
    host.stack().closeAll();
    DialogHost::settle();
    // Right after closing, the poll may be deleted already or still exist but stopped; both pass.
    // Once the pending deletes are flushed it must be gone.
    EXPECT_TRUE(!poll || !poll->active());
    DialogHost::flushDeletes();
    EXPECT_TRUE(poll.isNull());
    report(R"([{"id":64,"distance":3}])");
    // The item outlives its dialog and still takes reports.
    EXPECT_EQ(meter->distance, 3);
}

TEST_F(MetersDialogs, PowerManagerPollsAndSendsTheTouchedLimits) {
    DialogHost host({1024, 700}, Language::En);
    auto power = item<Power>(65);
    // The report comes before the dialog is opened, so the rollers start from known limits. The
    // list is then cleared to leave only the dialog's own request.
    report(R"([{"id":65,"line":221,"main":221.5,"backup":0,"powerInUse":1,"high":250,"low":160}])");
    sender.sent.clear();
    auto* d = openDialog<PowerDialog>(host.page(), power);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":65,"com":17})"})) << "asked at once";
    EXPECT_EQ(d->highRoller()->value(), 250);
    // The item holds 160 while the roller shows 170. The difference matters below, when the low
    // limit is sent.
    EXPECT_EQ(d->lowRoller()->value(), 170) << "a low limit under the roller is not shown";
    EXPECT_EQ(d->lineLabel()->text(), QStringLiteral("221"));
    EXPECT_EQ(d->mainValue()->text(), QStringLiteral("221.5"));
    EXPECT_EQ(d->backupValue()->text(), QStringLiteral("0.0"));
    EXPECT_EQ(d->mainLabel()->text(), QStringLiteral("Main Source"));
    EXPECT_FALSE(d->doneButton()->isVisible());
    // The read-outs and the rollers in seven segments.
    for (QLabel* l : {d->lineLabel(), d->mainValue(), d->backupValue()})
        EXPECT_EQ(l->font().family(), sevenSegmentFont(30).family()) << l->objectName().toStdString();
    EXPECT_EQ(d->lineLabel()->font().pixelSize(), 40);
    EXPECT_EQ(d->highRoller()->rowHeight(), 50);

    // One millisecond short of 3 s still shows only the opening request; the next millisecond
    // completes the interval and adds the second.
    clock.advance(2999);
    d->poll()->poll();
    EXPECT_EQ(packets().size(), 1u);
    clock.advance(1);
    d->poll()->poll();
    EXPECT_EQ(packets().size(), 2u);
    sender.sent.clear();

    // The high roller turned to 245 and done: 25 V above 220, no low limit.
    d->highRoller()->setFocus();
    for (int i = 0; i < 5; ++i) QTest::keyClick(d->highRoller(), Qt::Key_Up);
    // Which arrow key lowers the value is not assumed: if five presses of Up did not lead from 250
    // to 245, the roller is put back to 250 and Down is used.
    if (d->highRoller()->value() != 245) {
        d->highRoller()->setValue(250);
        for (int i = 0; i < 5; ++i) QTest::keyClick(d->highRoller(), Qt::Key_Down);
    }
    ASSERT_EQ(d->highRoller()->value(), 245);
    EXPECT_TRUE(d->doneButton()->isVisible());
    QTest::mouseClick(d->doneButton(), Qt::LeftButton);
    // Only the roller that was touched is sent: 245 - 220 = 25 under com 3, the high limit's
    // command. The low limit has its own, com 4.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":65,"com":3,"volt":25})"}));
    EXPECT_FALSE(d->doneButton()->isVisible());
    EXPECT_EQ(d->highRoller()->value(), 250) << "the item's limit until the board reports";
    sender.sent.clear();

    // Pressed without turning: the shown low limit goes, as 220 - 170.
    QTest::mousePress(d->lowRoller(), Qt::LeftButton, {}, d->lowRoller()->rect().center());
    QTest::mouseRelease(d->lowRoller(), Qt::LeftButton, {}, d->lowRoller()->rect().center());
    EXPECT_TRUE(d->doneButton()->isVisible());
    QTest::mouseClick(d->doneButton(), Qt::LeftButton);
    // The value sent is the one on the roller: 220 - 170 = 50. The item's own 160 would have given
    // 60.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":65,"com":4,"volt":50})"}));

    // The backup in use turns its label green; an unknown source leaves both.
    report(R"([{"id":65,"powerInUse":2,"high":245}])");
    // The roller had gone back to 250 after the done button; it moves to 245 only now, with the
    // board's report.
    EXPECT_EQ(d->highRoller()->value(), 245);
    EXPECT_TRUE(d->backupLabel()->styleSheet().contains(ThemeManager::css(DialogOverlay::theme().sourceInUse)));
    EXPECT_FALSE(d->mainLabel()->styleSheet().contains(ThemeManager::css(DialogOverlay::theme().sourceInUse)));
    // Source 3 is neither main nor backup, so the backup label must lose the colour it has just
    // gained.
    report(R"([{"id":65,"powerInUse":3}])");
    EXPECT_FALSE(d->backupLabel()->styleSheet().contains(ThemeManager::css(DialogOverlay::theme().sourceInUse)));

    QPointer<MeterPoll> poll(d->poll());
    host.stack().closeAll();
    DialogHost::settle();
    // Deletion is deferred, so the pointer can be relied on to be null only after this flush.
    DialogHost::flushDeletes();
    EXPECT_TRUE(poll.isNull());
    report(R"([{"id":65,"line":230}])");
    EXPECT_EQ(power->line, 230);
}

TEST_F(MetersDialogs, MultiMeterSettingsFilterTheFieldsAndSendTheConfiguration) {
    DialogHost host({1024, 700}, Language::En);
    auto meter = item<MultiMeter>(61);
    // Admin rights are given first, so the refusal that follows is due to the missing report
    // alone.
    building->isAdmin = true;
    // Not before the first report, nor for a user without admin rights.
    EXPECT_FALSE(meter->canConfigure());
    report(R"([{"id":61,"val":12,"type":0,"ac":0,"range":1,"max":100,"max_display":50}])");
    EXPECT_TRUE(meter->canConfigure());

    // The filter keeps the longest start of the text that can still become a number and drops
    // everything from the first refused character: "3a4" gives "3", not "34". A comma counts as
    // the point, two decimals are the limit, and "7." stays because more digits may follow.
    struct {
        const char* typed;
        const char* kept;
    } filter[] = {{"12,5", "12.5"}, {"1.234", "1.23"}, {"-5", ""}, {"7.", "7."}, {"3a4", "3"}, {"1.2.3", "1.2"}};
    for (const auto& f : filter)
        EXPECT_EQ(MultiMeterConfigDialog::filtered(QString::fromLatin1(f.typed)), QString::fromLatin1(f.kept)) << f.typed;
    // A whole number gains ".0", while 2.25 keeps its decimals. The fields show values in this
    // form when the dialog opens.
    EXPECT_EQ(MultiMeterConfigDialog::stored(100), QStringLiteral("100.0"));
    EXPECT_EQ(MultiMeterConfigDialog::stored(2.25), QStringLiteral("2.25"));

    auto* d = openDialog<MultiMeterConfigDialog>(host.page(), meter);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    EXPECT_EQ(d->outputField()->text(), QStringLiteral("100.0"));
    EXPECT_EQ(d->inputField()->text(), QStringLiteral("1.0"));
    EXPECT_EQ(d->displayField()->text(), QStringLiteral("50.0"));
    EXPECT_TRUE(d->quantityButton(0)->isChecked());
    EXPECT_FALSE(d->ratioDone()->isVisible());

    // The selected quantity pressed again still sends.
    QTest::mouseClick(d->quantityButton(1), Qt::LeftButton);
    QTest::mouseClick(d->quantityButton(1), Qt::LeftButton);
    QTest::mouseClick(d->supplyButton(1), Qt::LeftButton);
    // Each telegram is the full configuration, so the supply press in the third also carries the
    // type chosen before it.
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":61,"com":1,"type":1,"ac":0,"range":1.0,"max":100.0,"max_display":50.0})",
                             R"({"id":61,"com":1,"type":1,"ac":0,"range":1.0,"max":100.0,"max_display":50.0})",
                             R"({"id":61,"com":1,"type":1,"ac":1,"range":1.0,"max":100.0,"max_display":50.0})"}));
    // No report has come since the presses: the item takes the chosen values as they are sent.
    EXPECT_EQ(meter->type, 1);
    EXPECT_EQ(meter->ac, 1);
    EXPECT_TRUE(d->quantityButton(1)->isChecked());
    EXPECT_FALSE(d->quantityButton(0)->isChecked());
    sender.sent.clear();

    // Typing: a comma becomes a point, a third decimal and a sign are refused.
    d->outputField()->selectAll();
    QTest::keyClicks(d->outputField(), QStringLiteral("-"));
    EXPECT_EQ(d->outputField()->text(), QStringLiteral(""));
    // The comma turns into a point and the last 5 would be a third decimal, so 400,255 ends as
    // 400.25.
    QTest::keyClicks(d->outputField(), QStringLiteral("400,255"));
    EXPECT_EQ(d->outputField()->text(), QStringLiteral("400.25"));
    EXPECT_TRUE(d->ratioDone()->isVisible());
    EXPECT_TRUE(packets().empty()) << "typing sends nothing";
    QTest::mouseClick(d->ratioDone(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":61,"com":1,"type":1,"ac":1,"range":1.0,"max":400.25,"max_display":50.0})"}));
    // 400.25 has an exact binary form, so comparing the doubles directly is sound.
    EXPECT_EQ(meter->max, 400.25);
    EXPECT_FALSE(d->ratioDone()->isVisible());
    sender.sent.clear();

    // A lone point is no number: nothing goes and the item keeps its scale.
    d->displayField()->clear();
    QTest::keyClicks(d->displayField(), QStringLiteral("."));
    // The filter lets a lone point through as the start of a number, so the button appears. The
    // text is turned down only when done is pressed.
    ASSERT_TRUE(d->displayDone()->isVisible());
    QTest::mouseClick(d->displayDone(), Qt::LeftButton);
    EXPECT_TRUE(packets().empty());
    EXPECT_EQ(meter->maxDisplay, 50.0);
    d->displayField()->clear();
    QTest::keyClicks(d->displayField(), QStringLiteral("300"));
    QTest::mouseClick(d->displayDone(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":61,"com":1,"type":1,"ac":1,"range":1.0,"max":400.25,"max_display":300.0})"}));
    // Sending rewrites the field in the stored form, so the typed 300 becomes 300.0.
    EXPECT_EQ(d->displayField()->text(), QStringLiteral("300.0"));
    EXPECT_EQ(meter->maxDisplay, 300.0);
}

TEST_F(MetersDialogs, ReadOutsOfTheViewsAndTheLevelDialog) {
    DialogHost host({1024, 700}, Language::En);
    // The gauge's needle, held at the ends of the arc.
    struct {
        // The arc runs from 210 degrees at zero down to -30 at full scale, 240 in all: 50 of 100
        // gives 210 - 120 = 90. A value of 80 on a scale of 50 stops at -30, -5 stops at 210, and
        // a scale of 0 gives 210 as well.
        double value, scale, angle;
    } needles[] = {{0, 100, 210}, {50, 100, 90}, {100, 100, -30}, {80, 50, -30}, {-5, 50, 210}, {5, 0, 210}};
    for (const auto& n : needles)
        EXPECT_DOUBLE_EQ(MultiMeterView::needleAngle(n.value, n.scale), n.angle) << n.value << "/" << n.scale;

    auto tank = item<LevelMeter>(62);
    auto* d = openDialog<LevelMeterDialog>(host.page(), tank);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    // Before any report the line reads that the level is unknown, so a missing value is not shown
    // as 0%.
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("سطح: نامشخص"));
    report(R"([{"id":62,"level":42}])");
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("سطح: 42%"));
    report(R"([{"id":62,"valid":false}])");
    // The invalid flag comes without a level, and its text replaces the 42% shown before.
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("سطح: نامعتبر"));
    EXPECT_TRUE(d->statusLabel()->styleSheet().contains(ThemeManager::css(DialogOverlay::theme().meterVoltage)));
    // The level dialog is closed first, so the top of the stack further down can only be what the
    // lux meter opened.
    host.stack().closeAll();
    DialogHost::settle();

    // The lux meter's long press opens its calibration at the offset.
    auto lux = item<LuxMeter>(63);
    report(R"([{"id":63,"lux":50,"offset":4}])");
    sender.sent.clear();
    // The dialog is opened through the view registry, not by its class, so this also covers the
    // link from the lux meter to its picker; the cast below checks the type.
    ASSERT_TRUE(host.app->context().itemViews->openDialog(lux, host.page()));
    DialogHost::settle();
    auto* picker = dynamic_cast<SliderPickerDialog*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    host.stack().closeAll();
    DialogHost::settle();
    EXPECT_TRUE(packets().empty()) << "closing the picker sends nothing";
}

}  // namespace
