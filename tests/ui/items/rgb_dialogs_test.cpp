// The RGB light's, the outlet's and the touch-key panel's dialogs and the
// colour picker, driven by mouse and key events: what each control sends
// (keys, values, one bridge command per light, to that light's board) and
// when (the ring's colour once it has rested, a slider when its drag ends,
// a picker's colour only on "Ok", exactly once), what each shows from the
// master, and the warnings that guard the actions.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_rgb.h"
#include "model/building.h"
#include "model/item_group.h"
#include "model/items/lighting/outlet/outlet.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "protocol/command.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/outlet/outlet_dialog.h"
#include "ui/items/lighting/rgb/rgb_dialog.h"
#include "ui/items/lighting/rgb/rgb_view.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_dialog.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_view.h"
#include "ui/widgets/circle_color_picker.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace mahal;
using test::DialogHost;

namespace {

// Three RGB lights on two boards in a group, an outlet, touch-key panels;
// a motion sensor and a key when asked for.
Json rgbDialogUser(bool sensors, std::int64_t panelBoardVersion) {
    // The ids here are what every test leans on: lights 30 and 32 sit on board 7 and light 31 on
    // board 8, all in group 1 with 30 as master. Panels 34 and 36 share board 9 and region 9.
    // Their type 3 gives a non-zero value to keys 1, 2 and 8 alone, and only panel 34 ties key 1
    // to item 35, the lamp. The text is cut in the middle so that board 9 can take the requested
    // version.
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "RGB", "persian_name": "r", "dt": 3, "ot": 3, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 7, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 8, "ot": 8, "log": 0},
                    {"id": 10, "name": "Outlet", "persian_name": "o", "dt": 10, "ot": 10, "log": 0},
                    {"id": 25, "name": "TouchKey", "persian_name": "t", "dt": 25, "ot": 25, "log": 0}],
      "touchKeyTypes": [{"id": 3, "touch_key_group_id": 70, "name": "three", "key_1": 1, "key_2": 2, "key_3": 0,
                         "key_4": 0, "key_5": 0, "key_6": 0, "key_7": 0, "key_8": 1}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}],
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1},
                    {"id": 8, "uid": "M8", "address": 4354, "version_id": 1},
                    {"id": 9, "uid": "M9", "address": 4355, "version_id": )" +
                       std::to_string(panelBoardVersion) + R"(}],
        "items": [{"id": 30, "name": "Strip", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 31, "name": "Pool", "building_id": 5, "region_id": 9, "device_id": 8, "item_type_id": 3},
                  {"id": 32, "name": "Desk", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 33, "name": "Plug", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 10},
                  {"id": 35, "name": "Lamp", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 1},
                  {"id": 34, "name": "Panel", "building_id": 5, "region_id": 9, "device_id": 9, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3, "key_1_item_id": 35}},
                  {"id": 36, "name": "Panel 2", "building_id": 5, "region_id": 9, "device_id": 9, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3}}],
        "itemGroups": [{"id": 1, "name": "Colours", "region_id": 9, "master_item_id": 30}],
        "itemGroupItems": [{"id": 1, "item_group_id": 1, "item_id": 30, "is_visible": 1},
                           {"id": 2, "item_group_id": 1, "item_id": 31, "is_visible": 0},
                           {"id": 3, "item_group_id": 1, "item_id": 32, "is_visible": 0}]}]})");
    // The sensor and the key are added to the parsed tree rather than to the text. They are what
    // takes the light's dialog from one page to three, so tests of the status page alone log in
    // without them.
    if (sensors) {
        auto& items = j["buildings"][0]["items"];
        items.push_back(Json::parse(
            R"({"id": 60, "name": "Motion", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 8})"));
        items.push_back(Json::parse(
            R"({"id": 50, "name": "Door key", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 7})"));
    }
    return j;
}

// Each test works from both ends: report() plays a board's answer, and sender.sent, read through
// sent() or packets(), holds what the dialogs sent. Tests clear sender.sent just before the action
// under test, so that requests from opening a dialog don't count.
class RgbDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    // Hides the base logIn so that a test only picks what varies. The default version 33 gives the
    // panel's board the longer dialog of eight entries; 34 gives six.
    void logIn(bool sensors, std::int64_t panelBoardVersion = 33) {
        FamilyWorld::logIn(rgbDialogUser(sensors, panelBoardVersion));
        settleAfterReport = true;
    }
    // The sink set by catchWarnings() holds this fixture's pointer, while the message service is
    // reached through a shared engine. Without the reset, a later warning could call into a
    // destroyed fixture. Tests that set no sink run through it too.
    void TearDown() override { mahal::test::engine().messages().setSnackbarSink({}); }
    std::shared_ptr<ItemGroup> group(std::int64_t id) const {
        // A linear search over the logged-in building, so logIn() must have run first. An unknown
        // id gives null.
        for (const auto& g : building->itemGroups)
            if (g->id == id) return g;
        return nullptr;
    }
    template <typename D>
    D* top(DialogHost& host) const {
        // Pending events run first, so a dialog whose opening was queued is already on the stack.
        // The cast then doubles as a check: a top dialog of another type comes back as null, which
        // callers assert on.
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    void catchWarnings() {
        // Only the second text, the message, is kept. Call this before the click that is expected
        // to warn, since earlier warnings are not recorded.
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& m) {
            warnings.push_back(m);
            return true;
        });
    }

    // Collected in order and not cleared within a test, so a comparison with the whole list also
    // catches an extra warning or a wrong order.
    std::vector<QString> warnings;
};

// A drag of a channel slider from one value to another, in real mouse events.
void dragSlider(ColorChannelSlider* s, double from, double to, bool release = true) {
    // Positions come from the slider's own xFor(), so the drag follows its real geometry. Cutting
    // to whole pixels means the value reached can differ slightly from the one asked for; tests
    // either allow for that or read the value back.
    const int y = s->height() / 2;
    const QPoint start(int(s->xFor(from)), y), end(int(s->xFor(to)), y);
    QTest::mousePress(s, Qt::LeftButton, {}, start);
    // Four evenly spaced moves: over 200 pixels they land at 50, 100, 150 and 200. Multiplying
    // before dividing makes the last one exactly the end point. With release false the button
    // stays down and the caller has to send the release itself.
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(s, start + (end - start) * i / 4);
    if (release) QTest::mouseRelease(s, Qt::LeftButton, {}, end);
}

TEST_F(RgbDialogs, TheGroupDialogAsksEveryLightAndSendsARestedRingColourOnce) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    // The master reports mode 2 and light 32 reports itself off. Both differ from what the ring
    // must send later, st 1 and mode 1 to every light, so those values can't come from simply
    // echoing the reported state.
    report(7, R"([{"id":30,"st":1,"r":255,"g":0,"b":0,"mode":2,"cn":3},{"id":32,"st":0}])");
    sender.sent.clear();
    ASSERT_TRUE(host.app->context().itemViews->openGroupDialog(group(1), host.page()));
    auto* dialog = top<ItemDialog>(host);
    ASSERT_NE(dialog, nullptr);
    // One full-state request per light, each to its own board.
    const std::int64_t ids[] = {30, 31, 32}, boards[] = {7, 8, 7};
    ASSERT_EQ(sent().size(), 3u);
    // The requests follow the group's item order and are not gathered by board: light 31 on board
    // 8 comes between the two lights on board 7. The size is asserted first because the loop
    // indexes without a check.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent()[std::size_t(i)].board, boards[i]);
        EXPECT_EQ(sent()[std::size_t(i)].packet, Json({{"id", ids[i]}, {"com", 7}}));
    }
    // Without sensors and keys: the status page alone.
    EXPECT_EQ(dialog->pager()->count(), 1);
    auto* face = dialog->findChild<RgbFace*>();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->showingCircle());

    // The ring turned on and on: nothing goes while it moves.
    sender.sent.clear();
    face->circle()->setFocus();
    // Twelve steps for three lights would make 36 packets if each step were sent. Only the rest
    // timer is running afterwards, and the three packets counted below show that the steps
    // collapse into one colour.
    for (int i = 0; i < 12; ++i) QTest::keyClick(face->circle(), Qt::Key_Right);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(face->restTimer()->isActive());
    EXPECT_EQ(face->restTimer()->interval(), 250);
    // Taken while the timer still runs, as the colour that has to arrive. QColor::rgba() packs the
    // channels as 0xAARRGGBB, hence the shifts below: 0xFF804020 would give r 128, g 64 and b 32.
    const std::uint32_t colour = face->circle()->color().rgba();
    ASSERT_TRUE(mahal::test::waitFor([&] { return !sent().empty(); }));
    DialogHost::settle();
    ASSERT_EQ(sent().size(), 3u);  // once per light
    for (int i = 0; i < 3; ++i) {
        const Json p = sent()[std::size_t(i)].packet;
        EXPECT_EQ(p["id"], ids[i]);
        EXPECT_EQ(p["r"], (colour >> 16) & 0xFF);
        EXPECT_EQ(p["g"], (colour >> 8) & 0xFF);
        EXPECT_EQ(p["b"], colour & 0xFF);
        EXPECT_EQ(p["st"], 1);
        EXPECT_EQ(p["mode"], 1);
    }
    // A colour still resting when the dialog closes still goes.
    sender.sent.clear();
    // This step starts a new rest, and the dialog is closed well before the 250 ms are over. The
    // deferred deletions are run before the wait, so the colour must get out without relying on
    // the dialog staying alive. Neither dialog nor face may be touched after this.
    QTest::keyClick(face->circle(), Qt::Key_Left);
    host.stack().closeAll();
    DialogHost::settle();
    DialogHost::flushDeletes();
    ASSERT_TRUE(mahal::test::waitFor([&] { return sent().size() == 3u; }));
    // Reports after closing reach no screen.
    report(7, R"([{"id":30,"st":0}])");
    // The model still takes the report with the widgets gone. A connection left behind to a
    // deleted face would show up here as a crash rather than as a failed comparison.
    EXPECT_EQ(item<Rgb>(30)->st(), 0);
}

TEST_F(RgbDialogs, TheSlidersSendTheMastersColourWithTheirChannelWhenADragEnds) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    // Only the master reports a colour, and it is off. The packets below carry its g 20 and b 30
    // to lights 31 and 32 as well, and st 1 to all three, so moving a slider also switches the
    // lights on.
    report(7, R"([{"id":30,"st":0,"r":10,"g":20,"b":30}])");
    ASSERT_TRUE(host.app->context().itemViews->openGroupDialog(group(1), host.page()));
    auto* dialog = top<ItemDialog>(host);
    auto* face = dialog->findChild<RgbFace*>();
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face->switchButton(), Qt::LeftButton);
    DialogHost::settle();
    ASSERT_FALSE(face->showingCircle());
    ColorChannelSlider* red = face->slider(0);
    EXPECT_EQ(red->value(), 10);
    EXPECT_EQ(face->slider(2)->value(), 30);
    sender.sent.clear();
    // The button is left down on purpose, so that the next check sees the slider already moved but
    // nothing sent. The release below uses the same pixel and so adds no further movement.
    dragSlider(red, 10, 200, false);
    EXPECT_TRUE(sent().empty());
    QTest::mouseRelease(red, Qt::LeftButton, {}, QPoint(int(red->xFor(200)), red->height() / 2));
    // One pixel may cover more than one value, so the red that was reached is read back and used
    // in the expected packets. The tolerance only makes sure that the drag really ended near 200.
    const auto r = std::lround(red->value());
    EXPECT_NEAR(double(r), 200.0, 1.0);
    // packets() gives text, so the order of the keys matters here. The a, swt and cn values were
    // in no report; they are what the master holds before a board has told it otherwise.
    const std::string tail = R"(,"a":255,"r":)" + std::to_string(r) + R"(,"g":20,"b":30,"mode":1,"st":1,"swt":1000,"cn":1})";
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":30,"com":2)" + tail, R"({"id":31,"com":2)" + tail,
                                                   R"({"id":32,"com":2)" + tail}));
    // The colour is the master's at once, and so is the disk.
    EXPECT_EQ(face->sliderSwatch()->colour(), QColor(int(r), 20, 30));
    // The master's report puts the sliders back.
    report(7, R"([{"id":30,"r":5,"g":6,"b":7}])");
    EXPECT_EQ(red->value(), 5);
}

TEST_F(RgbDialogs, TheStatusPageModeCountTimeAndSlots) {
    logIn(false);
    DialogHost host({1024, 700}, Language::En);
    catchWarnings();
    // A count of 0 puts the light in the state where the mode is refused. The 2000 ms must come
    // back unchanged in the count packet further down, which shows that the packet is built from
    // the light's own state.
    report(7, R"([{"id":30,"st":1,"cn":0,"swt":2000}])");
    auto* dialog = openRgbDialog(host.app->context(), host.page(), item<Rgb>(30));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // Finds an entry by its object name on each call. A name that isn't there gives null, and the
    // calls below use the result unchecked.
    auto entry = [&](const char* name) { return dialog->findChild<ItemDialogButton*>(QString::fromLatin1(name)); };
    EXPECT_EQ(entry("stateEntry")->label(), QStringLiteral("on"));
    EXPECT_EQ(entry("modeEntry")->label(), QStringLiteral("single color"));
    EXPECT_EQ(entry("colorCountEntry")->label(), QStringLiteral("number of colors 0"));
    EXPECT_EQ(entry("changeTimeEntry")->label(), Time::fromMilliseconds(2000).getTimeString());
    // No colours yet: no grid, and the mode asks for a count first.
    auto* slots = dialog->findChild<QWidget*>(QStringLiteral("colorSlots"));
    ASSERT_NE(slots, nullptr);
    // isVisibleTo() asks whether the grid would show if the dialog did, so the answer depends on
    // the grid's own hiding and not on the state of the window around it.
    EXPECT_FALSE(slots->isVisibleTo(dialog));
    sender.sent.clear();
    QTest::mouseClick(entry("modeEntry")->button(), Qt::LeftButton);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral("Please set the color count first")}));

    // Five colours: sent at once with the light's own state, and shown.
    QTest::mouseClick(entry("colorCountEntry")->button(), Qt::LeftButton);
    auto* count = top<SliderPickerDialog>(host);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->titleLabel()->text(), QStringLiteral("Select the number of dance light colors"));
    count->slider()->setFocus();
    // The picker opens at the light's count of 0 and each key press adds one, so five presses end
    // at 5.
    for (int i = 0; i < 5; ++i) QTest::keyClick(count->slider(), Qt::Key_Right);
    QTest::mouseClick(count->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":30,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":1,"st":1,"swt":2000,"cn":5})"}));
    // No report has come in since "Ok": the label and the grid follow the count that was just
    // sent.
    EXPECT_EQ(entry("colorCountEntry")->label(), QStringLiteral("number of colors 5"));
    EXPECT_TRUE(slots->isVisibleTo(dialog));
    // findChildren() also returns hidden cards, so the number of swatches says nothing about the
    // count. Only those that would show in the dialog are counted.
    int shown = 0;
    for (auto* card : slots->findChildren<ColorSwatch*>())
        if (card->isVisibleTo(dialog)) ++shown;
    EXPECT_EQ(shown, 5);

    // The third card, a colour, "Ok": one slot telegram; the card shows it.
    sender.sent.clear();
    // Slots are numbered from zero: the third card is colorSlot2, and its telegram carries index
    // 2.
    auto* third = slots->findChild<ColorSwatch*>(QStringLiteral("colorSlot2"));
    QTest::mouseClick(third, Qt::LeftButton);
    auto* picker = top<ColorPickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    dragSlider(picker->slider(2), 0, 255);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":30,"com":15,"index":2,"r":0,"g":0,"b":255,"cn":5})"}));
    EXPECT_EQ(third->colour(), QColor(0, 0, 255));

    // The mode now flips; the change time picker opens at zero.
    sender.sent.clear();
    QTest::mouseClick(entry("modeEntry")->button(), Qt::LeftButton);
    // The same click that only warned at count 0 now sends, because the count is 5. The mode goes
    // from 1, as in the count packet above, to 2. at() throws on an empty list, so a missing
    // packet fails the test instead of reading out of bounds.
    EXPECT_EQ(sent().at(0).packet["mode"], 2);
    QTest::mouseClick(entry("changeTimeEntry")->button(), Qt::LeftButton);
    auto* time = top<PersianTimePickerDialog>(host);
    ASSERT_NE(time, nullptr);
    // The light's change time is 2000 ms at this point, so the zero shows that the picker does not
    // start from the current value.
    EXPECT_EQ(time->time()->milliseconds + time->time()->s, 0);
    ASSERT_NE(time->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    ASSERT_NE(time->wheel(PersianTimePickerDialog::Hour), nullptr);
    time->wheel(PersianTimePickerDialog::Second)->setFocus();
    QTest::keyClick(time->wheel(PersianTimePickerDialog::Second), Qt::Key_Down);
    time->wheel(PersianTimePickerDialog::Millisecond)->setFocus();
    QTest::keyClick(time->wheel(PersianTimePickerDialog::Millisecond), Qt::Key_Down);
    // What one step on each wheel is worth is read back, not assumed. The assertion that the
    // milliseconds are above zero matters: otherwise the final check would also hold if that
    // wheel's part were dropped. One second and 100 ms, for example, must give 1100.
    const auto seconds = time->time()->s;
    const auto millis = time->time()->ms;
    ASSERT_GT(millis, 0);
    QTest::mouseClick(time->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // Every unit the picker shows counts, its milliseconds too.
    EXPECT_EQ(sent().back().packet["swt"], seconds * 1000 + millis);
}

TEST_F(RgbDialogs, TheSensorPagesColoursAndWarnings) {
    logIn(true);
    DialogHost host({1024, 700}, Language::En);
    catchWarnings();
    // Sensor id 0 stands for no sensor chosen and st 0 for inactive, which sets up both warnings
    // below. The six colour numbers all differ, so a mix-up of the two colours or of two channels
    // would show.
    report(7, R"([{"id":30,"sen":{"id":0,"st":0,"timeout":30000,"onColor":{"r":1,"g":2,"b":3},"offColor":{"r":4,"g":5,"b":6}}}])");
    auto* dialog = openRgbDialog(host.app->context(), host.page(), item<Rgb>(30));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pager()->count(), 3);
    dialog->showPage(1);
    DialogHost::settle();
    // The cast is unchecked, so page 1 has to be an ItemDialogPage. The page count asserted above
    // guarantees that index 1 exists.
    auto* sensorPage = static_cast<ItemDialogPage*>(dialog->pager()->widget(1));
    EXPECT_EQ(sensorPage->title(), QStringLiteral("Sensor status"));
    auto entries = sensorPage->findChildren<ItemDialogButton*>();
    ASSERT_EQ(entries.size(), 5);
    // Inactive: the timeout warns; no sensor: the status warns.
    sender.sent.clear();
    // Entries are picked by position, 0 for the status and 2 for the timeout, which is why their
    // number is asserted first. The timeout is clicked first, and the expected warnings stand in
    // that order.
    QTest::mouseClick(entries[2]->button(), Qt::LeftButton);
    QTest::mouseClick(entries[0]->button(), Qt::LeftButton);
    EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral("Please change the sensor state to active first"),
                                              QStringLiteral("Please select a sensor first")}));
    EXPECT_TRUE(sent().empty());
    // The absence colour: the picker starts at it; closing without "Ok" sends nothing.
    auto* absence = dialog->findChild<ItemDialogButton*>(QStringLiteral("absenceEntry"));
    QTest::mouseClick(absence->button(), Qt::LeftButton);
    auto* picker = top<ColorPickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->colour(), QColor(4, 5, 6));
    // Red is pulled from 4 to 255 and then thrown away. The packet at the end still has r 4 in
    // offColor, so the abandoned drag changed neither the board nor the light's own state.
    dragSlider(picker->slider(0), 4, 255);
    picker->dismiss();
    DialogHost::settle();
    EXPECT_TRUE(sent().empty());
    QTest::mouseClick(absence->button(), Qt::LeftButton);
    picker = top<ColorPickerDialog>(host);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // "Ok" on one colour sends the whole sensor block. The presence colour, the timeout and the
    // sensor id must therefore go along unchanged.
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":30,"com":13,"sen":{"id":0,"st":0,"timeout":30000,"onColor":{"r":1,"g":2,"b":3},"offColor":{"r":4,"g":5,"b":6}}})"}));
}

TEST_F(RgbDialogs, TheColourPickerHandsItsColourOverOnceOnOk) {
    logIn(false);
    DialogHost host({480, 800}, Language::Fa);
    std::vector<QColor> chosen;
    // Every call is stored, not just the last colour, so that a second hand-over would be seen.
    auto* picker = host.open<ColorPickerDialog>(QColor(255, 0, 0), [&](const QColor& c) { chosen.push_back(c); });
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("رنگ مورد نظر را انتخاب کنید"));
    EXPECT_EQ(picker->okButton()->text(), QStringLiteral("تایید"));
    // Left to right in Persian too.
    EXPECT_EQ(picker->slider(1)->layoutDirection(), Qt::LeftToRight);
    // The layout direction alone would not show a mirrored scale; this checks that the
    // value-to-pixel mapping itself still rises from left to right.
    EXPECT_LT(picker->slider(1)->xFor(0), picker->slider(1)->xFor(255));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    // The second click comes before the events are settled, while the picker object still exists,
    // like a quick double tap. It must not call the callback again.
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(chosen, (std::vector<QColor>{QColor(255, 0, 0)}));

    // A slider's place is rounded into its channel; alpha stays.
    chosen.clear();
    picker = host.open<ColorPickerDialog>(QColor(0, 0, 0, 128), [&](const QColor& c) { chosen.push_back(c); });
    ColorChannelSlider* green = picker->slider(1);
    // Searches for the first pixel worth at least 127.5, so that the value there is likely to have
    // a fraction. At 127.6, for instance, rounding gives 128 where plain truncation would give
    // 127. The width bounds the search.
    int x = 0;
    while (x < green->width() && green->valueAtX(x) < 127.5) ++x;
    const double at = green->valueAtX(x);
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(x, green->height() / 2));
    EXPECT_EQ(picker->colour().green(), int(std::lround(at)));
    EXPECT_EQ(picker->preview()->colour(), picker->colour());
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].alpha(), 128);
    EXPECT_EQ(chosen[0].green(), int(std::lround(at)));
}

TEST_F(RgbDialogs, TheOutletDialog) {
    logIn(false);
    DialogHost host({1024, 700}, Language::Ar);
    report(7, R"([{"id":33,"st":3,"volt":220,"protected":0,"delay":1500}])");
    // A tap on the main view asks for the state, then opens the dialog.
    std::unique_ptr<QWidget> main(host.app->context().itemViews->makeView(item<Outlet>(33), host.page()));
    // The view has a fixed size so that the click at (50, 50) hits its middle. It is declared
    // after the host and so destroyed before it; Qt then takes it off its parent, and it isn't
    // deleted twice.
    main->resize(100, 100);
    main->show();
    sender.sent.clear();
    QTest::mouseClick(main.get(), Qt::LeftButton, {}, QPoint(50, 50));
    auto* dialog = top<ItemDialog>(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":33,"com":7})"}));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("outletVolt"))->text(), QStringLiteral("220"));
    auto* protection = dialog->findChild<ItemDialogButton*>(QStringLiteral("protectionEntry"));
    EXPECT_EQ(protection->label(), QStringLiteral("unprotected"));  // the English text in Arabic
    sender.sent.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("outletPicture")), Qt::LeftButton);
    QTest::mouseClick(protection->button(), Qt::LeftButton);
    // The two packets show different rules. The picture asks for st 0, yet the next packet still
    // says st 3, because the state waits for the board's report. The protection flag changes in
    // the model at once and is already 1 in its own packet.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":33,"com":2,"st":0,"delay":1500,"protected":0})",
                                                   R"({"id":33,"com":3,"st":3,"delay":1500,"protected":1})"}));
    EXPECT_EQ(protection->label(), QStringLiteral("protected"));  // at once
    // The delay: minutes and seconds, at most 4 minutes, from zero.
    sender.sent.clear();
    QTest::mouseClick(dialog->findChild<ItemDialogButton*>(QStringLiteral("delayEntry"))->button(), Qt::LeftButton);
    auto* time = top<PersianTimePickerDialog>(host);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->wheel(PersianTimePickerDialog::Hour), nullptr);
    // The end of the minute wheel follows from the limit: 240000 ms are 4 minutes. The same limit
    // leaves no use for hours, hence the missing wheel checked above.
    EXPECT_EQ(PersianTimePickerDialog::wheelEnd(PersianTimePickerDialog::Minute, Time::fromMilliseconds(240000)), 4);
    // The time is written straight into the picker's value without turning the wheels. 1 minute
    // and 30 seconds make 60000 + 30000 = 90000 ms in the packet, which also still carries the
    // protection set before.
    time->time()->m = 1;
    time->time()->s = 30;
    QTest::mouseClick(time->okButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":33,"com":10,"st":3,"delay":90000,"protected":1})"}));
}

TEST_F(RgbDialogs, ThePanelDialogFollowsTheBoardVersionAndTheLockDialogSendsOnSave) {
    // Each round logs in again and builds its own host, so nothing carries over between versions.
    // Version 34 stops after the checks on the face; version 33 goes through all the rest.
    for (std::int64_t version : {34, 33}) {
        logIn(false, version);
        DialogHost host({1024, 700}, Language::En);
        auto panel = item<TouchKeyToggle>(34);
        panel->fillOptions();  // as its second has passed
        report(9, R"([{"id":34,"lockable":1,"keyBrightness":60,"logoBrightness":30,"lockStatus":[8],"lockTimeout":60000}])");
        auto* dialog = openTouchKeyToggleDialog(host.app->context(), host.page(), panel);
        ASSERT_NE(dialog, nullptr);
        DialogHost::settle();
        EXPECT_EQ(dialog->findChildren<ItemDialogButton*>().size(), version == 34 ? 6 : 8) << version;
        // The face: keys 1, 2 and 8 in cells 0, 1 and 8, names on.
        auto* face = dialog->findChild<TouchKeyToggleView*>();
        ASSERT_NE(face, nullptr);
        // There are nine cells but only eight key fields, so a cell is not simply the key number
        // less one: key 8 sits in cell 8 and cell 7 stays empty.
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_EQ(face->keyButton(cell) != nullptr, cell == 0 || cell == 1 || cell == 8) << cell;
        // Panel 34's options link key 1 to item 35, so its caption is that item's name.
        EXPECT_EQ(face->keyButton(0)->findChild<QLabel*>(QStringLiteral("keyName"))->text(), QStringLiteral("Lamp"));
        // No scenarios yet: the scene key does nothing.
        EXPECT_FALSE(face->keyButton(1)->isEnabled());
        if (version == 34) continue;

        // The brightness picker starts where its entry says.
        auto* keyBr = dialog->findChild<ItemDialogButton*>(QStringLiteral("keyBrightnessEntry"));
        EXPECT_EQ(keyBr->label(), QStringLiteral(" Key night brightness : 60 %"));
        QTest::mouseClick(keyBr->button(), Qt::LeftButton);
        auto* slider = top<SliderPickerDialog>(host);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->value(), 60);
        slider->slider()->setFocus();
        // One key press moves 60 to 61. The label checked below takes the new value as soon as it
        // is sent, with no report from the board.
        QTest::keyClick(slider->slider(), Qt::Key_Right);
        sender.sent.clear();
        QTest::mouseClick(slider->okButton(), Qt::LeftButton);
        DialogHost::settle();
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].packet["config"], 4);
        EXPECT_EQ(keyBr->label(), QStringLiteral(" Key night brightness : 61 %"));

        // The region's copy reaches both panels, this one too.
        sender.sent.clear();
        QTest::mouseClick(dialog->findChild<ItemDialogButton*>(QStringLiteral("saveRegionEntry"))->button(),
                          Qt::LeftButton);
        // Both panels belong to region 9, so one click makes one packet for each, in item order.
        ASSERT_EQ(sent().size(), 2u);
        EXPECT_EQ(sent()[0].packet["id"], 34);
        EXPECT_EQ(sent()[1].packet["id"], 36);

        // The lock dialog: keys 1 and 8 can be locked; flip 1 twice and 8 once.
        QTest::mouseClick(dialog->findChild<ItemDialogButton*>(QStringLiteral("keyLockEntry"))->button(),
                          Qt::LeftButton);
        auto* lock = top<TouchkeyLockDialog>(host);
        ASSERT_NE(lock, nullptr);
        ASSERT_EQ(lock->cells().size(), 9);
        // A cell that can be locked is a button, any other is a different kind of widget. Key 2 is
        // a scene key, so its cell 1 must not be a button here although it is one on the panel's
        // face.
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_EQ(qobject_cast<QAbstractButton*>(lock->cells()[cell]) != nullptr, cell == 0 || cell == 8) << cell;
        // This dialog's keyButton() takes a key number, while the face's takes a cell. The two
        // agree for key 8 but not for key 1, which is cell 0 on the face.
        EXPECT_TRUE(lock->keyButton(8)->isChecked());
        // Key 1 goes to locked and back, and key 8 from its reported lock to unlocked, so the
        // saved list is empty. The timeout of 60000 goes along as reported.
        for (int k : {1, 1, 8}) QTest::mouseClick(lock->keyButton(k), Qt::LeftButton);
        sender.sent.clear();
        QTest::mouseClick(lock->saveButton(), Qt::LeftButton);
        DialogHost::settle();
        EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":34,"com":5,"lockStatus":[],"lockTimeout":60000})"}));
        // Nothing is locked until the board says so.
        EXPECT_TRUE(panel->findKey(8)->isLocked);
    }
}

TEST_F(RgbDialogs, SceneKeysTakeTheirScenariosOnceTheBuildingHasThem) {
    logIn(false, 33);
    DialogHost host({1024, 700}, Language::En);
    auto panel = item<TouchKeyToggle>(34);
    // The dialog is opened before any scenario exists, so its face has to pick up the new one
    // while it is open.
    auto* dialog = openTouchKeyToggleDialog(host.app->context(), host.page(), panel);
    ASSERT_NE(dialog, nullptr);
    auto scene = std::make_shared<Scenario>();
    scene->id = QStringLiteral("12");
    scene->name = scene->title = QStringLiteral("Night");
    // Putting the scenario in the list tells nobody about it; the report that follows is what
    // brings the face up to date. The scenario's id is the text "12", while reports and packets
    // carry the number 12.
    building->scenarios.push_back(scene);
    report(9, R"([{"id":34,"scenes":[{"key":2,"scene":12}]}])");
    auto* face = dialog->findChild<TouchKeyToggleView*>();
    QPushButton* sceneKey = face->keyButton(1);
    ASSERT_TRUE(sceneKey && sceneKey->isEnabled());
    EXPECT_EQ(sceneKey->findChild<QLabel*>(QStringLiteral("keyName"))->text(), QStringLiteral("Night"));
    sender.sent.clear();
    QTest::mouseClick(sceneKey, Qt::LeftButton);
    auto* picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("select the scenario"));
    QTest::mouseClick(picker->choices().at(0), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":34,"com":2,"key":2,"scene":12})"}));
    // A long press sets the long-press scenario.
    sender.sent.clear();
    // The button is looked up again instead of reusing the pointer, so the test doesn't depend on
    // the face keeping the same widget after an update.
    sceneKey = face->keyButton(1);
    QTest::mousePress(sceneKey, Qt::LeftButton);
    // Held until the long press has opened the picker.
    ASSERT_TRUE(mahal::test::waitFor([&] { return top<PickerDialogBase>(host) != nullptr; }));
    // The release reaches the key with the picker already open. The single packet with com 4, not
    // 2, shows that it isn't taken for a short press as well.
    QTest::mouseRelease(sceneKey, Qt::LeftButton);
    picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker->choices().at(0), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":34,"com":4,"key":2,"scene":12})"}));
    // The names follow the board's report.
    report(9, R"([{"id":34,"scenes":[{"key":2,"scene":12,"longScene":12}]}])");
    // The normal scenario comes first and the long-press one in brackets. Both are scenario 12
    // here, hence the same name twice.
    EXPECT_EQ(face->keyButton(1)->findChild<QLabel*>(QStringLiteral("keyName"))->text(),
              QStringLiteral("Night ( Night )"));
}

TEST_F(RgbDialogs, TheTilesDrawTheirState) {
    logIn(false);
    auto rgb = item<Rgb>(30);
    RgbView view(rgb);
    EXPECT_FALSE(view.diskColour().has_value());
    report(7, R"([{"id":30,"st":1,"r":1,"g":2,"b":3}])");
    // Comparing the optional with a colour also fails when it is empty, so no separate has_value()
    // check is needed.
    EXPECT_EQ(view.diskColour(), QColor(1, 2, 3));
    report(7, R"([{"id":30,"st":2}])");
    EXPECT_FALSE(view.diskColour().has_value());  // only 1 is on
    // The panel: the picture on its tile, the grid in its main view.
    auto panel = item<TouchKeyToggle>(34);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(panel, nullptr));
    // The tile is a frame around the real view, so the view is fetched from inside it. Both casts
    // are unchecked and rely on the registry building these types for a panel.
    auto* tileView = static_cast<ItemThumbnailView*>(tile.get())->child();
    EXPECT_EQ(tileView->picture(), ImagesList::TouchKey);
    EXPECT_TRUE(static_cast<TouchKeyToggleView*>(tileView)->cells().isEmpty());
    TouchKeyToggleView grid(panel, false, false);
    EXPECT_EQ(grid.cells().size(), 9);
    // Placeholders by the board's default device code when there are no options.
    EXPECT_EQ(TouchKeyToggleView::placeholderCells(5), (QList<int>{0, 2, 6, 8}));
    EXPECT_EQ(TouchKeyToggleView::placeholderCells(8), (QList<int>{3, 5}));
    // Without a device code the list is empty: there is no fallback layout.
    EXPECT_TRUE(TouchKeyToggleView::placeholderCells(std::nullopt).isEmpty());
}

}  // namespace
