// The stair lighting's view and dialogs driven by mouse and key events:
// what each type shows, the exact telegram of every control (one each,
// sent as the item has it but for the value changed), and the
// configuration saved through the account-server peer with each of its
// answers.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_stair.h"
#include "model/building.h"
#include "model/items/lighting/stair/stair.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "protocol/command.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/stair/stair_dialog.h"
#include "ui/items/lighting/stair/stair_view.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;
using test::DialogHost;

namespace {

// Stairs of the four types, a range meter, a motion sensor and a digital
// input to start and end them, and a light that is no sensor.
Json stairWorld() {
    // Up (40) has a complete configuration. Down (41) names the lamp, 35, as its start sensor and
    // has no stair count, so its configuration starts out incomplete. Cellar and Loft carry a type
    // and nothing else, which leaves the rest to the item's defaults.
    Json j = test::familyUser(Json::parse(R"([{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 6, "name": "Input", "persian_name": "i", "dt": 6, "ot": 6, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 8, "ot": 8, "log": 0},
                    {"id": 17, "name": "Stair", "persian_name": "st", "dt": 17, "ot": 17, "log": 0},
                    {"id": 33, "name": "Range", "persian_name": "r", "dt": 33, "ot": 33, "log": 0}])"),
                              Json::parse(R"([{"id": 40, "name": "Up", "region_id": 9, "item_type_id": 17,
                   "options": {"type": "rgb", "start_sensor_id": 61, "end_sensor_id": 62, "start_on": 2,
                               "stair_count": 12, "color_sequence": "GRB"}},
                  {"id": 41, "name": "Down", "region_id": 9, "item_type_id": 17,
                   "options": {"type": "dim", "start_sensor_id": 35, "end_sensor_id": 61, "start_on": 1}},
                  {"id": 42, "name": "Cellar", "region_id": 9, "item_type_id": 17, "options": {"type": "relay"}},
                  {"id": 43, "name": "Loft", "region_id": 9, "item_type_id": 17, "options": {"type": "single"}},
                  {"id": 35, "name": "Lamp", "region_id": 9, "item_type_id": 1},
                  {"id": 60, "name": "Distance", "region_id": 9, "item_type_id": 33},
                  {"id": 61, "name": "Motion", "region_id": 9, "item_type_id": 8},
                  {"id": 62, "name": "Contact", "region_id": 9, "item_type_id": 6}])"));
    j["mobile"] = "09121234567";
    Json& home = j["buildings"][0];
    home["name"] = "Home";
    home["is_admin"] = 1;
    // The one region, 9, that the items above refer to by region_id.
    home["regions"] = Json::parse(R"([{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}])");
    return j;
}

// Logs in with the stair world for each test. Outgoing telegrams gather in sender.sent and are
// read back as text through packets() and only(); report() plays the board's side. Between the two
// a test sees what the user's action sends and what changes once the board has answered.
class StairDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(stairWorld());
    }
    void TearDown() override {
        // StairConfig installs a sink that captures the fixture, so it has to go before the
        // fixture does. Clearing it here covers the derived tests too, since their TearDown ends
        // in this one.
        mahal::test::engine().messages().setSnackbarSink({});
        logOut();
    }
    // The building as the user now holds it (a synchronisation replaces it).
    static Building* home() { return mahal::test::engine().auth().user()->findBuilding(5); }
    // Looks the stair up in the current building on each call, so after a synchronisation it
    // returns the new object, while a pointer kept from before still refers to the old one. Null
    // if the id is missing or belongs to an item that is no stair.
    std::shared_ptr<Stair> stair(std::int64_t id) const {
        for (const auto& i : home()->items)
            if (i->id == id) return std::dynamic_pointer_cast<Stair>(i);
        return nullptr;
    }
    // Takes the packets as a JSON array in text, wraps them in the board's reply envelope and
    // hands them to device 7 as if they had just arrived. Keys left out of a packet keep their
    // value in the item. The settling lets open widgets redraw before the test looks at them.
    void report(const std::string& packets) {
        knx_device::updateItems(*home()->findDevice(7),
                                QString::fromStdString(R"({"packets":)" + packets + R"(,"r":0})"));
        DialogHost::settle();
    }
    // Expects exactly one telegram since sender.sent was last cleared, so callers clear it before
    // the action they check. With none sent it returns an empty string, which fails the caller's
    // comparison instead of reading the back of an empty vector.
    std::string only() const {
        const auto all = packets();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? std::string() : all.back();
    }
    // Settles first, so that a dialog still being opened or closed has reached its final place on
    // the stack. The cast yields null both for an empty stack and for a top dialog of another
    // type, which is why callers assert on the result.
    template <typename D>
    static D* top(DialogHost& host) {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // Finds an entry by its object name. Null means the dialog has no such entry at all, which is
    // different from one that exists but is hidden.
    static ItemDialogButton* entry(QWidget* dialog, const char* name) {
        return dialog->findChild<ItemDialogButton*>(QString::fromLatin1(name));
    }
    // Clicks the button inside the entry, not the entry itself. The assertion leaves only this
    // helper when the entry is missing; the test itself goes on and fails at its next check.
    static void press(ItemDialogButton* e) {
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(e->button(), Qt::LeftButton);
        DialogHost::settle();
    }
    // The configuration telegram with the item's defaults but for the
    // given keys, which are spliced in as text.
    static std::string config(
        std::int64_t id, const std::string& sensor = R"("sensorState":0)",
        const std::string& timing = R"("stepDelay":5,"timeout":10000,"deactiveTime":0)",
        const std::string& levels = R"("on_br":100,"off_br":0,"on_color":4294967295,"off_color":4278190080)",
        const std::string& effect = R"("effect":0)",
        const std::string& state = R"("st":0,"r":255,"g":255,"b":255,"br":100)") {
        // Tests compare telegrams as text, so the order of the keys here is part of what is
        // checked. The two default colours are decimal ARGB: 4294967295 is 0xFFFFFFFF, opaque
        // white, and 4278190080 is 0xFF000000, opaque black.
        return R"({"id":)" + std::to_string(id) + R"(,"com":1,)" + sensor + "," + timing + "," + levels +
               R"(,"defaultProgram":"","startProgram":"","endProgram":"","programMode":false,)" + effect + "," + state +
               "}";
    }
};

// First opens the dialog of each type and compares its controls with a table, then follows stair
// 40 through its tile and its main view as reports and clicks come in.
TEST_F(StairDialogs, EachTypeShowsItsControlsAndTheViewFollowsTheState) {
    // What each type should offer: a brightness slider for dim and single, colour channels for
    // rgb, and the absence and presence entries for all but relay.
    struct {
        std::int64_t id;
        bool brightness, colours, levels;
    } cases[] = {{40, false, true, true}, {41, true, false, true}, {42, false, false, false}, {43, true, false, true}};
    DialogHost host({1024, 700}, Language::En);
    for (const auto& c : cases) {
        // Puts the stair's id into the failure message, since the same checks run for four stairs.
        SCOPED_TRACE(c.id);
        auto* dialog = openStairDialog(host.app->context(), host.page(), stair(c.id));
        ASSERT_NE(dialog, nullptr);
        DialogHost::settle();
        auto* face = dialog->findChild<StairFace*>();
        ASSERT_NE(face, nullptr);
        // The face returns null for a control its type does not have, so presence is tested by the
        // pointer and not by visibility.
        EXPECT_EQ(face->brightness() != nullptr, c.brightness);
        EXPECT_EQ(face->channel(0) != nullptr, c.colours);
        EXPECT_EQ(entry(dialog, "absenceEntry") != nullptr, c.levels);
        EXPECT_EQ(entry(dialog, "presenceEntry") != nullptr, c.levels);
        // Unlike the level entries, this one exists for each type and is merely hidden until a
        // report brings an effects count. isVisibleTo asks about the entry relative to the dialog,
        // so the answer does not depend on the dialog itself being on screen.
        EXPECT_FALSE(entry(dialog, "effectEntry")->isVisibleTo(dialog)) << "no effects reported yet";
        EXPECT_EQ(entry(dialog, "smartControlEntry")->label(), QStringLiteral("Smart control"));
        EXPECT_EQ(static_cast<ItemDialogPage*>(dialog->pager()->widget(0))->title(), QStringLiteral("Status"));
        EXPECT_EQ(dialog->titleLabel()->text(), stair(c.id)->name());
        // Empties the stack so that the next stair's dialog starts from the bare page.
        host.stack().closeAll();
        DialogHost::settle();
    }

    // The picture: dark while off, lit while on, on its tile as well.
    auto up = stair(40);
    // Made without a parent, so the unique_ptr is the tile's owner.
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(up, nullptr));
    ASSERT_TRUE(tile);
    auto* view = tile->findChild<StairView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->picture(), ImagesList::StairsOff);
    report(R"([{"id":40,"st":1}])");
    EXPECT_EQ(view->picture(), ImagesList::StairsOn);
    // Leaves the stair in state 2, which the toggle further down starts from.
    report(R"([{"id":40,"st":2}])");
    EXPECT_EQ(view->picture(), ImagesList::StairsOn) << "any state but 0 is on";

    // The main view: a tap toggles, the keyboard's long press asks the
    // whole state and opens the dialog.
    std::unique_ptr<QWidget> main(host.app->context().itemViews->makeView(up, host.page()));
    auto* frame = qobject_cast<ItemMainView*>(main.get());
    ASSERT_NE(frame, nullptr);
    main->show();
    sender.sent.clear();
    QTest::mouseClick(frame, Qt::LeftButton);
    DialogHost::settle();
    // State 2 counts as on, so the toggle sends 0 and not some next state. Brightness and colour
    // go along unchanged; no report has set them, so they are the defaults of 100 and 255.
    EXPECT_EQ(only(), R"({"id":40,"com":2,"st":0,"br":100,"r":255,"g":255,"b":255})");
    sender.sent.clear();
    frame->setFocus();
    QTest::keyClick(frame, Qt::Key_Menu);
    // The request carries the id and the command, no values. A long press that also toggled would
    // add a second telegram with com 2, and only() would fail.
    EXPECT_EQ(only(), R"({"id":40,"com":7})");
    EXPECT_NE(top<ItemDialog>(host), nullptr);
    host.stack().closeAll();
    DialogHost::settle();
    // A right click is the mouse's long press: no toggle, the same request
    // and dialog, once per click.
    sender.sent.clear();
    QTest::mouseClick(frame, Qt::RightButton);
    DialogHost::settle();
    EXPECT_EQ(only(), R"({"id":40,"com":7})");
    EXPECT_NE(top<ItemDialog>(host), nullptr);
    // top() would be content with two dialogs lying on each other; the depth shows that the click
    // opened a single one.
    EXPECT_EQ(host.stack().depth(), 1);
    host.stack().closeAll();
    DialogHost::settle();
}

// Checks the two kinds of slider, which treat the item differently during a drag: the brightness
// slider writes its value into the item at once, while a colour channel leaves the item's colour
// alone until the board reports it.
TEST_F(StairDialogs, TheFaceSendsOnReleaseOnly) {
    DialogHost host({1024, 700}, Language::Fa);
    // Down is reported off with a brightness beyond the slider's end, Up on with three different
    // channel values, so that swapped channels would show in the telegrams.
    report(R"([{"id":41,"st":0,"br":250,"r":10,"g":20,"b":30},{"id":40,"st":1,"br":60,"r":10,"g":20,"b":30}])");

    // Dim: the slider stands at 100 for a brightness above it; dragging
    // shows the value in the item; letting go sends it, switching on.
    auto down = stair(41);
    auto* dialog = openStairDialog(host.app->context(), host.page(), down);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<StairFace*>();
    StepSlider* br = face->brightness();
    ASSERT_NE(br, nullptr);
    // The handle is held at the slider's end while the label goes on showing the item's real 250.
    EXPECT_EQ(br->value(), 100);
    EXPECT_EQ(br->label(), QStringLiteral("250"));
    EXPECT_LT(br->xFor(10), br->xFor(90)) << "left to right also in Persian";
    sender.sent.clear();
    const int y = br->height() / 2;
    // Goes down at 70 and is dragged to 40 without letting go. xFor gives the position of a value
    // along the slider; cutting it to a whole pixel can shift the value a little, hence the
    // tolerance of 1 below.
    QTest::mousePress(br, Qt::LeftButton, {}, QPoint(int(br->xFor(70)), y));
    QTest::mouseMove(br, QPoint(int(br->xFor(40)), y));
    EXPECT_TRUE(packets().empty());
    // The value the drag really reached, read from the item so that the telegrams below can be
    // compared exactly.
    const auto held = down->br;
    EXPECT_NEAR(double(held), 40, 1);
    EXPECT_EQ(br->label(), QString::number(held));
    QTest::mouseRelease(br, Qt::LeftButton, {}, QPoint(int(br->xFor(40)), y));
    DialogHost::settle();
    // The stair was reported off, yet the telegram says st 1: setting a brightness switches it on.
    // The reported colour travels along although this type shows no colour sliders.
    EXPECT_EQ(only(), R"({"id":41,"com":2,"st":1,"br":)" + std::to_string(held) + R"(,"r":10,"g":20,"b":30})");
    // The keyboard moves it a step and sends where it rests.
    sender.sent.clear();
    br->setFocus();
    // Continues from where the drag ended: a value of 40 becomes 41, with one telegram for the one
    // key press.
    QTest::keyClick(br, Qt::Key_Right);
    DialogHost::settle();
    EXPECT_EQ(only(), R"({"id":41,"com":2,"st":1,"br":)" + std::to_string(held + 1) + R"(,"r":10,"g":20,"b":30})");
    // A tap on the picture's margin toggles.
    sender.sent.clear();
    // Sends st 1 once more. The earlier telegrams asked for on, but no report has confirmed it, so
    // the item is still off and toggling means switching on. The brightness was changed in the
    // item itself and is therefore held + 1.
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(only(), R"({"id":41,"com":2,"st":1,"br":)" + std::to_string(held + 1) + R"(,"r":10,"g":20,"b":30})");
    host.stack().closeAll();
    DialogHost::settle();

    // Rgb: the sliders start from the reported colour; a drag sends once,
    // the item's colour with that channel replaced.
    dialog = openStairDialog(host.app->context(), host.page(), stair(40));
    DialogHost::settle();
    face = dialog->findChild<StairFace*>();
    ColorChannelSlider* green = face->channel(1);
    // The channels come in the order red, green, blue, so index 1 is green.
    EXPECT_EQ(face->channelValues(), (std::array<double, 3>{10, 20, 30}));
    EXPECT_EQ(green->value(), 20);
    sender.sent.clear();
    const int gy = green->height() / 2;
    // Pressed at 20, where the handle already stands, so that the press alone changes nothing.
    QTest::mousePress(green, Qt::LeftButton, {}, QPoint(int(green->xFor(20)), gy));
    // Moves through 65, 110, 155 and 200 in turn. A slider that sent on each move would leave four
    // telegrams here instead of none.
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(green, QPoint(int(green->xFor(20 + 45 * i)), gy));
    EXPECT_TRUE(packets().empty());
    QTest::mouseRelease(green, Qt::LeftButton, {}, QPoint(int(green->xFor(200)), gy));
    DialogHost::settle();
    // The slider's value is a double and the telegram carries a whole number, so the expected text
    // is built from the rounded value.
    const auto g = std::lround(green->value());
    EXPECT_NEAR(double(g), 200, 1);
    EXPECT_EQ(only(), R"({"id":40,"com":2,"st":1,"br":60,"r":10,"g":)" + std::to_string(g) + R"(,"b":30})");
    // 0xFF0A141E is opaque 10, 20, 30, the colour last reported: the green of about 200 that was
    // just sent is not in the item yet.
    EXPECT_EQ(stair(40)->color, 0xFF0A141Eu) << "the item waits for the board";
    // The open face follows the board even against the user's own drag: green falls from about 200
    // to the reported 2.
    report(R"([{"id":40,"r":1,"g":2,"b":3}])");
    EXPECT_EQ(face->channelValues(), (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(green->value(), 2);
    host.stack().closeAll();
    DialogHost::settle();
    // Reports after closing reach no dialog.
    report(R"([{"id":40,"r":4,"g":5,"b":6}])");
    // The dialog is gone, so what remains to check is that the report still reaches the item: 4, 5
    // and 6 under a full alpha.
    EXPECT_EQ(stair(40)->color, 0xFF040506u);
}

// Each control builds its telegram from the reported configuration with its own value replaced. As
// no report comes between the steps, a value chosen in one step must not appear in the telegram of
// the next, and each expectation starts again from the same texts.
TEST_F(StairDialogs, TheStatusPageSendsOneConfigurationEach) {
    DialogHost host({1024, 700}, Language::En);
    // These values differ from the defaults, so a telegram put together from defaults would be
    // noticed. The timeout is not reported and stays at its default of 10000.
    report(
        R"([{"id":41,"sensorState":1,"stepDelay":40,"deactiveTime":90000,"on_br":70,"off_br":20,"effect":1,"effectsCount":4}])");
    auto down = stair(41);
    auto* dialog = openStairDialog(host.app->context(), host.page(), down);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // Only the brightness levels were reported; the colours keep their defaults and are sent even
    // though a dim stair has no entry for them.
    const std::string levels = R"("on_br":70,"off_br":20,"on_color":4294967295,"off_color":4278190080)";
    const std::string timing = R"("stepDelay":40,"timeout":10000,"deactiveTime":90000)";
    // The state part is left to config's default, since the report above brought no on/off state,
    // brightness or colour.
    auto sent = [&](const std::string& sensor, const std::string& t, const std::string& l, const std::string& e) {
        return config(41, sensor, t, l, e);
    };
    EXPECT_EQ(entry(dialog, "absenceEntry")->label(), QStringLiteral("20 %"));
    EXPECT_EQ(entry(dialog, "presenceEntry")->label(), QStringLiteral("70 %"));
    EXPECT_EQ(entry(dialog, "stepDelayEntry")->label(), Time::fromMilliseconds(40).getTimeString());
    // Effects count from 0 in the telegrams and from 1 on screen, so the reported effect 1 is
    // labelled 2.
    EXPECT_EQ(entry(dialog, "effectEntry")->label(), QStringLiteral("افکت 2"));

    // Smart control: at once, the other state.
    sender.sent.clear();
    press(entry(dialog, "smartControlEntry"));
    EXPECT_EQ(only(), sent(R"("sensorState":0)", timing, levels, R"("effect":1)"));

    // The effect picker offers the board's four effects.
    sender.sent.clear();
    press(entry(dialog, "effectEntry"));
    auto* effects = top<PickerDialogBase>(host);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->titleLabel()->text(), QStringLiteral("Select Effect"));
    ASSERT_EQ(effects->choices().size(), 4);
    EXPECT_EQ(effects->choices()[3]->text(), QStringLiteral("افکت 4"));
    // The third choice, labelled 3, goes out as effect 2.
    QTest::mouseClick(effects->choices()[2], Qt::LeftButton);
    DialogHost::settle();
    // sensorState is back at 1: the 0 sent by the smart control was not confirmed by a report.
    EXPECT_EQ(only(), sent(R"("sensorState":1)", timing, levels, R"("effect":2)"));

    // Step delay: minutes, seconds and milliseconds, no hours.
    sender.sent.clear();
    press(entry(dialog, "stepDelayEntry"));
    auto* delay = top<PersianTimePickerDialog>(host);
    ASSERT_NE(delay, nullptr);
    // The picker returns null for a unit it does not show.
    EXPECT_EQ(delay->wheel(PersianTimePickerDialog::Hour), nullptr);
    ASSERT_NE(delay->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    EXPECT_NE(delay->wheel(PersianTimePickerDialog::Minute), nullptr);
    EXPECT_NE(delay->wheel(PersianTimePickerDialog::Second), nullptr);
    delay->wheel(PersianTimePickerDialog::Second)->setFocus();
    // Down raises the seconds. How far one key press goes is the picker's affair, so the result is
    // read back from it.
    QTest::keyClick(delay->wheel(PersianTimePickerDialog::Second), Qt::Key_Down);
    const auto seconds = delay->time()->s;
    // Without this, a key press that moved nothing would leave the delay at 40 and the comparison
    // below would still match.
    ASSERT_GT(seconds, 0);
    QTest::mouseClick(delay->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(only(),
              sent(R"("sensorState":1)",
                   R"("stepDelay":)" + std::to_string(40 + 1000 * seconds) + R"(,"timeout":10000,"deactiveTime":90000)",
                   levels, R"("effect":1)"));

    // Timeout: its default wheels; nothing at all is sent as one second.
    sender.sent.clear();
    press(entry(dialog, "timeoutEntry"));
    auto* timeout = top<PersianTimePickerDialog>(host);
    ASSERT_NE(timeout, nullptr);
    EXPECT_NE(timeout->wheel(PersianTimePickerDialog::Hour), nullptr);
    EXPECT_EQ(timeout->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    timeout->wheel(PersianTimePickerDialog::Second)->setFocus();
    // The default timeout of 10000 ms is ten seconds, so ten presses of Up bring the wheel down to
    // 0.
    for (int i = 0; i < 10; ++i) QTest::keyClick(timeout->wheel(PersianTimePickerDialog::Second), Qt::Key_Up);
    ASSERT_EQ(timeout->time()->s, 0);
    QTest::mouseClick(timeout->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // The picker was confirmed at zero, yet 1000 ms is sent. The step delay is 40 again, as
    // reported.
    EXPECT_EQ(only(), sent(R"("sensorState":1)", R"("stepDelay":40,"timeout":1000,"deactiveTime":90000)", levels,
                           R"("effect":1)"));

    // Deactivation: seconds only; the minute it does not show is kept.
    sender.sent.clear();
    press(entry(dialog, "deactiveEntry"));
    auto* deactive = top<PersianTimePickerDialog>(host);
    ASSERT_NE(deactive, nullptr);
    EXPECT_EQ(deactive->wheel(PersianTimePickerDialog::Hour), nullptr);
    EXPECT_EQ(deactive->wheel(PersianTimePickerDialog::Minute), nullptr);
    EXPECT_EQ(deactive->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    ASSERT_NE(deactive->wheel(PersianTimePickerDialog::Second), nullptr);
    // 90000 ms is one minute and 30 seconds, and the wheel shows the 30.
    EXPECT_EQ(deactive->wheel(PersianTimePickerDialog::Second)->value(), 30);
    QTest::mouseClick(deactive->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // Confirmed untouched, it still sends 90000; a picker that read only its visible wheel would
    // send 30000 and lose the minute.
    EXPECT_EQ(only(), sent(R"("sensorState":1)", timing, levels, R"("effect":1)"));

    // Absence and presence: the brightness pickers.
    sender.sent.clear();
    press(entry(dialog, "absenceEntry"));
    auto* absence = top<SliderPickerDialog>(host);
    ASSERT_NE(absence, nullptr);
    EXPECT_EQ(absence->titleLabel()->text(), QStringLiteral("light intensity at the time of absence"));
    EXPECT_EQ(absence->value(), 20);
    absence->slider()->setFocus();
    // Five steps of one take the absence level from 20 to 25, which goes out as off_br; on_br
    // stays at 70.
    for (int i = 0; i < 5; ++i) QTest::keyClick(absence->slider(), Qt::Key_Right);
    QTest::mouseClick(absence->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(only(), sent(R"("sensorState":1)", timing,
                           R"("on_br":70,"off_br":25,"on_color":4294967295,"off_color":4278190080)", R"("effect":1)"));
    sender.sent.clear();
    press(entry(dialog, "presenceEntry"));
    auto* presence = top<SliderPickerDialog>(host);
    ASSERT_NE(presence, nullptr);
    EXPECT_EQ(presence->titleLabel()->text(), QStringLiteral("light intensity at the time of presence"));
    // Confirming without a change is not skipped: the same configuration is sent once.
    QTest::mouseClick(presence->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(only(), sent(R"("sensorState":1)", timing, levels, R"("effect":1)"));
    EXPECT_EQ(down->sensorState, 1) << "the fields wait for the board";

    // The board's report redraws the page; more than twenty effects offer twenty.
    report(R"([{"id":41,"sensorState":0,"off_br":25,"effectsCount":25}])");
    // The report, not the earlier choice in the picker, is what moves the label from 20 to 25.
    EXPECT_EQ(entry(dialog, "absenceEntry")->label(), QStringLiteral("25 %"));
    press(entry(dialog, "effectEntry"));
    effects = top<PickerDialogBase>(host);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->choices().size(), 20);
    host.stack().closeAll();
    DialogHost::settle();
}

// An rgb stair has the same two entries as a dim one, but here they hold colours: absence is
// off_color and presence is on_color.
TEST_F(StairDialogs, AnRgbStairSetsItsColoursInThePicker) {
    DialogHost host({1024, 700}, Language::En);
    // Decimal ARGB: 4278255360 is 0xFF00FF00, green, for presence, and 4278190335 is 0xFF0000FF,
    // blue, for absence.
    report(R"([{"id":40,"on_color":4278255360,"off_color":4278190335}])");
    auto* dialog = openStairDialog(host.app->context(), host.page(), stair(40));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* absence = entry(dialog, "absenceEntry");
    // The current colour is shown by a swatch at the end of the entry, in place of the percentage
    // of a dim stair.
    auto* card = qobject_cast<ColorSwatch*>(absence->trailing());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->colour(), QColor(0, 0, 255));
    EXPECT_EQ(qobject_cast<ColorSwatch*>(entry(dialog, "presenceEntry")->trailing())->colour(), QColor(0, 255, 0));
    sender.sent.clear();
    press(absence);
    auto* picker = top<ColorPickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->colour(), QColor(0, 0, 255));
    ColorChannelSlider* red = picker->slider(0);
    const int y = red->height() / 2;
    // Blue has no red in it, so the red handle stands at 0; it is dragged from there to the far
    // end.
    QTest::mousePress(red, Qt::LeftButton, {}, QPoint(int(red->xFor(0)), y));
    QTest::mouseMove(red, QPoint(int(red->xFor(255)), y));
    QTest::mouseRelease(red, Qt::LeftButton, {}, QPoint(int(red->xFor(255)), y));
    EXPECT_TRUE(packets().empty()) << "only \"Ok\" sends";
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // Red 255 joins the blue: 0xFF0000FF becomes 0xFFFF00FF, which is 4294902015. The presence
    // colour goes along unchanged.
    EXPECT_EQ(only(), config(40, R"("sensorState":0)", R"("stepDelay":5,"timeout":10000,"deactiveTime":0)",
                             R"("on_br":100,"off_br":0,"on_color":4278255360,"off_color":4294902015)"));
    host.stack().closeAll();
    DialogHost::settle();
}

// The configuration against the account-server peer.
class StairConfig : public StairDialogs {
protected:
    void SetUp() override {
        // The login has to come first, because the steps below change the token and number of the
        // user it creates.
        StairDialogs::SetUp();
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        // The this-> is needed: the new reference hides the method of the same name already within
        // its own initialiser.
        User& user = this->user();
        // The user holds the token in sealed form, sealed with the account's number. The user and
        // the login service therefore get that same number below; the requests then carry the
        // plain token, as the save test checks.
        user.token =
            QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        user.mobile = QString::fromStdString(server->account.mobile);
        mahal::test::engine().auth().mobile = user.mobile;
        // Taken after the token and number are set, so that a synchronisation returns this very
        // user with his home and stairs.
        server->syncUser = user.toJson();
    }
    void TearDown() override {
        server->stop();
        StairDialogs::TearDown();
    }
    // The window's own synchronisation at its start (the process's first
    // window has one) is over; the snackbars are caught.
    bool settled() {
        // To be called once the DialogHost exists and before a test counts or saves anything. The
        // order matters: the first synchronisation has to be over before the count is taken, or it
        // would be mistaken for one caused by a save.
        DialogHost::settle();
        const bool done = mahal::test::waitFor([&] { return !mahal::test::engine().auth().isSyncing(); });
        DialogHost::settle();
        syncsBefore = server->requestsTo("/api/synchronization").size();
        // In place of the window's own snackbar.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            // Title and text are joined by a bar, so a message without a title begins with the
            // bar.
            snacks.push_back(title + "|" + text);
            return true;
        });
        return done;
    }
    std::size_t syncsSince() const { return server->requestsTo("/api/synchronization").size() - syncsBefore; }
    // Goes the user's way, through the stair's dialog and its settings button, so the
    // configuration lies on top of the stair's dialog and uncovers it when it closes. Null if
    // something else ended up on top.
    StairConfigDialog* openConfig(DialogHost& host, std::int64_t id) {
        auto* dialog = openStairDialog(host.app->context(), host.page(), stair(id));
        EXPECT_NE(dialog, nullptr);
        DialogHost::settle();
        auto* settingsButton = dialog->findChild<QPushButton*>(QStringLiteral("stairSettingsButton"));
        EXPECT_NE(settingsButton, nullptr);
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        return top<StairConfigDialog>(host);
    }
    // Opens the row's picker and takes the choice at the given index, counted from 0 in the order
    // offered. The texts are copied to shown before the click, because the choice closes the
    // picker.
    static void chooseRow(DialogHost& host, StairConfigDialog* d, StairConfigDialog::Row row, int choice,
                          QStringList* shown = nullptr) {
        QTest::mouseClick(d->row(row)->button(), Qt::LeftButton);
        auto* picker = top<PickerDialogBase>(host);
        ASSERT_NE(picker, nullptr);
        if (shown)
            for (auto* b : picker->choices()) *shown << b->text();
        QTest::mouseClick(picker->choices().at(choice), Qt::LeftButton);
        DialogHost::settle();
    }
    // Replaces the row's text by way of the rename dialog. The field starts with the current
    // value, so it is selected and erased before typing; otherwise the new text would be added to
    // the old. The title is read before the confirmation closes the dialog.
    static void typeRow(DialogHost& host, StairConfigDialog* d, StairConfigDialog::Row row, const QString& text,
                        QString* title = nullptr) {
        QTest::mouseClick(d->row(row)->button(), Qt::LeftButton);
        auto* rename = top<RenameDialog>(host);
        ASSERT_NE(rename, nullptr);
        if (title) *title = rename->titleLabel()->text();
        rename->nameController()->selectAll();
        QTest::keyClick(rename->nameController(), Qt::Key_Backspace);
        test::typeText(rename->nameController(), text);
        QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
        DialogHost::settle();
    }
    // A successful save destroys the dialog, so the guard turning null ends the wait just as the
    // end of the work does. Afterwards d may no longer exist: callers first compare it with the
    // top of the stack before they use it.
    bool waitIdle(StairConfigDialog* d) {
        QPointer<StairConfigDialog> guard(d);
        return mahal::test::waitFor([&] { return !guard || !guard->busy(); });
    }

    // Declared before the server, so it is destroyed after it and the directory outlives its user.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    std::vector<QString> snacks;
    std::size_t syncsBefore = 0;
};

// Works on Down, whose configuration lacks a valid start sensor and a step count, and completes it
// row by row while watching the save button.
TEST_F(StairConfig, ItShowsTheStoredConfigurationAndOffersSaveOnlyWhenComplete) {
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    // Down names a light as its start sensor: not one of the sensors.
    auto* d = openConfig(host, 41);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Down"));
    // The stored id 35 is the lamp, so the row shows the text for an unknown sensor and not the
    // lamp's name.
    EXPECT_EQ(d->value(StairConfigDialog::StartSensor), QStringLiteral("نامشخص"));
    EXPECT_EQ(d->value(StairConfigDialog::EndSensor), QStringLiteral("Motion"));
    EXPECT_EQ(d->value(StairConfigDialog::Type), QStringLiteral("دیمر"));
    EXPECT_EQ(d->value(StairConfigDialog::FirstOutput), QStringLiteral("1"));
    // The item's options hold no stair count, which reads as 0.
    EXPECT_EQ(d->value(StairConfigDialog::StepCount), QStringLiteral("0"));
    EXPECT_EQ(d->row(StairConfigDialog::Type)->findChild<QLabel*>()->text(), QStringLiteral("نوع : "))
        << "the labels are Persian in every language";
    EXPECT_FALSE(d->saveButton()->isVisibleTo(d));
    EXPECT_FALSE(d->busyIndicator()->isVisibleTo(d));
    EXPECT_EQ(d->surface()->size(), QSize(350, 400));

    // The sensors offered: the building's range meters, motion sensors and inputs.
    QStringList offered;
    chooseRow(host, d, StairConfigDialog::StartSensor, 0, &offered);
    // In the order of the building's items, with the lamp left out; the choice at index 0 is
    // therefore Distance.
    EXPECT_EQ(offered, (QStringList{"Distance", "Motion", "Contact"}));
    EXPECT_EQ(d->value(StairConfigDialog::StartSensor), QStringLiteral("Distance"));
    EXPECT_FALSE(d->saveButton()->isVisibleTo(d)) << "no steps yet";

    // A number that is no integer becomes 1; Persian digits are digits.
    QString title;
    typeRow(host, d, StairConfigDialog::StepCount, QStringLiteral("abc"), &title);
    EXPECT_EQ(title, QStringLiteral("تعداد پله"));
    // The replacement by 1 also completes the configuration, so the save button appears with it.
    EXPECT_EQ(d->value(StairConfigDialog::StepCount), QStringLiteral("1"));
    EXPECT_TRUE(d->saveButton()->isVisibleTo(d));
    EXPECT_EQ(d->saveButton()->text(), QStringLiteral("Save"));
    typeRow(host, d, StairConfigDialog::StepCount, QStringLiteral("۱۴"));
    EXPECT_EQ(d->value(StairConfigDialog::StepCount), QStringLiteral("14"));
    // A 0 is an integer, so unlike "abc" it is kept and not turned into 1, and the configuration
    // becomes incomplete again.
    typeRow(host, d, StairConfigDialog::FirstOutput, QStringLiteral("0"), &title);
    EXPECT_EQ(title, QStringLiteral("خروجی اول"));
    EXPECT_FALSE(d->saveButton()->isVisibleTo(d)) << "the first output must be above 0";
    typeRow(host, d, StairConfigDialog::FirstOutput, QStringLiteral("3"));
    EXPECT_TRUE(d->saveButton()->isVisibleTo(d));

    // Closing without saving drops the changes.
    host.stack().closeAll();
    DialogHost::settle();
    // The peer finds requests by the beginning of the path, so this also covers the addresses that
    // end in an item's id.
    EXPECT_TRUE(server->requestsTo("/api/building/items/stair/update").empty());
    // The edits lived in the closed dialog; a new one reads the item again and shows the old
    // values.
    d = openConfig(host, 41);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value(StairConfigDialog::StartSensor), QStringLiteral("نامشخص"));
    EXPECT_EQ(d->value(StairConfigDialog::StepCount), QStringLiteral("0"));
    host.stack().closeAll();
    DialogHost::settle();
}

// One dialog goes through three answers in turn: refused, failed and taken. It has to keep its
// values over the first two so that the third can send them.
TEST_F(StairConfig, ASaveGoesToTheServerAndComesBackWithTheSynchronisation) {
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    auto* d = openConfig(host, 40);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value(StairConfigDialog::StartSensor), QStringLiteral("Motion"));
    EXPECT_EQ(d->value(StairConfigDialog::EndSensor), QStringLiteral("Contact"));
    EXPECT_EQ(d->value(StairConfigDialog::Type), QStringLiteral("RGB"));
    ASSERT_TRUE(d->saveButton()->isVisibleTo(d));
    QStringList types;
    // Index 3 is the last of the four types listed below, the one sent as "single".
    chooseRow(host, d, StairConfigDialog::Type, 3, &types);
    EXPECT_EQ(types, (QStringList{"RGB", "دیمر", "رله ای", "تک رنگ"}));
    chooseRow(host, d, StairConfigDialog::EndSensor, 0);
    typeRow(host, d, StairConfigDialog::StepCount, QStringLiteral("16"));

    // The server refuses once: the dialog stays open with its values.
    server->setReply("/api/building/items/stair/update/40", 200, R"({"msg":"error"})");
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    DialogHost::settle();
    // The request is still on its way here: the dialog is busy, and the indicator stands in place
    // of the save button.
    EXPECT_TRUE(d->busy());
    EXPECT_FALSE(d->saveButton()->isVisibleTo(d));
    EXPECT_TRUE(d->busyIndicator()->isVisibleTo(d));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);  // hidden: nothing more goes
    ASSERT_TRUE(waitIdle(d));
    DialogHost::settle();
    // Also shows that d still exists, which the checks after it depend on.
    ASSERT_EQ(top<StairConfigDialog>(host), d);
    EXPECT_TRUE(d->saveButton()->isVisibleTo(d));
    EXPECT_EQ(d->value(StairConfigDialog::EndSensor), QStringLiteral("Distance"));
    EXPECT_TRUE(snacks.empty());
    // A refused save must not start a synchronisation, which would replace the user's building for
    // nothing.
    EXPECT_EQ(syncsSince(), 0u);
    // A failed request likewise (the request has its own message).
    server->setReply("/api/building/items/stair/update/40", 500, R"({"message":"boom"})");
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(d));
    DialogHost::settle();
    ASSERT_EQ(top<StairConfigDialog>(host), d);
    EXPECT_TRUE(d->saveButton()->isVisibleTo(d));
    EXPECT_EQ(syncsSince(), 0u);

    // Taken: the exact body, the item's options, then the synchronisation.
    server->clearReplies();
    // The failed request has left its own message among the snacks; the check below is to see the
    // confirmation alone.
    snacks.clear();
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    QPointer<StairConfigDialog> guard(d);
    // This time the dialog goes away by itself, so the wait is for its destruction and d is not
    // touched again.
    ASSERT_TRUE(mahal::test::waitFor([&] { return !guard; }));
    DialogHost::settle();
    const auto saves = server->requestsTo("/api/building/items/stair/update");
    // One refused, one failed and one taken; the click on the hidden button added none.
    ASSERT_EQ(saves.size(), 3u);
    const auto& save = saves.back();
    EXPECT_EQ(save.method, "POST");
    EXPECT_EQ(save.path, "/api/building/items/stair/update/40");
    EXPECT_EQ(save.header("Authorization"), "Bearer " + server->account.token);
    // Numbers are sent as strings. The start sensor 61 and first output 2 are as stored; the end
    // sensor 60, the type and the count 16 are the edits.
    EXPECT_EQ(save.body,
              R"({"start_sensor_id":"61","end_sensor_id":"60","type":"single","stair_count":"16","start_on":"2"})");
    EXPECT_EQ(syncsSince(), 1u);
    EXPECT_EQ(snacks, (std::vector<QString>{QStringLiteral("|تغییرات با موفقیت ذخیره شد")}))
        << "Persian also in English";
    // The reloaded stair carries the new configuration; the others keep theirs.
    Building* reloaded = mahal::test::engine().auth().user()->findBuilding(5);
    ASSERT_NE(reloaded, nullptr);
    // Looked up afresh, because the synchronisation has replaced the building and its items.
    auto* up = dynamic_cast<Stair*>(reloaded->findItem(40));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->type, StairType::single);
    // The item writes its options under shorter keys than the server's request uses. The colour
    // sequence was not part of the save and has survived the reload.
    EXPECT_EQ(dumpCompact(*up->generateOptions()),
              R"({"start":61,"end":60,"type":"single","on":2,"count":16,"color_sequence":"GRB","devices":[]})");
    EXPECT_NE(top<ItemDialog>(host), nullptr) << "the stair's own dialog stays";
    host.stack().closeAll();
    DialogHost::settle();
}

TEST_F(StairConfig, AStairGoneFromTheReloadedUserEndsTheSaveWithoutAConfirmation) {
    DialogHost host({1024, 700}, Language::Ar);
    ASSERT_TRUE(settled());
    // The server takes the configuration, but the synchronisation no
    // longer lists the stair.
    nlohmann::ordered_json& items = server->syncUser["buildings"][0]["items"];
    // Erasing shifts the later items forward, so the loop stops at the first match.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]["id"] == 43) {
            items.erase(i);
            break;
        }
    // A fixed answer, so that the save itself succeeds although the peer's user no longer has
    // stair 43.
    server->setReply("/api/building/items/stair/update/43", 200, R"({"msg":"ok"})");
    auto* d = openConfig(host, 43);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("يحرر Loft"));
    // In the list of Distance, Motion and Contact, index 1 is sensor 61 and index 2 is sensor 62.
    chooseRow(host, d, StairConfigDialog::StartSensor, 1);
    chooseRow(host, d, StairConfigDialog::EndSensor, 2);
    typeRow(host, d, StairConfigDialog::FirstOutput, QStringLiteral("4"));
    typeRow(host, d, StairConfigDialog::StepCount, QStringLiteral("9"));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // A synchronisation follows only a save that was taken, so this wait also shows that the
    // server's answer was accepted.
    ASSERT_TRUE(mahal::test::waitFor([&] { return syncsSince() == 1u; }));
    ASSERT_TRUE(waitIdle(d));
    DialogHost::settle();
    // The dialog stays open and idle, and no confirmation appears, since the stair is missing from
    // the reloaded user.
    EXPECT_EQ(top<StairConfigDialog>(host), d);
    EXPECT_TRUE(snacks.empty());
    // The type row was not touched, so the stored "single" is sent along with the four edited
    // values.
    EXPECT_EQ(server->requestsTo("/api/building/items/stair/update/43").back().body,
              R"({"start_sensor_id":"61","end_sensor_id":"62","type":"single","stair_count":"9","start_on":"4"})");
    host.stack().closeAll();
    DialogHost::settle();
}

}  // namespace
