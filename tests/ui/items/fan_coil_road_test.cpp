// A fan-coil unit and a temperature/humidity controller against the board
// peer, on the local road and through the broker: what their dialogs send
// comes back as the board's report, which redraws the dialog and the tile.
#include "ui/items/items_on_both_roads.h"

#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/items/climate/th_control/th_control.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_dialog.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"
#include "ui/items/climate/th_control/th_control_dialog.h"
#include "ui/items/climate/th_control/th_control_view.h"
#include "ui/items/climate/th_control/th_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/widgets/number_wheel.h"
#include "support/world.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

// Each test here runs once per road. The fixture puts one fan coil and one controller into the
// program and gives the board peer a state for each. The tests then act through the dialog, wait
// until the model item shows the board's answer, and only then look at the widgets.
class FanCoilsOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built world.
        if (HasFatalFailure()) return;
        coil = add<FanCoil>(ItemTypes::FanCoil, 121, QStringLiteral("item 121"));
        control = add<THControl>(ItemTypes::THControl, 122, QStringLiteral("item 122"), Json{{"type", "both"}});
        ASSERT_TRUE(coil && control);
        // The peer's own copy of the unit. Its env of 24.5 is what the first test later looks for
        // in the model, to see that a whole state came back and not the changed field alone.
        peerA->setItemState(121, Json::parse(R"({"id":121,"st":0,"mode":1,"speed":2,"maxSpeed":5,"auto":0,
            "valveMode":0,"env":24.5,"minTemp":23,"maxTemp":27})"));
        peerA->setItemState(122, Json::parse(R"({"id":122,"st":0,"isEnable":0,"minValue":23.0,"maxValue":27.0,
            "tolerance":0.5,"env":24.0})"));
    }
    // The static_cast relies on the registry wrapping each view in an ItemThumbnailView. The
    // dynamic_cast then gives null if the view inside is of another class, which the callers
    // assert on.
    template <class V>
    static V* tileChild(QWidget* tile) {
        return dynamic_cast<V*>(static_cast<ItemThumbnailView*>(tile)->child());
    }

    std::shared_ptr<FanCoil> coil;
    std::shared_ptr<THControl> control;
};

TEST_P(FanCoilsOnBothRoads, TheFanCoilsDialogAndTileFollowTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    // Made without a parent, so the unique_ptr is the owner. It is declared after the host and
    // therefore destroyed before it.
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(coil, nullptr));
    auto* tileView = tileChild<FanCoilCommonView>(tile.get());
    ASSERT_NE(tileView, nullptr);
    ItemDialog* dialog = openFanCoilCommonDialog(host.app->context(), host.page(), coil);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* on = dialog->findChild<QPushButton*>(QStringLiteral("powerOn"));
    ASSERT_NE(on, nullptr);
    QTest::mouseClick(on, Qt::LeftButton);
    // The answer arrives through the event loop, so the model is polled and not read straight
    // after the click.
    ASSERT_TRUE(waitFor([&] { return coil->st == 1; }, 15000));
    DialogHost::settle();
    EXPECT_TRUE(on->isChecked());
    EXPECT_TRUE(tileView->fan().turning());
    EXPECT_EQ(coil->env, 24.5) << "the rest of the board's state came back with it";

    // The set point, dragged and let go at 20: the band 20 to 21.
    auto* setPoint = dialog->findChild<GradientSlider*>(QStringLiteral("setPointSlider"));
    ASSERT_NE(setPoint, nullptr);
    // xFor turns a value into a pixel, so the drag starts on the handle wherever the current value
    // has put it and ends exactly at 20.
    const QPoint from(int(setPoint->xFor(setPoint->value())), setPoint->height() / 2);
    const QPoint to(int(setPoint->xFor(20)), setPoint->height() / 2);
    QTest::mousePress(setPoint, Qt::LeftButton, {}, from);
    QTest::mouseMove(setPoint, to);
    QTest::mouseRelease(setPoint, Qt::LeftButton, {}, to);
    // Read after the release, so redraws made during the drag are already in the count and a
    // higher number later has to come from something after it.
    const int redraws = tileView->refreshCount();
    // The peer started with 23 to 27, so a maxTemp of 21 cannot be a leftover of the old state.
    ASSERT_TRUE(waitFor([&] { return coil->maxTemp == 21; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(coil->minTemp, 20);
    EXPECT_GT(tileView->refreshCount(), redraws);
    EXPECT_EQ(setPoint->value(), 20.0);

    // A report the board sends on its own, on either road, redraws both.
    sendItemReport(Json::array({Json{{"id", 121}, {"st", 0}, {"env", 19.5}}}));
    ASSERT_TRUE(waitFor([&] { return coil->st == 0; }, 15000));
    DialogHost::settle();
    EXPECT_FALSE(on->isChecked());
    EXPECT_FALSE(tileView->fan().turning());
    EXPECT_EQ(coil->env, 19.5);
}

TEST_P(FanCoilsOnBothRoads, TheControllersDialogAndTileFollowTheBoard) {
    logIn();
    // This dialog runs in Persian, which is why the limit's text is compared with a Persian
    // sentence further down.
    DialogHost host({1024, 700}, Language::Fa);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(control, nullptr));
    auto* tileView = tileChild<THControlView>(tile.get());
    ASSERT_NE(tileView, nullptr);
    ItemDialog* dialog = openTHControlDialog(host.app->context(), host.page(), control);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* autoSwitch = dialog->findChild<QAbstractButton*>(QStringLiteral("autoSwitch"));
    auto* toleranceSection = dialog->findChild<ExpandableSection*>(QStringLiteral("toleranceSection"));
    ASSERT_TRUE(autoSwitch && toleranceSection);
    // The controller starts with isEnable 0, and the tile shows the idle colour although 24.0 lies
    // within the limits.
    EXPECT_EQ(tileView->valueColor(), DialogOverlay::theme().controlIdle);

    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return control->isEnable == 1; }, 15000));
    DialogHost::settle();
    EXPECT_TRUE(autoSwitch->isChecked());
    EXPECT_TRUE(toleranceSection->isExpanded());
    EXPECT_EQ(tileView->valueColor(), DialogOverlay::theme().controlOnTarget) << "24.0 within 23 to 27";

    // The upper limit picked down to 23.5: 24.0 is above it, the output off.
    auto* upper = dialog->findChild<ItemDialogButton*>(QStringLiteral("upperLimit"));
    ASSERT_NE(upper, nullptr);
    QTest::mouseClick(upper->button(), Qt::LeftButton);
    DialogHost::settle();
    // The picker opens on top of the controller's dialog. The cast gives null if any other dialog
    // is there.
    auto* picker = dynamic_cast<THPickerDialog*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    picker->wholeWheel()->setFocus();
    // The picker starts at the upper limit, 27.0. On these wheels Up lowers the number and Down
    // raises it: four Ups take 27 to 23, five Downs take the tenths from 0 to 5, which makes 23.5.
    for (int i = 0; i < 4; ++i) QTest::keyClick(picker->wholeWheel(), Qt::Key_Up);
    picker->tenthWheel()->setFocus();
    for (int i = 0; i < 5; ++i) QTest::keyClick(picker->tenthWheel(), Qt::Key_Down);
    // Halves such as 23.5 and 26.5 are exact in binary, so comparing with == is reliable here.
    ASSERT_EQ(picker->value(), 23.5);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return control->maxValue == 23.5; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(tileView->valueColor(), DialogOverlay::theme().controlOff);
    EXPECT_EQ(upper->findChild<QLabel*>(QStringLiteral("limitText"))->text(),
              thLimitShown(QStringLiteral("حداکثر  دمای مطلوب 23.5 °C"), true));

    // This report carries st 1, so the tile goes from the off colour to the working one and its
    // fan turns. The limits are not in it.
    sendItemReport(Json::array({Json{{"id", 122}, {"st", 1}, {"env", 26.5}}}));
    ASSERT_TRUE(waitFor([&] { return control->env == 26.5; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(tileView->valueText(), QStringLiteral("26.5"));
    EXPECT_EQ(tileView->valueColor(), DialogOverlay::theme().controlWorking);
    EXPECT_TRUE(tileView->fan().turning());
}

// Gives every TEST_P above a local and a broker run, with roadName supplying the suffix that tells
// them apart in the results.
INSTANTIATE_TEST_SUITE_P(Roads, FanCoilsOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
