// The light families' dialogs driven by mouse and key events: what each
// control sends (keys, values, one bridge command per driven item, to that
// item's board), when (a slider on release only), what each shows from the
// master, and the schedules of an on/off light from the programs page
// through the two-step schedule dialogs.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_lights.h"
#include "model/building.h"
#include "model/item_group.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/swl/swl.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "protocol/telegrams/telegram_command.h"
#include "support/family_world.h"
#include "support/world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/light_face.h"
#include "ui/items/lighting/new_light/new_light_dialog.h"
#include "ui/items/lighting/swl/schedule_dialogs.h"
#include "ui/items/lighting/swl/swl_dialog.h"
#include "ui/widgets/arc_slider.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/choice_roller.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "ui/widgets/week_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace mahal;
using test::DialogHost;

namespace {

// Opens the light dialogs over a user built from JSON, works them with mouse and key events and
// compares the packets that come out. A test goes round a loop: report() brings a board's state
// into the model, the dialog redraws from it, an event on a control sends packets, and a further
// report shows the result. Sending leaves the model as it was, so later packets still carry the
// reported values until a new report arrives. The sender's record grows from step to step, which
// is why it is cleared before a step whose packets are compared as a whole.
QString fa(const Tr& t) { return QString::fromUtf8(t.fa); }

// Three dimmers on two boards in a group, a tunable-white light, two on/off
// lights in a group; a motion sensor and a key when asked for.
Json lightsUser(bool sensors, bool keys) {
    // Items 41 and 43 sit on board 8 and the others on board 7, so both groups span two boards and
    // a command's destination can be checked. The masters are 40 and 42, and group commands are
    // expected in the order of the itemGroupItems rows: 40, 41, 45.
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 29, "name": "NewLight", "persian_name": "n", "dt": 1, "ot": 29, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}],
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1},
                    {"id": 8, "uid": "M8", "address": 4354, "version_id": 1}],
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 41, "name": "Desk", "building_id": 5, "region_id": 9, "device_id": 8, "item_type_id": 3},
                  {"id": 45, "name": "Bed", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 44, "name": "Warm", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 29},
                  {"id": 42, "name": "Lamp", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 1,
                   "hasSchedule": true},
                  {"id": 43, "name": "Porch", "building_id": 5, "region_id": 9, "device_id": 8, "item_type_id": 1}],
        "itemGroups": [{"id": 1, "name": "Dimmers", "region_id": 9, "master_item_id": 40},
                       {"id": 2, "name": "Lamps", "region_id": 9, "master_item_id": 42}],
        "itemGroupItems": [{"id": 1, "item_group_id": 1, "item_id": 40, "is_visible": 1},
                           {"id": 2, "item_group_id": 1, "item_id": 41, "is_visible": 0},
                           {"id": 3, "item_group_id": 1, "item_id": 45, "is_visible": 0},
                           {"id": 4, "item_group_id": 2, "item_id": 42, "is_visible": 1},
                           {"id": 5, "item_group_id": 2, "item_id": 43, "is_visible": 0}]}]})");
    // A reference into j, so the items pushed below are part of the returned document.
    auto& items = j["buildings"][0]["items"];
    // The sensor and the key decide which link pages a dialog gets, and so the page counts the
    // tests expect.
    if (sensors)
        items.push_back(Json::parse(
            R"({"id": 60, "name": "Motion", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 8})"));
    if (keys)
        items.push_back(Json::parse(
            R"({"id": 50, "name": "Door key", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 7})"));
    return j;
}

// FamilyWorld supplies the building, the reports and the record of sent packets; this class adds
// the JSON world above and two lookups.
class LightDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void logIn(bool sensors, bool keys) {
        // The qualification is needed: the two-argument logIn() hides the base's function of the
        // same name.
        FamilyWorld::logIn(lightsUser(sensors, keys));
        // The tests read widgets straight after report(), without settling the dialogs themselves.
        settleAfterReport = true;
    }
    // Gives null for an id the building does not have.
    std::shared_ptr<ItemGroup> group(std::int64_t id) const {
        for (const auto& g : building->itemGroups)
            if (g->id == id) return g;
        return nullptr;
    }
    // Settles before looking, because a click may have just opened or closed a dialog. The result
    // is null when the dialog on top is not a D, so callers can assert on it.
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }

};

// A drag along the ring from one value to another, in real mouse events.
double dragArc(ArcSlider* arc, double from, double to, bool release = true) {
    // Rounding to whole pixels means the value under the end point can differ slightly from the
    // one asked for.
    const QPoint start = arc->pointFor(from).toPoint(), end = arc->pointFor(to).toPoint();
    QTest::mousePress(arc, Qt::LeftButton, {}, start);
    // Five moves in equal parts; the last, with i = 5, lands exactly on the end point.
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(arc, start + (end - start) * i / 5);
    // Callers build their expected packets from this value, the one at the pixel reached, and not
    // from the requested one.
    const double at = arc->valueAt(end);
    // With release false the button stays down, so the caller can check the state in mid-drag and
    // must send the release itself.
    if (release) QTest::mouseRelease(arc, Qt::LeftButton, {}, end);
    return at;
}

TEST_F(LightDialogs, TheDimmerGroupDialogSendsOnReleaseToEveryDimmerThroughItsBoard) {
    logIn(true, true);
    DialogHost host({1024, 700}, Language::En);
    // The three dimmers start in different states: 40 on at 40, 45 off at 0 and 41 on at 70. This
    // makes it visible below whose value a packet or a label was taken from.
    report(7, R"([{"id":40,"st":1,"br":40},{"id":45,"st":0,"br":0}])");
    report(8, R"([{"id":41,"st":1,"br":70}])");
    ASSERT_TRUE(host.app->context().itemViews->openGroupDialog(group(1), host.page()));
    auto* dialog = top<ItemDialog>(host);
    ASSERT_NE(dialog, nullptr);
    // One page for the sensor and one for the key, as the building has a candidate for both.
    EXPECT_EQ(dialog->pager()->count(), 2);
    auto* face = dialog->findChild<LightFace*>();
    ASSERT_NE(face, nullptr);
    // The master's 40, not the 70 of dimmer 41 or the 0 of 45.
    EXPECT_EQ(face->slider()->value(), 40);
    EXPECT_EQ(face->valueLabel()->text(), QStringLiteral("40 %"));

    // Dragging sends nothing; the number follows; the release sends once per dimmer.
    const double at = dragArc(face->slider(), 40, 73.6, false);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(face->valueLabel()->text(), QString::number(roundedValue(at)) + QStringLiteral(" %"));
    // The same pixel at which dragArc() stopped, so the value does not move again before it is
    // sent.
    QTest::mouseRelease(face->slider(), Qt::LeftButton, {}, face->slider()->pointFor(73.6).toPoint());
    const auto br = roundedValue(at);
    ASSERT_EQ(sent().size(), 3u);
    const std::int64_t ids[] = {40, 41, 45}, boards[] = {7, 8, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent()[i].board, boards[i]);
        // Status 1 goes to dimmer 45 as well, although it was reported off: setting a brightness
        // switches the light on. The board is that of the item, 7, 8 and 7.
        EXPECT_EQ(sent()[i].packet, Json({{"id", ids[i]}, {"com", 2}, {"st", 1}, {"br", br}}));
    }

    // The picture while the master is on: off to all, even one already off.
    sender.sent.clear();
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton);
    // The brightness is each dimmer's reported one, since the dragged value has not been reported
    // back: 40 and 70 as they were, and 50 in place of the 0 of dimmer 45.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":40,"com":2,"st":0,"br":40})",
                                                   R"({"id":41,"com":2,"st":0,"br":70})",
                                                   R"({"id":45,"com":2,"st":0,"br":50})"}));
    // The master reported off: on to all, 50 for the one at 0; the redraw
    // moves the slider.
    report(7, R"([{"id":40,"st":0,"br":20}])");
    // The dragged position gives way to the reported value.
    EXPECT_EQ(face->slider()->value(), 20);
    EXPECT_EQ(face->valueLabel()->text(), QStringLiteral("20 %"));
    sender.sent.clear();
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":40,"com":2,"st":1,"br":20})",
                                                   R"({"id":41,"com":2,"st":1,"br":70})",
                                                   R"({"id":45,"com":2,"st":1,"br":50})"}));
    // A key moves the slider a unit and sends at once.
    sender.sent.clear();
    face->slider()->setFocus();
    QTest::keyClick(face->slider(), Qt::Key_Up);
    EXPECT_EQ(packets().size(), 3u);
    // One unit above the reported 20, with no release to wait for.
    EXPECT_EQ(sent()[0].packet["br"], 21);
}

TEST_F(LightDialogs, TheDimmersAbsenceAndPresenceBrightness) {
    logIn(true, false);
    DialogHost host({1024, 700}, Language::En);
    // The link carries two brightness values: on_br 80 for presence and off_br 10 for absence,
    // shown by the last two entries.
    report(7, R"([{"id":40,"st":1,"br":40,"sen":{"id":60,"st":1,"timeout":5000,"on_br":80,"off_br":10}}])");
    auto* dialog = openDimmerDialog(host.app->context(), host.page(), item<Dimmer>(40));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // Sensors and no keys: one page, no indicator.
    EXPECT_EQ(dialog->pager()->count(), 1);
    EXPECT_EQ(dialog->indicator(), nullptr);
    std::vector<ItemDialogButton*> entries;
    for (auto* b : dialog->findChildren<ItemDialogButton*>()) entries.push_back(b);
    // Three entries of the sensor link plus the two for brightness.
    ASSERT_EQ(entries.size(), 5u);
    auto* absence = dialog->findChild<ItemDialogButton*>(QStringLiteral("absenceEntry"));
    ASSERT_TRUE(absence && entries[3] == absence);  // after the status, sensor and time-out
    EXPECT_EQ(absence->label(), QStringLiteral("10 %"));
    EXPECT_EQ(entries[4]->label(), QStringLiteral("80 %"));
    QTest::mouseClick(absence->button(), Qt::LeftButton);
    auto* picker = top<SliderPickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("light intensity at the time of absence"));
    picker->slider()->setFocus();
    // Home takes the slider to its lowest value, which goes out as off_br 0.
    QTest::keyClick(picker->slider(), Qt::Key_Home);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    DialogHost::settle();
    // The link is sent whole: sensor, status, timeout and on_br repeat the reported values, and
    // just off_br is new.
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":40,"com":13,"sen":{"id":60,"st":1,"timeout":5000,"on_br":80,"off_br":0}})"}));
    // The report of the new value redraws the entry; closing the dialog
    // leaves later reports without a screen to reach.
    report(7, R"([{"id":40,"sen":{"id":60,"st":1,"timeout":5000,"on_br":80,"off_br":0}}])");
    EXPECT_EQ(absence->label(), QStringLiteral("0 %"));
    host.stack().closeAll();
    DialogHost::settle();
    // Runs the pending deletions, so that the dialog is really gone when the next report arrives.
    DialogHost::flushDeletes();
    report(7, R"([{"id":40,"br":90}])");
    // The model still takes the report with no dialog open.
    EXPECT_EQ(item<Dimmer>(40)->br, 90);
}

TEST_F(LightDialogs, TheTunableWhiteLightsSlidersAndPicker) {
    logIn(true, true);
    DialogHost host({1024, 700}, Language::En);
    // Brightness 0 while on is chosen to show that the temperature slider sends the 0 as it is,
    // without the 50 the dimmers put in its place.
    report(7, R"([{"id":44,"st":1,"br":0,"temp":120}])");
    auto* dialog = openNewLightDialog(host.app->context(), host.page(), item<NewLight>(44));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<LightFace*>();
    // Looked up below the face, which keeps the search to the slider shown there.
    auto* temperature = dialog->face()->findChild<GradientSlider*>();
    ASSERT_TRUE(face && temperature);
    EXPECT_EQ(face->valueLabel(), nullptr);  // no number under this picture
    EXPECT_EQ(temperature->value(), 120);

    // The temperature slider, always left to right: 30 at release with the
    // reported brightness 0.
    const int y = temperature->height() / 2;
    // The press lands on the current value 120, and the moves then pass 60 on the way to 30.
    QTest::mousePress(temperature, Qt::LeftButton, {}, QPoint(int(temperature->xFor(120)), y));
    QTest::mouseMove(temperature, QPoint(int(temperature->xFor(60)), y));
    QTest::mouseMove(temperature, QPoint(int(temperature->xFor(30)), y));
    EXPECT_TRUE(sent().empty());
    QTest::mouseRelease(temperature, Qt::LeftButton, {}, QPoint(int(temperature->xFor(30)), y));
    // Cutting the position to a whole pixel can shift the value a little, so the slider's own
    // value is read back, checked to be within 1 of 30 and used in the expected packets.
    const auto temp = roundedValue(temperature->value());
    EXPECT_NEAR(double(temp), 30.0, 1.0);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":44,"com":2,"st":1,"br":0,"temp":)" + std::to_string(temp) + "}"}));

    // The circular slider sends the dragged temperature (mirrored, not yet reported).
    sender.sent.clear();
    // The model still holds temperature 120 here, so the expected packet proves that the value
    // comes from the other slider.
    const double at = dragArc(face->slider(), 0, 42);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":44,"com":2,"st":1,"br":)" +
                                                   std::to_string(roundedValue(at)) + R"(,"temp":)" +
                                                   std::to_string(temp) + "}"}));
    // A report puts both sliders back at the reported values.
    report(7, R"([{"id":44,"st":1,"br":55,"temp":150}])");
    // Both sliders had been dragged elsewhere; the report wins over their positions.
    EXPECT_EQ(temperature->value(), 150);
    EXPECT_EQ(face->slider()->value(), 55);
    // The picture while on: off with the light's own values.
    sender.sent.clear();
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":44,"com":2,"st":0,"br":55,"temp":150})"}));

    // The presence picker: both values rounded on "Ok"; dismissing sends nothing.
    auto* presence = dialog->findChild<ItemDialogButton*>(QStringLiteral("presenceEntry"));
    ASSERT_NE(presence, nullptr);
    // Two passes over the same steps: the first, with dismissed at 1, throws the chosen values
    // away, and the second confirms them. The picker is opened anew in each pass.
    for (int dismissed = 1; dismissed >= 0; --dismissed) {
        sender.sent.clear();
        QTest::mouseClick(presence->button(), Qt::LeftButton);
        auto* picker = top<NewLightPickerDialog>(host);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("light intensity at the time of presence"));
        const double br = dragArc(picker->brightness(), 100, 77.4);
        const int ty = picker->temperature()->height() / 2;
        // A plain click on the strip is enough to choose a temperature; no drag is needed.
        QTest::mouseClick(picker->temperature(), Qt::LeftButton, {}, QPoint(int(picker->temperature()->xFor(141)), ty));
        // Copied before the click on Ok, because the picker is closed by the time the packet is
        // checked.
        const double tempChosen = picker->model().temp;
        EXPECT_EQ(picker->valueLabel()->text(), QString::number(roundedValue(br)) + QStringLiteral(" %"));
        if (dismissed) {
            picker->dismiss();
            DialogHost::settle();
            EXPECT_TRUE(sent().empty());
            continue;
        }
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        DialogHost::settle();
        ASSERT_EQ(sent().size(), 1u);
        // The picker keeps fractions; the packet carries whole numbers.
        EXPECT_EQ(sent()[0].packet["sen"]["on_br"], roundedValue(br));
        EXPECT_EQ(sent()[0].packet["sen"]["on_temp"], roundedValue(tempChosen));
        // The absence pair travels with the presence pair, at 0 and 100, although this picker did
        // not touch it and no report here has set a link.
        EXPECT_EQ(sent()[0].packet["sen"]["off_br"], 0);
        EXPECT_EQ(sent()[0].packet["sen"]["off_temp"], 100);
    }
}

// The on/off light's programs page with the schedule dialogs, in a
// building without sensors and keys: the programs page is the only one.
TEST_F(LightDialogs, ListReadSwitchAndDeleteSchedules) {
    logIn(false, false);
    DialogHost host({1024, 700}, Language::En);
    // The list brings names alone; the contents of a schedule come later, when one is asked for by
    // name.
    report(7, R"([{"id":42,"st":1,"schedule":{"list":["a","b"]}}])");
    auto* dialog = openSwlDialog(host.app->context(), host.page(), item<Swl>(42));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<SwlFace*>();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(dialog->pager()->count(), 1);
    EXPECT_EQ(static_cast<ItemDialogPage*>(dialog->pager()->widget(0))->title(), QStringLiteral("Programs"));
    // The programs page is the sole page and thus the current one, so the face shows schedules
    // from the start.
    EXPECT_TRUE(face->scheduleView());
    // Nothing has been read from the board yet, so there is no schedule to show.
    ASSERT_NE(face->emptyText(), nullptr);
    EXPECT_EQ(face->emptyText()->text(), fa(texts::noProgramChosen));
    // Searched afresh on each call, as a report can change the entries. Those hidden from the
    // dialog are left out of the count.
    auto entries = [&] {
        std::vector<ItemDialogButton*> out;
        for (auto* b : dialog->findChildren<ItemDialogButton*>(QStringLiteral("programEntry")))
            if (b->isVisibleTo(dialog)) out.push_back(b);
        return out;
    };
    ASSERT_EQ(entries().size(), 2u);
    // The label counts from 1 by position and does not show the name: "b" is second, hence 2.
    EXPECT_EQ(entries()[1]->label(), QStringLiteral("برنامه 2"));

    QTest::mouseClick(entries()[1]->button(), Qt::LeftButton);
    // A tap asks the board for the schedule by its name; the face fills when the answer is
    // reported.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":42,"name":"b","com":26})"}));
    report(7, R"([{"id":42,"schedule":{"name":"b","days":65,"hasNext":true,"isOn":true,
        "first":{"sen":1,"type":4,"sign":1,"minutes":15,"key":0,"st":1},
        "next":{"sen":0,"type":0,"sign":0,"minutes":1380,"key":1,"st":0}}}])");
    ASSERT_NE(face->heading(), nullptr);
    EXPECT_EQ(face->heading()->text(), QStringLiteral("برنامه 0"));  // the report carried no list
    // The heading is the one-based place of the name in the reported list. With no list it came to
    // 0; with "a" and "b" listed, "b" gives 2.
    report(7, R"([{"id":42,"schedule":{"list":["a","b"],"name":"b","days":65,"hasNext":true,"isOn":true,
        "first":{"sen":1,"type":4,"sign":1,"minutes":15,"key":0,"st":1},
        "next":{"sen":0,"type":0,"sign":0,"minutes":1380,"key":1,"st":0}}}])");
    EXPECT_EQ(face->heading()->text(), QStringLiteral("برنامه 2"));
    // 65 is 0x41: the Saturday bit 0x40, as the test for adding a schedule shows, and the bit
    // 0x01.
    EXPECT_EQ(face->weekView()->mask(), 65);
    EXPECT_FALSE(face->weekView()->isEditable());
    EXPECT_TRUE(face->activeButton()->isChecked());
    // Built from the first point: 15 minutes, type 4 for sunset and sign 1 for before, then st 1
    // as on, sen 1 as active and key 0 as inactive.
    EXPECT_EQ(face->firstCard()->text(),
              QStringLiteral("15 دقیقه قبل از غروب آفتاب\nوضعیت : روشن\nسنسور : فعال\nکلید تبدیل : غیر فعال"));
    ASSERT_NE(face->nextCard(), nullptr);
    // Type 0 is a clock time in minutes since midnight: 1380 is 23 times 60, with 0 left over.
    EXPECT_TRUE(face->nextCard()->text().startsWith(QStringLiteral("ساعت 23 و 0 دقیقه")));

    // Inactive: the whole schedule again under its name, isOn false.
    sender.sent.clear();
    QTest::mouseClick(face->inactiveButton(), Qt::LeftButton);
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(packets(), (std::vector<std::string>{
        R"({"id":42,"com":27,"name":"b","isOn":false,"first":{"sen":1,"type":4,"sign":1,"minutes":15,"key":0,"st":1},"next":{"sen":0,"type":0,"sign":0,"minutes":1380,"key":1,"st":0},"days":65,"hasNext":true})"}));

    // Delete: asked first; cancel sends nothing, confirm sends the name.
    for (bool confirm : {false, true}) {
        sender.sent.clear();
        // The first entry, "a", is deleted while the face shows "b": the name sent has to come
        // from the entry and not from the schedule on view.
        QTest::mouseClick(entries()[0]->trailing(), Qt::LeftButton);
        auto* question = top<ConfirmationDialog>(host);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->question()->text(), fa(texts::deleteProgramQuestion));
        QTest::mouseClick(confirm ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
        DialogHost::settle();
        EXPECT_EQ(packets(), confirm ? std::vector<std::string>{R"({"id":42,"name":"a","com":28})"}
                                     : std::vector<std::string>{});
    }
    // Nothing changes until the board lists again.
    EXPECT_EQ(entries().size(), 2u);
    // This report has a list but no schedule contents, so the face returns to its empty text even
    // though "b" is still listed.
    report(7, R"([{"id":42,"schedule":{"list":["b"]}}])");
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_NE(face->emptyText(), nullptr);
}

TEST_F(LightDialogs, AddASchedulePointByPoint) {
    logIn(false, false);
    DialogHost host({1024, 700}, Language::En);
    // An empty list, so the schedules saved below are new ones.
    report(7, R"([{"id":42,"st":0,"schedule":{"list":[]}}])");
    auto* dialog = openSwlDialog(host.app->context(), host.page(), item<Swl>(42));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    // The assertion inside leaves just the lambda when it fails, not the test.
    auto add = [&] {
        auto* b = dialog->findChild<ItemDialogButton*>(QStringLiteral("addProgram"));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b->button(), Qt::LeftButton);
    };

    // One point: on, sensor connected, 7:05, Saturday and Monday.
    add();
    auto* state = top<ScheduleStateDialog>(host);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->titleLabel()->text(), fa(texts::stateTitleOne) + QStringLiteral("Lamp"));
    EXPECT_EQ(state->cancelButton()->text(), fa(texts::scheduleCancel));  // landscape: with words
    // The first argument is the row and the second the choice in it. From the packets below, row 0
    // is the light's state, row 1 the sensor and row 2 the key, with choice 0 as the starting
    // value 0.
    EXPECT_TRUE(state->position(0, 0)->isChecked());
    QTest::mouseClick(state->position(0, 1), Qt::LeftButton);
    QTest::mouseClick(state->position(1, 1), Qt::LeftButton);
    QTest::mouseClick(state->nextButton(), Qt::LeftButton);
    auto* time = top<ScheduleTimeDialog>(host);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->titleLabel()->text(), fa(texts::timeTitleOne) + QStringLiteral("Lamp"));
    EXPECT_TRUE(time->description().isEmpty());
    time->hourWheel()->setFocus();
    // The wheel starts at 0, so seven steps down give hour 7; the minutes reach 5 in the same way.
    for (int i = 0; i < 7; ++i) QTest::keyClick(time->hourWheel(), Qt::Key_Down);
    time->minuteWheel()->setFocus();
    for (int i = 0; i < 5; ++i) QTest::keyClick(time->minuteWheel(), Qt::Key_Down);
    // The description does not pad the minutes with a zero.
    EXPECT_EQ(time->description(), QStringLiteral("7:5"));
    QTest::mouseClick(time->weekView()->dayButton(0), Qt::LeftButton);  // Saturday
    QTest::mouseClick(time->weekView()->dayButton(2), Qt::LeftButton);  // Monday
    // A look at the special times, then back: the clock time is saved.
    time->showPage(1);
    // Turning the page replaces the description at once: the page on view decides which kind of
    // time applies.
    EXPECT_EQ(time->description(), fa(texts::descAt) + fa(texts::descDawn));
    time->showPage(0);
    QTest::mouseClick(time->nextButton(), Qt::LeftButton);
    auto* question = top<TwoButtonsDialog>(host);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->secondButton()->text(), QStringLiteral("Continue"));
    // The first button ends the schedule with one point and saves it; the second, "Continue", goes
    // on to another point.
    QTest::mouseClick(question->firstButton(), Qt::LeftButton);
    DialogHost::settle();
    // The question and both schedule dialogs have closed, leaving the light's own dialog on top.
    EXPECT_EQ(host.stack().top(), dialog);
    ASSERT_EQ(sent().size(), 1u);
    Json saved = sent()[0].packet;
    // 425 is 7 times 60 plus 5.
    EXPECT_EQ(dumpCompact(saved["first"]), R"({"sen":1,"type":0,"sign":0,"minutes":425,"key":0,"st":1})");
    // An unused second point is still sent, filled with zeros; hasNext false marks it as absent.
    EXPECT_EQ(dumpCompact(saved["next"]), R"({"sen":0,"type":0,"sign":0,"minutes":0,"key":0,"st":0})");
    // Day button 0 is Saturday with bit 0x40, and button 2 is Monday with bit 0x02.
    EXPECT_EQ(saved["days"], 0x40 | 0x02);
    EXPECT_EQ(saved["isOn"], true);
    EXPECT_EQ(saved["hasNext"], false);

    // Two points: the second 15 minutes before sunset, off; days kept.
    sender.sent.clear();
    add();
    // The state is left as it opens, off, with sensor and key at 0, and the clock stays at 0:00.
    // The first point is therefore all zeros in the saved packet.
    QTest::mouseClick(top<ScheduleStateDialog>(host)->nextButton(), Qt::LeftButton);
    time = top<ScheduleTimeDialog>(host);
    QTest::mouseClick(time->weekView()->dayButton(6), Qt::LeftButton);  // Friday
    QTest::mouseClick(time->nextButton(), Qt::LeftButton);
    QTest::mouseClick(top<TwoButtonsDialog>(host)->secondButton(), Qt::LeftButton);
    state = top<ScheduleStateDialog>(host);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->titleLabel()->text(), fa(texts::stateTitleTwo) + QStringLiteral("Lamp"));
    QTest::mouseClick(state->position(2, 1), Qt::LeftButton);
    QTest::mouseClick(state->nextButton(), Qt::LeftButton);
    time = top<ScheduleTimeDialog>(host);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->titleLabel()->text(), fa(texts::timeTitleTwo) + QStringLiteral("Lamp"));
    // The days belong to the schedule as a whole, so the second point shows Friday, 0x20, without
    // letting it be changed.
    EXPECT_FALSE(time->weekView()->isEditable());
    EXPECT_EQ(time->weekView()->mask(), 0x20);
    time->showPage(1);
    time->eventRoller()->setFocus();
    // Four steps up from 0 wrap round a roller of five to 1. Two steps down then reach 3, which
    // goes out as type 4, type 0 being the clock time.
    for (int i = 0; i < 4; ++i) QTest::keyClick(time->eventRoller(), Qt::Key_Up);  // round to sunset
    EXPECT_EQ(time->eventRoller()->current(), 1);
    for (int i = 0; i < 2; ++i) QTest::keyClick(time->eventRoller(), Qt::Key_Down);
    // A click near the lower edge moves the roller on to the next sign.
    QTest::mouseClick(time->signRoller(), Qt::LeftButton, {}, QPoint(time->signRoller()->width() / 2,
                                                                    time->signRoller()->height() - 5));  // before
    // With "before" chosen, the number of minutes can be set.
    EXPECT_TRUE(time->minutesWheel()->isVisible());
    time->minutesWheel()->setFocus();
    // This wheel starts at 1, so fourteen steps give 15.
    for (int i = 0; i < 14; ++i) QTest::keyClick(time->minutesWheel(), Qt::Key_Down);
    EXPECT_EQ(time->description(), QStringLiteral("15 دقیقه قبل از غروب آفتاب  "));
    // Neither point has been sent so far; they leave together in one packet.
    EXPECT_TRUE(sent().empty());
    // At the second point the button saves straight away, without asking about a further one.
    QTest::mouseClick(time->nextButton(), Qt::LeftButton);
    DialogHost::settle();
    ASSERT_EQ(sent().size(), 1u);
    saved = sent()[0].packet;
    EXPECT_EQ(dumpCompact(saved["first"]), R"({"sen":0,"type":0,"sign":0,"minutes":0,"key":0,"st":0})");
    // Sunset is type 4, "before" is sign 1, and key 1 comes from the choice in row 2; the state
    // was left at off.
    EXPECT_EQ(dumpCompact(saved["next"]), R"({"sen":0,"type":4,"sign":1,"minutes":15,"key":1,"st":0})");
    EXPECT_EQ(saved["days"], 0x20);
    EXPECT_EQ(saved["hasNext"], true);

    // Cancelling after "continue" sends nothing at all.
    sender.sent.clear();
    add();
    QTest::mouseClick(top<ScheduleStateDialog>(host)->nextButton(), Qt::LeftButton);
    QTest::mouseClick(top<ScheduleTimeDialog>(host)->nextButton(), Qt::LeftButton);
    QTest::mouseClick(top<TwoButtonsDialog>(host)->secondButton(), Qt::LeftButton);
    // The first point was already complete, yet cancelling at the second drops both and returns to
    // the light's dialog.
    QTest::mouseClick(top<ScheduleStateDialog>(host)->cancelButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(host.stack().top(), dialog);
    EXPECT_TRUE(sent().empty());
}

TEST_F(LightDialogs, TheOnOffLightsPagesAndGroup) {
    logIn(true, false);
    // A portrait page, unlike the landscape one of the tests above.
    DialogHost host({480, 800}, Language::En);
    // An on/off light's link has no brightness, so the packet sent below has none either.
    report(7, R"([{"id":42,"st":1,"sen":{"id":60,"st":1,"timeout":9000}}])");
    auto* dialog = openSwlDialog(host.app->context(), host.page(), item<Swl>(42));
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<SwlFace*>();
    // The sensor page (three entries), then the programs page.
    ASSERT_EQ(dialog->pager()->count(), 2);
    // The face follows the pager: the lamp beside the sensor page, the schedules beside the
    // programs page, and back again.
    EXPECT_FALSE(face->scheduleView());
    dialog->showPage(1);
    EXPECT_TRUE(face->scheduleView());
    dialog->showPage(0);
    EXPECT_FALSE(face->scheduleView());
    // The status toggles from the master's link.
    auto* status = dialog->pager()->widget(0)->findChildren<ItemDialogButton*>().at(0);
    QTest::mouseClick(status->button(), Qt::LeftButton);
    // Just the status flips, from 1 to 0; the sensor and the timeout 9000 are repeated from the
    // report.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":42,"com":13,"sen":{"id":60,"st":0,"timeout":9000}})"}));
    host.stack().closeAll();
    DialogHost::settle();

    // The group: no programs page; the lamp switches all to the opposite of the master.
    sender.sent.clear();
    ASSERT_TRUE(host.app->context().itemViews->openGroupDialog(group(2), host.page()));
    dialog = top<ItemDialog>(host);
    ASSERT_NE(dialog, nullptr);
    // What remains is the sensor page, even though the master has schedules of its own.
    EXPECT_EQ(dialog->pager()->count(), 1);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Lamps"));
    QTest::mouseClick(dialog->findChild<SwlFace*>()->lampButton(), Qt::LeftButton);
    ASSERT_EQ(sent().size(), 2u);
    // Lamp 42 was reported on, so both get 0. Lamp 43 has sent no report, and its own state does
    // not enter into it.
    EXPECT_EQ(dumpCompact(sent()[0].packet), R"({"id":42,"com":2,"st":0})");
    EXPECT_EQ(dumpCompact(sent()[1].packet), R"({"id":43,"com":2,"st":0})");
    // The second command goes to the board of lamp 43, not to the master's.
    EXPECT_EQ(sent()[1].board, 8);
}

}  // namespace
