// The temperature/humidity controller's dialog and its limit picker driven
// by mouse and key events: what each control sends (the tolerance only on
// release, a limit only on "Ok"), how the two middle cards follow the
// reported automatic control, the limit buttons' texts and the picker's
// ranges, and the picker's arithmetic of whole numbers and tenths.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/items/climate/th_control/th_control.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "ui/items/climate/th_control/th_control_dialog.h"
#include "ui/items/climate/th_control/th_control_view.h"
#include "ui/items/climate/th_control/th_picker_dialog.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include <cmath>

using namespace mahal;
using test::DialogHost;

namespace {

Json thControlDialogUser() {
    return test::familyUser(Json::parse(R"([{"id": 31, "name": "THControl", "persian_name": "h", "dt": 1, "ot": 31, "log": 0}])"),
                            Json::parse(R"([{"id": 80, "name": "Heat", "item_type_id": 31,
                   "options": {"type": "both"}},
                  {"id": 81, "name": "Dry", "item_type_id": 31,
                   "options": {"type": "reducer", "is_humidity": 1}},
                  {"id": 82, "name": "Warm", "item_type_id": 31,
                   "options": {"type": "increaser"}}])"));
}

// Each test logs in afresh with the three controllers, so limits and switches changed by a report
// in one test do not reach the next.
class THControlDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(thControlDialogUser());
        settleAfterReport = true;
    }
    // The telegrams sent since the last look.
    std::vector<std::string> packets() {
        // Copied before the sender's list is cleared, so each call returns only what was sent
        // since the one before. A bare call is used to throw away telegrams a test does not look
        // at.
        auto out = FamilyWorld::packets();
        sender.sent.clear();
        return out;
    }
    template <class W>
    static W* child(QWidget* in, const char* name) {
        // Gives null when no child of that type has the name, which some tests rely on to show
        // that a button is absent. The text helper below does not check, so it may only be given
        // labels that exist.
        return in->findChild<W*>(QString::fromLatin1(name));
    }
    static QString text(QWidget* in, const char* name) { return child<QLabel>(in, name)->text(); }
    // The label's words, without the marks that keep its value and unit
    // together.
    static QString limitText(ItemDialogButton* b) {
        return text(b, "limitText").remove(QChar(0x200E)).replace(QChar(0x00A0), u' ');
    }
    // Tells which way the section is set, not how far its animation has come; tests that need it
    // fully open wait for openness to reach 1.0.
    static bool open(QWidget* in, const char* section) { return child<ExpandableSection>(in, section)->isExpanded(); }
    static void keys(QWidget* w, Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(w, key);
    }
};

// Turning one wheel keeps the other's part. The whole wheel brings its own sign, so 2.5 turned to
// -1 gives -1.5, while the tenths wheel keeps the value's sign, so -3.5 turned to 2 gives -3.2.
TEST_F(THControlDialogs, PickerArithmeticKeepsTenthsAndSigns) {
    struct Case {
        double value;
        int whole;  // the whole wheel turned to it, or
        int tenth;  // the tenths wheel (-1: not turned)
        double expected;
    };
    // Zero has no sign of its own, so a whole wheel turned to 0 keeps the sign the value had: -0.5
    // stays -0.5 and 0.5 stays 0.5. A value of exactly 0.0 counts as positive, and its tenth 7
    // gives 0.7.
    const Case cases[] = {
        {23.5, 25, -1, 25.5},  {-3.5, -4, -1, -4.5}, {-3.5, -1, 2, -3.2}, {23.0, 25, -1, 25.0},
        {23.3, 24, -1, 24.3},  {2.5, -1, -1, -1.5},  {-2.5, 3, -1, 3.5},  {-0.5, 0, -1, -0.5},
        {0.5, 0, -1, 0.5},     {21.5, -1, 0, 21.0},  {-0.5, -1, 3, -0.3}, {0.0, -1, 7, 0.7},
    };
    for (const Case& c : cases) {
        // A tenth of 0 is a real turn of the wheel (21.5 becomes 21.0), hence the test for >= 0.
        // The comparison below is exact, so 23.3 turned to 24 must give the very double written as
        // 24.3, not a sum a last bit away.
        const double got = c.tenth >= 0 ? thPickerWithTenth(c.value, c.tenth) : thPickerWithWhole(c.value, c.whole);
        EXPECT_EQ(got, c.expected) << c.value << " whole " << c.whole << " tenth " << c.tenth;
    }
    // The table could not catch this, since -0.0 == 0.0 holds for doubles; only the written text
    // shows the sign.
    EXPECT_EQ(dumpCompact(Json(thPickerWithTenth(-0.5, 0))), "0.0") << "no negative zero on the wire";
    // Where the wheels start.
    const std::tuple<double, int, int> starts[] = {{23.5, 23, 5}, {-3.5, -3, 5}, {27.0, 27, 0}, {-0.2, 0, 2}, {23.96, 23, 9}};
    // Both parts are cut toward zero and the tenth has no sign: -3.5 starts at -3 and 5, and 23.96
    // at 23 and 9 rather than rounding up to 24.0. For -0.2 the wheels show 0 and 2, so the sign
    // lives in the value alone.
    for (const auto& [value, whole, tenth] : starts) {
        EXPECT_EQ(thPickerWhole(value), whole) << value;
        EXPECT_EQ(thPickerTenth(value), tenth) << value;
    }
}

TEST_F(THControlDialogs, LimitTextsRangesAndToleranceSteps) {
    // Humidity goes from 1 to 20 in whole steps, which makes 19; temperature from 0.2 to 5.0 in
    // tenths, 4.8 / 0.1 = 48.
    EXPECT_EQ(thToleranceRange(true).steps(), 19);
    EXPECT_EQ(thToleranceRange(false).steps(), 48);
    // The label takes its words from the current language at the time of the call, so the language
    // is set before each group.
    AppLocalizations::setCurrent(Language::En);
    EXPECT_EQ(thLimitLabel(THLimit::Lower, false, 23), QStringLiteral("minimum  desired temperature 23.0 °C"));
    EXPECT_EQ(thLimitLabel(THLimit::Upper, false, 27), QStringLiteral("maximum  desired temperature 27.0 °C"));
    EXPECT_EQ(thLimitLabel(THLimit::Only, true, 60), QStringLiteral(" desired humidity 60.0 %"));
    AppLocalizations::setCurrent(Language::Ar);
    // 40.25 is exact in binary, so this is a true tie at one decimal, and it goes up to 40.3.
    EXPECT_EQ(thLimitLabel(THLimit::Lower, true, 40.25), QStringLiteral("minimum  desired humidity 40.3 %"))
        << "Arabic shows the English words";
    AppLocalizations::setCurrent(Language::Fa);
    EXPECT_EQ(thLimitLabel(THLimit::Only, false, -2.5), QStringLiteral(" دمای مطلوب -2.5 °C"));
    // As shown: the value and the unit cannot part at a line's end, and in
    // a right-to-left line the unit stays on the value's right, "°C".
    EXPECT_EQ(thLimitShown(QStringLiteral("minimum  desired temperature 23.0 °C"), false), QStringLiteral("minimum  desired temperature 23.0\u00A0°C"));
    EXPECT_EQ(thLimitShown(QStringLiteral(" رطوبت مطلوب 60.0 %"), true), QStringLiteral(" رطوبت مطلوب \u200E60.0\u00A0%"));
    // The mark stands before the minus sign, not between it and the digits, so the sign stays on
    // the number's left in a right-to-left line.
    EXPECT_EQ(thLimitShown(QStringLiteral(" دمای مطلوب -2.5 °C"), true), QStringLiteral(" دمای مطلوب \u200E-2.5\u00A0°C"));

    struct Case {
        THLimit limit;
        bool humidity;
        int lowest, highest;
    };
    // A lower limit may go up to the whole part of the upper one (27.9 gives 27), and an upper
    // limit starts from the lower one's 23. A single limit ignores both and gets the quantity's
    // full range, -20 to 150 or 0 to 100.
    const Case cases[] = {{THLimit::Lower, false, -20, 27}, {THLimit::Upper, false, 23, 150},
                          {THLimit::Only, false, -20, 150}, {THLimit::Only, true, 0, 100},
                          {THLimit::Lower, true, 0, 27},    {THLimit::Upper, true, 23, 100}};
    for (const Case& c : cases) {
        const THPickerRange r = thPickerRange(c.limit, c.humidity, 23.0, 27.9);
        EXPECT_EQ(r.lowest, c.lowest);
        EXPECT_EQ(r.highest, c.highest);
    }
}

// A click only sends the setting it asks for; switches, texts and cards change when a report
// arrives. Each telegram carries all the fields, the clicked one changed and the others as last
// reported.
TEST_F(THControlDialogs, SwitchesSendTheWholeSettingAndTheCardsFollowTheReports) {
    DialogHost host({1024, 700}, Language::En);
    auto heat = item<THControl>(80);
    ItemDialog* dialog = openTHControlDialog(host.app->context(), host.page(), heat);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* autoSwitch = child<QAbstractButton>(dialog, "autoSwitch");
    auto* outputSwitch = child<QAbstractButton>(dialog, "outputSwitch");
    ASSERT_TRUE(autoSwitch && outputSwitch);
    EXPECT_EQ(text(dialog, "autoState"), QStringLiteral("Deactive"));
    EXPECT_EQ(text(dialog, "outputState"), QStringLiteral("off"));
    EXPECT_FALSE(open(dialog, "toleranceSection"));
    EXPECT_TRUE(open(dialog, "outputSection"));

    QTest::mouseClick(outputSwitch, Qt::LeftButton);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":1,"isEnable":0,"minValue":23.0,"maxValue":27.0,"tolerance":0.5})"});
    EXPECT_FALSE(outputSwitch->isChecked()) << "only the report switches it";
    // A report may name a single field. The rest stay as they were, and the st of 1 set here turns
    // up in the next telegram.
    report(R"([{"id":80,"st":1}])");
    EXPECT_TRUE(outputSwitch->isChecked());
    EXPECT_EQ(text(dialog, "outputState"), QStringLiteral("on"));

    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":1,"isEnable":1,"minValue":23.0,"maxValue":27.0,"tolerance":0.5})"});
    EXPECT_FALSE(autoSwitch->isChecked());
    EXPECT_FALSE(open(dialog, "toleranceSection")) << "nothing opens before the board reports";
    report(R"([{"id":80,"isEnable":1}])");
    EXPECT_TRUE(autoSwitch->isChecked());
    EXPECT_EQ(text(dialog, "autoState"), QStringLiteral("active"));
    EXPECT_TRUE(open(dialog, "toleranceSection"));
    EXPECT_FALSE(open(dialog, "outputSection"));
    auto* toleranceSection = child<ExpandableSection>(dialog, "toleranceSection");
    EXPECT_EQ(toleranceSection->animation()->duration(), 500);
    // Lets the section open fully, so that the next report closes it from its full height and not
    // in the middle of opening.
    EXPECT_TRUE(mahal::test::waitFor([&] { return toleranceSection->openness() == 1.0; }));
    // The cards follow three cases: 0 opens the output card, 1 the tolerance card, and 2 neither
    // of them.
    report(R"([{"id":80,"isEnable":2}])");
    EXPECT_FALSE(open(dialog, "toleranceSection"));
    EXPECT_FALSE(open(dialog, "outputSection"));
    EXPECT_EQ(toleranceSection->animation()->duration(), 300) << "closing is quicker";
    report(R"([{"id":80,"isEnable":0}])");
    EXPECT_TRUE(open(dialog, "outputSection"));

    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    report(R"([{"id":80,"isEnable":1}])");
    // Drops the telegram of the click above, so the next check sees only the click that turns the
    // automatic control off again.
    packets();
    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":1,"isEnable":0,"minValue":23.0,"maxValue":27.0,"tolerance":0.5})"});

    // A closed dialog is not reached.
    host.stack().closeAll();
    DialogHost::settle();
    // Closing leaves the widgets to a deferred delete. It has to run before the report, or the
    // report would still meet a living dialog.
    DialogHost::flushDeletes();
    report(R"([{"id":80,"isEnable":0,"tolerance":2}])");
    // The controller itself still takes the report with no dialog open.
    EXPECT_EQ(heat->tolerance, 2.0);
}

TEST_F(THControlDialogs, ToleranceIsSentOnReleaseInTheQuantitysSteps) {
    DialogHost host({1024, 700}, Language::Fa);
    // Reported before the dialogs open, so this checks what they start with, not how they follow a
    // change.
    report(R"([{"id":80,"isEnable":1,"tolerance":0.1},{"id":81,"isEnable":1,"tolerance":5,"maxValue":60}])");
    ItemDialog* dialog = openTHControlDialog(host.app->context(), host.page(), item<THControl>(80));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* tolerance = child<ExpandableSection>(dialog, "toleranceSection");
    // The slider sits in this card, and the mouse positions below are worked out from its size, so
    // the card must be fully open first.
    ASSERT_TRUE(mahal::test::waitFor([&] { return tolerance->openness() == 1.0; })) << "the tolerance card opens";
    auto* slider = child<StepSlider>(dialog, "toleranceSlider");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->isVisible());
    EXPECT_EQ(slider->minimum(), 0.2);
    EXPECT_EQ(slider->maximum(), 5.0);
    EXPECT_EQ(slider->divisions(), 48);
    EXPECT_EQ(slider->value(), 0.2) << "a reported 0.1 sits at the lowest";
    // Half of the reported 0.1, not of the 0.2 where the slider was held: the label starts from
    // the controller's value.
    EXPECT_EQ(text(dialog, "toleranceHalf"), QStringLiteral("0.05"));

    const int y = slider->height() - 10;
    const QPoint from(int(slider->xFor(0.2)), y);
    // Rounded to the nearest pixel, so that the release falls on the step of 1.3.
    const QPoint to(int(std::lround(slider->xFor(1.3))), y);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, (from + to) / 2);
    QTest::mouseMove(slider, to);
    EXPECT_TRUE(packets().empty()) << "nothing before the release";
    // Half of the 1.3 under the mouse, although the controller still has its old tolerance.
    EXPECT_EQ(text(dialog, "toleranceHalf"), QStringLiteral("0.65")) << "the number follows the drag";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":0,"isEnable":1,"minValue":23.0,"maxValue":27.0,"tolerance":1.3})"});
    // A key moves a step, and that is sent at once.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Up);
    // The step starts from the slider's own 1.3, which no report has confirmed yet, and adds one
    // tenth.
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":0,"isEnable":1,"minValue":23.0,"maxValue":27.0,"tolerance":1.4})"});
    // A report moves the slider, and the label shows half of 3 with two decimals.
    report(R"([{"id":80,"tolerance":3}])");
    EXPECT_EQ(slider->value(), 3.0);
    EXPECT_EQ(text(dialog, "toleranceHalf"), QStringLiteral("1.50"));
    host.stack().closeAll();
    DialogHost::settle();

    // A humidity controller: whole steps from 1 to 20, one limit button.
    ItemDialog* dry = openTHControlDialog(host.app->context(), host.page(), item<THControl>(81));
    ASSERT_NE(dry, nullptr);
    DialogHost::settle();
    auto* drySlider = child<StepSlider>(dry, "toleranceSlider");
    EXPECT_EQ(drySlider->minimum(), 1.0);
    EXPECT_EQ(drySlider->maximum(), 20.0);
    EXPECT_EQ(drySlider->divisions(), 19);
    EXPECT_EQ(text(dry, "toleranceHalf"), QStringLiteral("2.50"));
    // A controller with one limit has a single button under its own name. For this reducer it
    // shows the reported maxValue of 60.
    EXPECT_EQ(child<ItemDialogButton>(dry, "lowerLimit"), nullptr);
    EXPECT_EQ(child<ItemDialogButton>(dry, "upperLimit"), nullptr);
    ASSERT_NE(child<ItemDialogButton>(dry, "onlyLimit"), nullptr);
    EXPECT_EQ(limitText(child<ItemDialogButton>(dry, "onlyLimit")), QStringLiteral(" رطوبت مطلوب 60.0 %"));
}

// The picker works on a value of its own: closing it drops the value, and "Ok" sends it within the
// whole setting.
TEST_F(THControlDialogs, ALimitIsPickedOnWheelsAndSentOnlyOnOk) {
    DialogHost host({1024, 700}, Language::En);
    ItemDialog* dialog = openTHControlDialog(host.app->context(), host.page(), item<THControl>(80));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* lower = child<ItemDialogButton>(dialog, "lowerLimit");
    auto* upper = child<ItemDialogButton>(dialog, "upperLimit");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(limitText(lower), QStringLiteral("minimum  desired temperature 23.0 °C"));
    EXPECT_EQ(limitText(upper), QStringLiteral("maximum  desired temperature 27.0 °C"));
    EXPECT_EQ(lower->width(), upper->width());

    QTest::mouseClick(upper->button(), Qt::LeftButton);
    DialogHost::settle();
    // The cast gives null if the picker did not open, since the controller's dialog would then
    // still be on top.
    auto* picker = dynamic_cast<THPickerDialog*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    // The upper limit's wheel starts at the lower limit, 23, and ends at the highest temperature.
    EXPECT_EQ(picker->wholeWheel()->from(), 23);
    EXPECT_EQ(picker->wholeWheel()->to(), 150);
    EXPECT_EQ(picker->wholeWheel()->value(), 27);
    EXPECT_EQ(picker->tenthWheel()->value(), 0);
    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);  // closed without "Ok": nothing
    DialogHost::settle();
    EXPECT_TRUE(packets().empty());

    QTest::mouseClick(lower->button(), Qt::LeftButton);
    DialogHost::settle();
    picker = dynamic_cast<THPickerDialog*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("desired temperature "));
    EXPECT_EQ(picker->wholeWheel()->from(), -20);
    EXPECT_EQ(picker->wholeWheel()->to(), 27);
    EXPECT_EQ(picker->wholeWheel()->value(), 23);
    EXPECT_EQ(picker->wholeWheel()->rowHeight(), 50);
    EXPECT_EQ(picker->wholeWheel()->width(), 100);
    // Two rows down on the whole wheel by key, then a click on the row
    // under the tenths' middle.
    picker->wholeWheel()->setFocus();
    // Down moves to larger numbers, so two presses take 23 to 25 while the tenth stays 0.
    keys(picker->wholeWheel(), Qt::Key_Down, 2);
    EXPECT_EQ(picker->value(), 25.0);
    NumberWheel* tenths = picker->tenthWheel();
    // Rows are 50 high, so a point 50 below the middle lies on the next row and turns the tenths
    // from 0 to 1. Four presses then bring them to 5, which makes 25.5.
    QTest::mouseClick(tenths, Qt::LeftButton, {}, QPoint(tenths->width() / 2, tenths->height() / 2 + 50));
    EXPECT_EQ(tenths->value(), 1);
    keys(tenths, Qt::Key_Down, 4);
    EXPECT_EQ(picker->value(), 25.5);
    EXPECT_TRUE(packets().empty()) << "nothing before Ok";
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // Only minValue differs from the controller's present setting; the upper limit goes along
    // unchanged.
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":80,"com":1,"st":0,"isEnable":0,"minValue":25.5,"maxValue":27.0,"tolerance":0.5})"});
    // "Ok" closes the picker alone and leaves the controller's dialog open beneath it.
    EXPECT_EQ(host.stack().top(), dialog);

    // The board's answer relabels the button.
    report(R"([{"id":80,"minValue":25.5}])");
    EXPECT_EQ(limitText(lower), QStringLiteral("minimum  desired temperature 25.5 °C"));
}

TEST_F(THControlDialogs, AnIncreasersOnlyLimitPicksAcrossZero) {
    DialogHost host({480, 800}, Language::Ar);
    // An increaser's single limit is kept in maxValue too, just like a reducer's.
    report(R"([{"id":82,"maxValue":2.5}])");
    ItemDialog* dialog = openTHControlDialog(host.app->context(), host.page(), item<THControl>(82));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* only = child<ItemDialogButton>(dialog, "onlyLimit");
    ASSERT_NE(only, nullptr);
    QTest::mouseClick(only->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* picker = dynamic_cast<THPickerDialog*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->wholeWheel()->from(), -20);
    EXPECT_EQ(picker->wholeWheel()->to(), 150);
    EXPECT_EQ(BaseDialogStructure::dialogSize(picker->options(), host.app->size()), QSize(300, 400));
    picker->wholeWheel()->setFocus();
    // The tenth 5 is kept on the way down: 2.5, 1.5, 0.5, -1.5, -2.5. The sign turns with the
    // whole wheel at -1, so -0.5 is not passed.
    keys(picker->wholeWheel(), Qt::Key_Up, 4);  // 2 to -2
    EXPECT_EQ(picker->wholeWheel()->value(), -2);
    EXPECT_EQ(picker->value(), -2.5);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // The limit goes out below the minValue of 23.0, because a single limit is not held to the
    // other one; minValue is sent along as it was.
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":82,"com":1,"st":0,"isEnable":0,"minValue":23.0,"maxValue":-2.5,"tolerance":0.5})"});
}

TEST_F(THControlDialogs, ATapOnTheControllerAsksForItsStateThenOpensTheDialog) {
    DialogHost host({1024, 700}, Language::Fa);
    // The page is the view's parent, but the pointer is declared after host, so the view is
    // deleted first and, as Qt children do, leaves its parent then.
    std::unique_ptr<QWidget> main(host.app->context().itemViews->makeView(item<THControl>(80), host.page()));
    ASSERT_NE(main, nullptr);
    // The click lands in the middle of the widget, so the view gets a size and is shown before it.
    main->resize(120, 120);
    main->show();
    QTest::mouseClick(main.get(), Qt::LeftButton);
    DialogHost::settle();
    // One tap sends exactly one telegram, the state request, with none of the setting's fields in
    // it.
    EXPECT_EQ(packets(), std::vector<std::string>{R"({"id":80,"com":7})"});
    auto* dialog = dynamic_cast<ItemDialog*>(host.stack().top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<THControlView*>(), nullptr);
    EXPECT_EQ(dialog->pager(), nullptr) << "a face and no pages";
}

}  // namespace
