// The climate and actuator families' screens driven by mouse and key
// events: what each dialog control sends (keys, values, one bridge command
// each), what each shows from the item and how a report redraws it, the
// fan's and the cooler's turning pictures, the door lock's swipe, and that
// nothing reaches a closed dialog.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_climate.h"
#include "model/building.h"
#include "model/items/climate/ats/ats.h"
#include "model/items/climate/curtain/curtain.h"
#include "model/items/climate/door/door.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "model/items/climate/fan/fan.h"
#include "model/items/climate/wac/wac.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/number_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/items/climate/ats/ats_dialog.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/curtain/curtain_dialog.h"
#include "ui/items/climate/curtain/curtain_view.h"
#include "ui/items/climate/door/door_dialog.h"
#include "ui/items/climate/door/door_view.h"
#include "ui/items/climate/door_lock/door_lock_dialog.h"
#include "ui/items/climate/door_lock/door_lock_view.h"
#include "ui/items/climate/door_lock/swipe_confirm.h"
#include "ui/items/climate/fan/fan_dialog.h"
#include "ui/items/climate/fan/fan_view.h"
#include "ui/items/climate/wac/wac_dialog.h"
#include "ui/items/climate/wac/wac_view.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/widgets/number_wheel.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVariantAnimation>

using namespace mahal;
using test::DialogHost;

namespace {

// Expected labels are taken from the same text table as the screens, read as UTF-8 so that Persian
// and Arabic letters survive the comparison.
QString faOf(const Tr& t) { return QString::fromUtf8(t.fa); }
QString enOf(const Tr& t) { return QString::fromUtf8(t.en); }

// Builds the login answer the tests start from: one building, one device, and items 51 to 58
// covering a fan, door, lock, cooler, transfer switch and three curtains. The tests address items
// by these ids, so changing one here means changing the expected packets too.
Json climateUser(bool sensors) {
    // Each item's item_type_id must match an entry in itemTypes. The three curtains share type 23
    // and differ just in their options: the type string picks the kind, and the timer, in
    // milliseconds, is the run time the dialog shows. The garage has no timer.
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 4, "name": "Wac", "persian_name": "w", "dt": 1, "ot": 4, "log": 0},
                    {"id": 5, "name": "Lock", "persian_name": "l", "dt": 1, "ot": 5, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 15, "name": "Fan", "persian_name": "f", "dt": 1, "ot": 15, "log": 0},
                    {"id": 21, "name": "Door", "persian_name": "d", "dt": 1, "ot": 21, "log": 0},
                    {"id": 23, "name": "Curtain", "persian_name": "c", "dt": 1, "ot": 23, "log": 0},
                    {"id": 40, "name": "ATS", "persian_name": "a", "dt": 1, "ot": 40, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}],
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}],
        "items": [{"id": 51, "name": "Fan", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 15},
                  {"id": 52, "name": "Gate", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 21},
                  {"id": 53, "name": "Lock", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 5},
                  {"id": 54, "name": "Cooler", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 4},
                  {"id": 55, "name": "Generator", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 40},
                  {"id": 56, "name": "Shutter", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 23,
                   "options": {"type": "vertical_curtain", "timer": 7000}},
                  {"id": 57, "name": "Drapes", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 23,
                   "options": {"type": "horizontal_curtain", "timer": 5000}},
                  {"id": 58, "name": "Garage", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 23,
                   "options": {"type": "horizontal_door"}}]}]})");
    // Type 8 is declared for both variants, so the one difference is whether a sensor item exists.
    // That alone decides whether the fan's dialog gets its second page.
    if (sensors)
        j["buildings"][0]["items"].push_back(Json::parse(
            R"({"id": 60, "name": "Motion", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 8})"));
    return j;
}

// Turns a wheel with the arrow keys until it shows v.
void turnTo(NumberWheel* wheel, int v) {
    wheel->setFocus();
    // The direction is chosen anew before each key, and 200 presses bound the loop, so a wheel
    // that never reaches v fails the test instead of hanging it.
    for (int i = 0; i < 200 && wheel->value() != v; ++i)
        QTest::keyClick(wheel, wheel->value() < v ? Qt::Key_Down : Qt::Key_Up);
    // If Up raises the value, a wheel at its top of 10 with a target of 3 stays at 10 through the
    // first loop. This loop then presses Down seven times.
    if (wheel->value() != v)  // the keys run the other way
        for (int i = 0; i < 200 && wheel->value() != v; ++i)
            QTest::keyClick(wheel, wheel->value() < v ? Qt::Key_Up : Qt::Key_Down);
    // A miss is not fatal here: the caller goes on with the wrong value, and its packet comparison
    // fails as well, showing what was sent.
    EXPECT_EQ(wheel->value(), v);
}

// Joins the test framework's fixture with the world that holds the logged-in user and the captured
// commands. Each test gets a new instance, so no packets or item states carry over from one test
// to the next.
class ClimateDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void logIn(bool sensors) {
        // The base must be named: this class's own logIn hides the inherited one of the same name.
        FamilyWorld::logIn(climateUser(sensors));
        // The tests read widgets directly after report(), without settling in between, and rely on
        // this setting for that.
        settleAfterReport = true;
    }
    template <typename D>
    D* top(DialogHost& host) const {
        // Opening and closing dialogs may finish in the event loop, so the stack is read after
        // settling. The cast then gives null when the top dialog is of another type.
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // Finds a dialog's entry by its object name. The strings in the tests must stay equal to the
    // names the dialogs set, because findChild gives null for an unknown one.
    ItemDialogButton* entry(QWidget* dialog, const char* name) const {
        return dialog->findChild<ItemDialogButton*>(QString::fromLatin1(name));
    }
};

TEST_F(ClimateDialogs, TheFanTurnsWhileRunningAndItsDialogSwitchesAndLinks) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    auto fan = item<Fan>(51);
    auto* dialog = openFanDialog(host.app->context(), host.page(), fan);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // No sensors: the key page only, shown although the building has no keys.
    ASSERT_EQ(dialog->pager()->count(), 1);
    auto* face = dialog->findChild<ClimateFace*>();
    auto* view = dynamic_cast<FanView*>(face->view());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->turning());

    QTest::mouseClick(face->button(), Qt::LeftButton);
    // The whole list is compared as text, so this checks the keys, their order and their values,
    // and also that one click sent exactly one command.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":51,"com":2,"st":1})"}));
    EXPECT_FALSE(view->turning());  // only the report turns it
    report(R"([{"id":51,"st":1}])");
    EXPECT_TRUE(view->turning());
    EXPECT_EQ(view->rotation()->state(), QAbstractAnimation::Running);
    // The animation's first step may come late on a busy machine.
    EXPECT_TRUE(mahal::test::waitFor([&] { return view->angle() > 0; }));
    const double angle = view->angle();
    EXPECT_GT(angle, 0);
    // Reported off: it stops where it is, and stays there.
    report(R"([{"id":51,"st":0}])");
    EXPECT_FALSE(view->turning());
    // Taken after the off report, because the animation may have moved on since the earlier angle
    // was read.
    const double stopped = view->angle();
    // Long enough for several animation steps to run, so a picture still turning would show a
    // different angle.
    QTest::qWait(60);
    EXPECT_EQ(view->angle(), stopped);
    report(R"([{"id":51,"st":2}])");  // neither on nor off: no change
    EXPECT_FALSE(view->turning());
    // Forgets the earlier commands, so the comparison below sees this click alone. It sends st 1
    // again, which shows that the reported 2 did not count as on.
    sender.sent.clear();
    QTest::mouseClick(face->button(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":51,"com":2,"st":1})"}));

    // Closed, the dialog is no longer reached; the tiles still are.
    host.stack().closeAll();
    // The dialog must really be destroyed before the next report. Otherwise the report would meet
    // a live widget, and a listener left behind would go unnoticed.
    DialogHost::settle();
    DialogHost::flushDeletes();
    report(R"([{"id":51,"st":1}])");
    EXPECT_EQ(fan->st(), 1);
}

TEST_F(ClimateDialogs, TheFansSensorPageHasStatusSensorAndTimeout) {
    logIn(true);
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = openFanDialog(host.app->context(), host.page(), item<Fan>(51));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // The same fan has one page without item 60; the sensor page is put before the key page, hence
    // index 0 below.
    ASSERT_EQ(dialog->pager()->count(), 2);  // sensor, key
    auto* sensorPage = dialog->pager()->widget(0);
    EXPECT_EQ(sensorPage->findChildren<ItemDialogButton*>().size(), 3u);
}

TEST_F(ClimateDialogs, TheDoorSendsOpenCloseStopAndShowsItsReportedState) {
    logIn(false);
    DialogHost host({1024, 700}, Language::Fa);
    auto door = item<Door>(52);
    auto* dialog = openDoorDialog(host.app->context(), host.page(), door);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* view = dialog->findChild<DoorView*>();
    // Nothing has been reported yet, so this is the picture for a door of unknown state.
    EXPECT_EQ(view->picture(), ImagesList::DoorClose);
    EXPECT_EQ(entry(dialog, "openEntry")->label(), faOf(texts::doorOpen));
    for (const char* name : {"openEntry", "closeEntry", "stopEntry"})
        QTest::mouseClick(entry(dialog, name)->button(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":52,"com":2,"state":2})", R"({"id":52,"com":2,"state":1})",
                                                   R"({"id":52,"com":2,"state":3})"}));
    // The count is compared as well as the picture, because it shows that the report caused a
    // redraw and not merely that the item holds a new state.
    const int before = view->refreshCount();
    report(R"([{"id":52,"st":2}])");
    EXPECT_EQ(view->picture(), ImagesList::DoorOpen);
    EXPECT_GT(view->refreshCount(), before);
    // State 3, the value the stop entry sends, shows the closed picture; the open one belongs to
    // state 2.
    report(R"([{"id":52,"st":3}])");
    EXPECT_EQ(view->picture(), ImagesList::DoorClose);
    // The picture is a tap on the door: a state request and a dialog over this one.
    sender.sent.clear();
    QTest::mouseClick(dialog->findChild<ClimateFace*>()->button(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":52,"com":7})"}));
    // The second dialog lies on top of the door's, which stays open beneath it.
    EXPECT_EQ(host.stack().depth(), 2);
}

TEST_F(ClimateDialogs, TheDoorLockOpensWithASwipeAndIsReadyAgain) {
    logIn(false);
    // The sizes fit 90 % of the width and 80 % of the height, capped at 400 by 500: a 1000 by 700
    // page meets both caps, while 300 by 500 gives 270 by 400.
    EXPECT_EQ(DoorLockDialog::dialogSize({1000, 700}), QSize(400, 500));
    EXPECT_EQ(DoorLockDialog::dialogSize({300, 500}), QSize(270, 400));
    DialogHost host({1024, 700}, Language::Ar);
    auto lock = item<DoorLock>(53);
    // A tap on the main view opens the dialog without a state request.
    std::unique_ptr<QWidget> main(host.app->context().itemViews->makeView(lock, host.page()));
    // The view has a parent page as well as the unique_ptr. It is declared after the host, so it
    // is destroyed first and leaves its parent, and the page does not delete it a second time.
    main->resize(90, 90);
    main->show();
    QTest::mouseClick(main.get(), Qt::LeftButton);
    auto* dialog = top<DoorLockDialog>(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(packets().empty());
    EXPECT_EQ(dialog->view()->picture(), ImagesList::DoorLock);

    SwipeConfirm* swipe = dialog->swipe();
    EXPECT_EQ(swipe->layoutDirection(), Qt::LeftToRight);  // in Arabic too
    // Drags the thumb by a fraction of its travel, which is the bar's width less its height, the
    // room the thumb takes up. On a bar 300 wide and 60 high, 0.5 moves it 120 pixels to the
    // right.
    auto drag = [&](double to) {
        const QPoint start = swipe->thumbRect().center();
        const QPoint end(int(start.x() + to * (swipe->width() - swipe->height())), start.y());
        QTest::mousePress(swipe, Qt::LeftButton, {}, start);
        // Five moves of equal length, the last one landing on the end point, so the control sees a
        // drag and not a jump from press to release.
        for (int i = 1; i <= 5; ++i) QTest::mouseMove(swipe, start + (end - start) * i / 5);
        QTest::mouseRelease(swipe, Qt::LeftButton, {}, end);
    };
    drag(0.5);  // let go halfway: nothing
    EXPECT_TRUE(packets().empty());
    EXPECT_EQ(swipe->phase(), SwipeConfirm::Phase::Ready);
    // The thumb slides back over time. The next drag starts from wherever the thumb is, so it must
    // be back at the start first.
    QTRY_COMPARE(swipe->position(), 0.0);
    drag(1.0);
    // One command carries both the opening status and the one that follows it, so no second packet
    // is expected for the return.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":53,"com":11,"status":1,"nextStatus":0,"timer":500})"}));
    EXPECT_EQ(swipe->phase(), SwipeConfirm::Phase::Waiting);
    drag(1.0);  // a second swipe while waiting sends nothing more
    EXPECT_EQ(packets().size(), 1u);
    // Ends the waiting phase by hand, so the test need not spend the real time.
    dialog->endWait();  // the 2 s have passed
    EXPECT_TRUE(dialog->finished());
    // The finished state lasts a moment before the control returns to ready by itself, so this
    // polls instead of comparing once.
    QTRY_COMPARE(swipe->phase(), SwipeConfirm::Phase::Ready);
    EXPECT_FALSE(dialog->finished());
    // The lock's own report does not redraw this dialog; its tile follows it.
    report(R"([{"id":53,"st":1}])");
    EXPECT_TRUE(lock->isOpen());
    drag(1.0);
    // The list was not cleared, so this is the first swipe's command and the new one. The swipe
    // works although the item already reads open.
    EXPECT_EQ(packets().size(), 2u);
    EXPECT_EQ(host.stack().top(), dialog);  // it stays open
}

TEST_F(ClimateDialogs, TheCurtainsButtonsFollowItsKindAndTheRunTimeIsSent) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    auto shutter = item<Curtain>(56);
    auto* dialog = openCurtainDialog(host.app->context(), host.page(), shutter);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    EXPECT_EQ(dialog->pager()->count(), 1);
    auto* runTime = entry(dialog, "runTimeEntry");
    // The run time comes from the item's options, and the expected text from the same formatter,
    // so a change of format does not break the test.
    EXPECT_EQ(runTime->label(), Time::fromMilliseconds(7000).getTimeString());
    for (const char* name : {"openEntry", "stopEntry", "closeEntry"})
        QTest::mouseClick(entry(dialog, name)->button(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":56,"com":2,"state":2})", R"({"id":56,"com":2,"state":3})",
                                                   R"({"id":56,"com":2,"state":1})"}));
    // The face is the frame the curtain shows; a report redraws it.
    auto* view = dialog->findChild<CurtainView*>();
    EXPECT_EQ(view->picture(), ImagesList::Curtain_V_7);
    // One report changes both the state and the run time; the frame goes from the seventh to the
    // first, and the label follows the new timer.
    report(R"([{"id":56,"state":1,"timer":12000}])");
    EXPECT_EQ(view->picture(), ImagesList::Curtain_V_1);
    EXPECT_EQ(runTime->label(), Time::fromMilliseconds(12000).getTimeString());

    sender.sent.clear();
    QTest::mouseClick(runTime->button(), Qt::LeftButton);
    auto* picker = top<PersianTimePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour), nullptr);
    ASSERT_NE(picker->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    // Both wheels are set explicitly, whatever the picker opened with: 12 s and 500 ms make the
    // 12500 expected below.
    turnTo(picker->wheel(PersianTimePickerDialog::Second), 12);
    turnTo(picker->wheel(PersianTimePickerDialog::Millisecond), 500);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":56,"com":1,"timer":12500})"}));
    host.stack().closeAll();
    DialogHost::settle();

    // The horizontal curtain's arrows point back and forward; the
    // horizontal door plays its loop whatever its state.
    auto* drapes = openCurtainDialog(host.app->context(), host.page(), item<Curtain>(57));
    DialogHost::settle();
    EXPECT_EQ(entry(drapes, "openEntry")->findChildren<QLabel*>().isEmpty(), false);
    host.stack().closeAll();
    DialogHost::settle();
    CurtainView garage(item<Curtain>(58));
    ASSERT_NE(garage.loop(), nullptr);
    EXPECT_EQ(garage.loop()->state(), QAbstractAnimation::Running);
    // Once through, then at rest until the next redraw.
    garage.loop()->setCurrentTime(garage.loop()->totalDuration());
    // Qt stops an animation once its current time reaches the total duration, so jumping there
    // replaces waiting. This needs a finite number of loops.
    EXPECT_EQ(garage.loop()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(garage.picture(), ImagesList::Door_H_1);
    garage.refresh();
    EXPECT_EQ(garage.loop()->state(), QAbstractAnimation::Running);
    // The vertical curtain's picture depends on its state alone, so it has no loop and the pointer
    // is null.
    CurtainView plain(shutter);
    EXPECT_EQ(plain.loop(), nullptr);
}

TEST_F(ClimateDialogs, TheCoolerShowsWhatItSendsAtOnce) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    auto wac = item<Wac>(54);
    // Reported before the dialog is built, so the checks that follow show what it reads from the
    // item on opening.
    report(R"([{"id":54,"st":1,"speed":2,"pump":0}])");
    auto* dialog = openWacDialog(host.app->context(), host.page(), wac);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* view = dialog->findChild<WacView*>();
    EXPECT_EQ(view->rotation()->state(), QAbstractAnimation::Running);
    // The duration is the time of one turn: speed 2 is the slow one with 2000 ms, and speed 1 the
    // high one with 1000 ms.
    EXPECT_EQ(view->rotation()->duration(), 2000);  // slow
    EXPECT_EQ(view->picture(), ImagesList::CoolerBackgroundOff);
    auto* speed = entry(dialog, "speedEntry");
    auto* pump = entry(dialog, "pumpEntry");
    EXPECT_EQ(speed->label(), enOf(texts::coolerSlowSpeed));
    EXPECT_EQ(pump->label(), enOf(texts::coolerPumpOff));

    QTest::mouseClick(entry(dialog, "autoOnEntry")->button(), Qt::LeftButton);
    QTest::mouseClick(speed->button(), Qt::LeftButton);
    QTest::mouseClick(pump->button(), Qt::LeftButton);
    // No report arrives between the clicks, yet the pump's command already carries speed 1. The
    // item takes each change as it is sent, and the next command builds on it.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":54,"com":11,"status":4,"nextStatus":5,"timer":60000})",
                                                   R"({"id":54,"com":2,"st":1,"speed":1,"pump":0})",
                                                   R"({"id":54,"com":2,"st":1,"speed":1,"pump":1})"}));
    // Shown before any report.
    EXPECT_EQ(speed->label(), enOf(texts::coolerHighSpeed));
    EXPECT_EQ(pump->label(), enOf(texts::coolerPumpOn));
    EXPECT_EQ(view->rotation()->duration(), 1000);
    EXPECT_EQ(view->picture(), ImagesList::CoolerBackgroundOn);
    // The face switches it off (state 1), and a reset stops the fan.
    sender.sent.clear();
    QTest::mouseClick(dialog->findChild<ClimateFace*>()->button(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":54,"com":2,"st":0,"speed":1,"pump":1})"}));
    // A reset that also carries st 1 leaves the fan running; the reset without a state, below,
    // stops it. The pump keeps its value through both.
    report(R"([{"id":54,"reset":1,"st":1}])");
    EXPECT_EQ(view->rotation()->state(), QAbstractAnimation::Running);
    report(R"([{"id":54,"reset":1}])");
    EXPECT_NE(view->rotation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(wac->pump, 1);
}

TEST_F(ClimateDialogs, TheTransferSwitchsModesStartAndSettings) {
    logIn(false);
    DialogHost host({1024, 700}, Language::Fa);
    auto ats = item<ATS>(55);
    auto* dialog = openATSDialog(host.app->context(), host.page(), ats);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* off = dialog->findChild<QPushButton*>(QStringLiteral("modeOff"));
    auto* automatic = dialog->findChild<QPushButton*>(QStringLiteral("modeAutomatic"));
    // Before any report the switch counts as off, with ten start attempts and a standby time of
    // 600000 ms, which is ten minutes.
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("startCountValue"))->text(),
              QStringLiteral("10") + faOf(texts::atsTimes));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("standbyValue"))->text(),
              Time::fromMilliseconds(600000).getTimeString());

    // State 2 is the start by hand and belongs to neither mode button, so both are unchecked.
    report(R"([{"id":55,"st":2}])");
    EXPECT_FALSE(off->isChecked());
    EXPECT_FALSE(automatic->isChecked());
    QTest::mouseClick(automatic, Qt::LeftButton);
    // A command repeats both settings along with the state, so changing the mode must not lose
    // them.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":55,"com":2,"st":1,"standbyTimeout":600000,"startCount":10})"}));
    EXPECT_FALSE(automatic->isChecked());  // until the board reports it
    report(R"([{"id":55,"st":1}])");
    EXPECT_TRUE(automatic->isChecked());

    // The start by hand asks first; cancel sends nothing, confirm sends 2.
    sender.sent.clear();
    auto* start = entry(dialog, "startEntry");
    QTest::mouseClick(start->button(), Qt::LeftButton);
    auto* question = top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    // The standby time stands in the middle of the sentence, between two separate texts.
    EXPECT_EQ(question->question()->text(), faOf(texts::atsConfirmBefore) +
                                                Time::fromMilliseconds(600000).getTimeString() +
                                                faOf(texts::atsConfirmAfter));
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_TRUE(packets().empty());
    QTest::mouseClick(start->button(), Qt::LeftButton);
    // The dialog is looked up again because the second click opened a new one; the earlier pointer
    // belongs to the cancelled question.
    QTest::mouseClick(top<ConfirmationDialog>(host)->confirmButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":55,"com":2,"st":2,"standbyTimeout":600000,"startCount":10})"}));

    // Three start attempts, from 1 to 10 on the wheel.
    sender.sent.clear();
    QTest::mouseClick(entry(dialog, "startCountEntry")->button(), Qt::LeftButton);
    auto* count = top<NumberPickerDialog>(host);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value(), 10);
    turnTo(count->wheel(), 3);
    QTest::mouseClick(count->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // The state sent is 1, the last one reported, although the confirmed start has just sent 2:
    // here the item waits for the board.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":55,"com":2,"st":1,"standbyTimeout":600000,"startCount":3})"}));
    // The standby time, in minutes only.
    sender.sent.clear();
    QTest::mouseClick(entry(dialog, "standbyEntry")->button(), Qt::LeftButton);
    auto* minutes = top<PersianTimePickerDialog>(host);
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->wheel(PersianTimePickerDialog::Second), nullptr);
    EXPECT_EQ(minutes->wheel(PersianTimePickerDialog::Hour), nullptr);
    // 25 minutes are 25 × 60 × 1000 = 1500000 ms, the value in the command.
    turnTo(minutes->wheel(PersianTimePickerDialog::Minute), 25);
    QTest::mouseClick(minutes->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // The start count is 10 again, not the 3 sent before, because no report has confirmed it.
    // Settings, like the mode, change through the board's reports.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":55,"com":2,"st":1,"standbyTimeout":1500000,"startCount":10})"}));
}

}  // namespace
