// The fan-coil unit's dialog driven by mouse events: what its controls send
// (the set point only on release, as a one-degree band), how the reported
// state and the dialog's copies show, the speed slider's automatic lock,
// the valve operation and its picker, the turning fan, and the views of the
// controller and the thermostat redrawn by reports.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_fancoils.h"
#include "model/building.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/items/climate/th_control/th_control.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/world.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_dialog.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"
#include "ui/items/climate/th_control/th_control_view.h"
#include "ui/items/climate/thermostat/thermostat_view.h"
#include "ui/items/item_dialog.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/gradient_slider.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include <set>

using namespace mahal;
using test::DialogHost;

namespace {

// One item for each of the four kinds, joined by item_type_id to the ot value's row: 71 is the fan
// coil, 73 the multi-speed fan, 80 the controller and 90 the thermostat. Only item 80 is given
// options here.
Json fanCoilDialogUser() {
    return test::familyUser(Json::parse(R"([{"id": 18, "name": "MultiSpeedFan", "persian_name": "m", "dt": 1, "ot": 18, "log": 0},
                    {"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0},
                    {"id": 31, "name": "THControl", "persian_name": "h", "dt": 1, "ot": 31, "log": 0},
                    {"id": 37, "name": "FanCoil", "persian_name": "f", "dt": 1, "ot": 37, "log": 0}])"),
                            Json::parse(R"([{"id": 71, "name": "Coil", "item_type_id": 37},
                  {"id": 73, "name": "Fan", "item_type_id": 18},
                  {"id": 80, "name": "Ctl", "item_type_id": 31,
                   "options": {"type": "both", "is_humidity": 1}},
                  {"id": 90, "name": "Th", "item_type_id": 28}])"));
}

// Logs in afresh for each test and adds two helpers to the family world: packets(), which empties
// the record as it reads it, and drag(), which plays a whole slider gesture and keeps the bubble's
// text.
class FanCoilDialog : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(fanCoilDialogUser());
        settleAfterReport = true;
    }
    // The telegrams sent since the last look.
    std::vector<std::string> packets() {
        // Hides the base class's method of the same name. As the record is cleared after the read,
        // a second call straight away returns nothing, and each expectation sees only what its own
        // step sent.
        auto out = FamilyWorld::packets();
        sender.sent.clear();
        return out;
    }
    // Drags a slider from its thumb to value v, checking nothing leaves
    // before the release.
    void drag(LineSlider* slider, double v) {
        // The press must land on the thumb, so it starts at the x of the current value, halfway
        // down the slider.
        const QPoint from(int(slider->xFor(slider->value())), slider->height() / 2);
        const QPoint to(int(slider->xFor(v)), slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        // A stop halfway makes this a real drag through other values, which must send nothing
        // either.
        QTest::mouseMove(slider, (from + to) / 2);
        QTest::mouseMove(slider, to);
        // This look also empties the record, so what the caller reads after drag() was sent by the
        // release.
        EXPECT_TRUE(packets().empty()) << "nothing before the release";
        // The bubble is searched for in the whole window under the slider's object name plus a
        // suffix, for example setPointSliderBubble.
        auto* bubble = slider->window()->findChild<QLabel*>(slider->objectName() + QStringLiteral("Bubble"));
        // A failure here leaves only this helper: the button stays pressed and the calling test
        // runs on.
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->isVisible()) << "the value shows over the thumb while dragged";
        // Read before the release, which hides the bubble.
        bubbles.push_back(bubble->text());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
        EXPECT_FALSE(bubble->isVisible());
    }

    std::vector<QString> bubbles;  // what each drag's bubble said before the release
};

TEST_F(FanCoilDialog, ControlsSendTheWholeSettingAndShowTheReportedState) {
    DialogHost host({1024, 700}, Language::En);
    auto coil = item<FanCoil>(71);
    // Reported before the dialog is opened, so its first picture must come from the item's stored
    // state.
    report(R"([{"id":71,"st":0,"mode":1,"speed":0,"maxSpeed":5,"minTemp":23,"maxTemp":27,"env":24.5}])");
    ItemDialog* dialog = openFanCoilCommonDialog(host.app->context(), host.page(), coil);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* setPoint = dialog->findChild<GradientSlider*>(QStringLiteral("setPointSlider"));
    auto* on = dialog->findChild<QPushButton*>(QStringLiteral("powerOn"));
    auto* off = dialog->findChild<QPushButton*>(QStringLiteral("powerOff"));
    auto* sun = dialog->findChild<QPushButton*>(QStringLiteral("modeHeating"));
    auto* snow = dialog->findChild<QPushButton*>(QStringLiteral("modeCooling"));
    auto* autoBox = dialog->findChild<QCheckBox*>(QStringLiteral("autoSpeed"));
    auto* speed = dialog->findChild<LineSlider*>(QStringLiteral("speedSlider"));
    auto* speedValue = dialog->findChild<QLabel*>(QStringLiteral("speedValue"));
    ASSERT_TRUE(setPoint && on && off && sun && snow && autoBox && speed && speedValue);
    // The slider shows the middle of the reported band: (23 + 27) / 2 = 25.
    EXPECT_EQ(setPoint->value(), 25.0);
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(snow->isChecked());
    EXPECT_FALSE(sun->isChecked());
    // Speed 0 is shown as a word; other speeds appear as digits, as the 3 further down does.
    EXPECT_EQ(speedValue->text(), QStringLiteral("minimum"));
    // The snowflake stays visible on its selected (accent) toggle: it is
    // drawn there in the toggle's text colour, not in blue.
    auto colours = [](const QIcon& icon, QIcon::State state) {
        // Renders the icon for one toggle state and collects the colours of its fully opaque
        // pixels. Half-transparent edge pixels are left out, as their stored colours need not
        // match the theme's exactly.
        const QImage img = icon.pixmap(QSize(28, 28), 1.0, QIcon::Normal, state).toImage();
        std::set<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) == 255) out.insert(img.pixel(x, y) | 0xFF000000);
        return out;
    };
    const ThemeManager& theme = DialogOverlay::theme();
    EXPECT_TRUE(colours(snow->icon(), QIcon::Off).count(theme.climateCooling.rgb()));
    EXPECT_FALSE(colours(snow->icon(), QIcon::On).count(theme.climateCooling.rgb()));
    EXPECT_TRUE(colours(snow->icon(), QIcon::On).count(theme.primaryText.rgb()));

    // The tail shared by the next three packets. It stays the same because no report arrives
    // between the clicks.
    const char* rest = R"("minTemp":23,"maxTemp":27,"auto":0,"valveMode":0})";
    QTest::mouseClick(on, Qt::LeftButton);
    // The power button sends com 2 with the new st; the mode buttons, sliders and automatic box
    // send com 1 and repeat the reported st.
    EXPECT_EQ(packets(), std::vector<std::string>{std::string(R"({"id":71,"com":2,"st":1,"mode":1,"speed":0,)") + rest});
    EXPECT_TRUE(off->isChecked()) << "only the report switches it";
    QTest::mouseClick(snow, Qt::LeftButton);  // already cooling: still sent
    EXPECT_EQ(packets(), std::vector<std::string>{std::string(R"({"id":71,"com":1,"st":0,"mode":1,"speed":0,)") + rest});
    QTest::mouseClick(sun, Qt::LeftButton);
    // Only mode differs from the packet before. The choice is not kept: the next packet carries
    // mode 1 again, as the board has not reported 0.
    EXPECT_EQ(packets(), std::vector<std::string>{std::string(R"({"id":71,"com":1,"st":0,"mode":0,"speed":0,)") + rest});

    // A set point of 22 goes out as the band 22 to 23. Without a report the item keeps 23 to 27,
    // which is why the speed packet after it carries the old band.
    drag(setPoint, 22);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":71,"com":1,"st":0,"mode":1,"speed":0,"minTemp":22,"maxTemp":23,"auto":0,"valveMode":0})"});
    drag(speed, 3);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":71,"com":1,"st":0,"mode":1,"speed":3,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":0})"});
    EXPECT_EQ(bubbles, (std::vector<QString>{QStringLiteral("22°C"), QStringLiteral("3")}));

    // The board's answer redraws the dialog and the view.
    auto* view = dialog->findChild<FanCoilCommonView*>();
    ASSERT_NE(view, nullptr);
    // Compared with "greater than" later, so one report may cause more than one redraw.
    const int redraws = view->refreshCount();
    // A partial report: mode is absent and keeps its value 1, as the packet sent by the automatic
    // box below shows.
    report(R"([{"id":71,"st":1,"minTemp":22,"maxTemp":23,"speed":3,"auto":1}])");
    EXPECT_GT(view->refreshCount(), redraws);
    // The middle of 22 and 23 is 22.5, and the fraction is dropped, so the slider returns to the
    // value it was dragged to.
    EXPECT_EQ(setPoint->value(), 22.0);
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(speedValue->text(), QStringLiteral("3"));
    EXPECT_TRUE(autoBox->isChecked());
    // Automatic speed locks the slider, but the reported speed 3 is still shown and still sent.
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(view->fan().turning());
    // Clears the box, so auto goes out as 0 while the rest repeats the last report, including the
    // new band.
    QTest::mouseClick(autoBox, Qt::LeftButton);
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":71,"com":1,"st":1,"mode":1,"speed":3,"minTemp":22,"maxTemp":23,"auto":0,"valveMode":0})"});

    // A band outside the slider's range: the slider sits at its end.
    report(R"([{"id":71,"minTemp":10,"maxTemp":12,"st":0}])");
    // The middle of 10 and 12 is 11, below the slider's lowest value of 16. Only the slider is
    // limited: fanCoilSetPoint itself still gives 11.
    EXPECT_EQ(setPoint->value(), 16.0);
    EXPECT_FALSE(view->fan().turning());
    // Two readings 60 ms apart must be equal, which shows that the fan has really stopped moving
    // and not only that turning() is false.
    const double stopped = view->fan().angle();
    QTest::qWait(60);
    EXPECT_EQ(view->fan().angle(), stopped);
    EXPECT_EQ(fanCoilSetPoint(10, 12), 11);
    // (23 + 28) / 2 is 25.5, and the half is dropped.
    EXPECT_EQ(fanCoilSetPoint(23, 28), 25);
}

// Uses one dialog function for both kinds of item; only the fan coil gets the valve entry. No full
// report is sent first, so the packet below carries the item's starting values.
TEST_F(FanCoilDialog, ValveOperationIsPickedAndMultiSpeedFansHaveNone) {
    DialogHost host({1024, 700}, Language::Fa);
    ItemDialog* dialog = openFanCoilCommonDialog(host.app->context(), host.page(), item<FanCoil>(71));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* valve = dialog->findChild<ItemDialogButton*>(QStringLiteral("valveEntry"));
    ASSERT_NE(valve, nullptr);
    auto* text = valve->findChild<QLabel*>(QStringLiteral("valveText"));
    EXPECT_EQ(text->text(), QStringLiteral("عملکرد شیر برقی : <b>سرمایش</b>"));
    // 3 is not one of the picker's choices, which run from 0 to 2, so the label keeps its caption
    // and leaves the name empty.
    report(R"([{"id":71,"valveMode":3}])");
    EXPECT_EQ(text->text(), QStringLiteral("عملکرد شیر برقی : <b></b>"));
    QTest::mouseClick(valve->button(), Qt::LeftButton);
    DialogHost::settle();
    // The picker opens above the unit's dialog, so it is the top of the stack.
    auto* picker = dynamic_cast<PickerDialogBase*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->choices().size(), 3);
    EXPECT_EQ(picker->choices()[2]->text(), QStringLiteral("سرمایش و گرمایش"));
    // The position in the list is the value sent: index 1 gives valveMode 1, in place of the
    // reported 3.
    QTest::mouseClick(picker->choices()[1], Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), std::vector<std::string>{
                             R"({"id":71,"com":1,"st":0,"mode":0,"speed":0,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":1})"});
    host.stack().closeAll();
    DialogHost::settle();

    ItemDialog* fan = openFanCoilCommonDialog(host.app->context(), host.page(), item<MultiSpeedFan>(73));
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->findChild<ItemDialogButton*>(QStringLiteral("valveEntry")), nullptr);
    host.stack().closeAll();
    DialogHost::settle();
    // Pending deletions are carried out before the report, so that it arrives when the closed
    // dialogs are gone and not merely hidden.
    DialogHost::flushDeletes();
    report(R"([{"id":73,"speed":2}])");  // a closed dialog is not reached
    // The item still takes the report without a dialog to show it.
    EXPECT_EQ(item<MultiSpeedFan>(73)->speed, 2);
}

// Builds both views directly, with no dialog around them. The controller's view is refreshed by
// hand after each report, while the thermostat's rows are simply read again.
TEST_F(FanCoilDialog, ControllerAndThermostatViewsFollowReports) {
    THControlView control(item<THControl>(80));
    control.resize(200, 200);
    // The reading shown before any report has arrived.
    EXPECT_EQ(control.valueText(), QStringLiteral("25.0"));
    EXPECT_EQ(control.valueColor(), DialogOverlay::theme().controlIdle);
    report(R"([{"id":80,"isEnable":1,"env":24,"st":1}])");
    control.refresh();
    EXPECT_EQ(control.valueText(), QStringLiteral("24.0"));
    // The reported reading of 24 with the controller enabled and running gives the on-target
    // colour instead of the idle one.
    EXPECT_EQ(control.valueColor(), DialogOverlay::theme().controlOnTarget);
    EXPECT_TRUE(control.fan().turning());
    // It turns for a spell, then rests upright while the item still runs,
    // until the next report turns it again.
    QVariantAnimation* spin = control.fan().rotation();
    EXPECT_EQ(spin->state(), QAbstractAnimation::Running);
    // Jumping to the end finishes the animation at once, without waiting for it. This works only
    // while the animation has a finite total duration.
    spin->setCurrentTime(spin->totalDuration());
    EXPECT_EQ(spin->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(control.fan().angle(), 0.0);
    // turning() tells whether the item runs, not whether the animation does, so it stays true
    // while the picture rests.
    EXPECT_TRUE(control.fan().turning());
    // Only env is reported; the running state is kept from the earlier report, so the refresh
    // starts the spin again.
    report(R"([{"id":80,"env":24.5}])");
    control.refresh();
    EXPECT_EQ(spin->state(), QAbstractAnimation::Running);

    ThermostatView thermostat(item<Thermostat>(90));
    ASSERT_EQ(thermostat.rows().size(), 1u);
    EXPECT_EQ(thermostat.rows()[0].second, QStringLiteral("0.0"));
    report(R"([{"id":90,"temp":23.46,"hum":45.25}])");
    const auto rows = thermostat.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Readings are shown with one decimal: 23.46 becomes 23.5, and 45.25, exactly halfway, goes up
    // to 45.3.
    EXPECT_EQ(rows[0], std::make_pair(ImagesList::Temperature, QStringLiteral("23.5")));
    EXPECT_EQ(rows[1], std::make_pair(ImagesList::Humidity, QStringLiteral("45.3")));
    // The options decide which rows exist, not the stored readings: with only has_humidity set,
    // the temperature row disappears although 23.46 was reported.
    item<Thermostat>(90)->options = std::make_shared<Json>(Json{{"has_humidity", 1}});
    ASSERT_EQ(thermostat.rows().size(), 1u);
    EXPECT_EQ(thermostat.rows()[0].first, ImagesList::Humidity);
    item<Thermostat>(90)->options.reset();
    // Without options there are no rows at all, yet picture() still gives the combined image.
    EXPECT_TRUE(thermostat.rows().empty());
    EXPECT_EQ(thermostat.picture(), ImagesList::TempHumidity);
}

}  // namespace
