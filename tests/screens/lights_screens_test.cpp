// Renders of the light families in Persian, English and Arabic at a desktop
// and a phone window: the tiles and main views of the dimmer, the
// tunable-white light, the on/off light and the amplifier, the dimmer's,
// the tunable-white light's and the on/off light's dialogs (its lamp and
// its schedule view), the presence picker and the two schedule dialogs.
#include "core/l10n/texts_lights.h"
#include "model/building.h"
#include "model/items/climate/audio_power/audio_power.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/swl/swl.h"
#include "model/user.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/new_light/new_light_dialog.h"
#include "ui/items/lighting/swl/schedule_dialogs.h"
#include "ui/items/lighting/swl/swl_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>

using namespace mahal;

namespace {

// The order of the items is what the tests rely on: logInModel() and itemAt() address them by
// position, not by id. Positions 0 and 1 are dimmers, 2 and 3 tunable-white lights, 4 the on/off
// light, 5 the amplifier, 6 the motion sensor and 7 the key. A new item belongs at the end, or the
// indexes below shift.
Json lightsUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 11, "name": "Amp", "persian_name": "a", "dt": 1, "ot": 11, "log": 0},
                    {"id": 29, "name": "NewLight", "persian_name": "n", "dt": 1, "ot": 29, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 40, "building_id": 5, "item_type_id": 3},
                  {"id": 41, "building_id": 5, "item_type_id": 3},
                  {"id": 44, "building_id": 5, "item_type_id": 29},
                  {"id": 45, "building_id": 5, "item_type_id": 29},
                  {"id": 42, "building_id": 5, "item_type_id": 1, "hasSchedule": true},
                  {"id": 43, "building_id": 5, "item_type_id": 11},
                  {"id": 60, "building_id": 5, "item_type_id": 8},
                  {"id": 50, "building_id": 5, "item_type_id": 7}]}]})");
}

// Joins the rendering side with the signed-in model. The tests build the model inside the render
// callback and not in SetUp, because the item names are chosen in the language of the window being
// rendered.
class LightsScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Signs the user in, names the eight items and feeds the first six a status report, so that
    // the views have values to draw. It has to run before a dialog is opened, as the dialogs take
    // their items from this model.
    void logInModel() {
        // The names stand in the order of the items in lightsUser(). A new item there needs its
        // name at the same position here.
        const QString names[8] = {inLanguage("لوستر", "Chandelier", "الثريا"),
                                  inLanguage("دیمر میز", "Desk dimmer", "خافت المكتب"),
                                  inLanguage("نور آشپزخانه", "Kitchen light", "ضوء المطبخ"),
                                  inLanguage("نور راهرو", "Hall light", "ضوء الممر"),
                                  inLanguage("چراغ حیاط", "Yard lamp", "مصباح الفناء"),
                                  inLanguage("آمپلی‌فایر", "Amplifier", "مضخم الصوت"),
                                  inLanguage("حرکت راهرو", "Hall motion", "حركة الممر"),
                                  inLanguage("کلید ورودی", "Entry key", "مفتاح المدخل")};
        // The log-in comes first because building, used from here on, belongs to the signed-in
        // user.
        logIn(lightsUser());
        nameItems({std::begin(names), std::end(names)});
        auto& items = building->items;
        // The ids 60 and 50 are those of the motion sensor and the key in lightsUser(). The first
        // dimmer thus has a sensor and a key to show, while the second one gets a bare report with
        // neither.
        items[0]->onUpdateItem(Json::parse(
            R"({"st":1,"br":80,"sen":{"id":60,"st":1,"timeout":90000,"on_br":90,"off_br":5},"keyId":50})"));
        items[1]->onUpdateItem(Json::parse(R"({"st":1,"br":25})"));
        // The on_br of 90 and the on_temp of 60 are the same pair that the picker test passes to
        // its dialog, so keep the two in step.
        items[2]->onUpdateItem(Json::parse(
            R"({"st":1,"br":45,"temp":150,"sen":{"id":60,"st":1,"timeout":30000,"on_br":90,"off_br":10,"on_temp":60,"off_temp":100}})"));
        // A light with st 0 that still reports a br of 70, so the frames also cover a stored
        // brightness on a light whose st is 0.
        items[3]->onUpdateItem(Json::parse(R"({"st":0,"br":70})"));
        // The schedule on show is "b", the second of three in the list. Its days value 85 is
        // 1010101 in binary, so bits 0, 2, 4 and 6 are set, and the 1140 minutes of its first step
        // make 19 hours.
        items[4]->onUpdateItem(Json::parse(R"({"st":1,"sen":{"id":60,"st":1,"timeout":60000},"schedule":{"list":["a","b","c"],
            "name":"b","days":85,"hasNext":true,"isOn":true,
            "first":{"sen":1,"type":0,"sign":0,"minutes":1140,"key":0,"st":1},
            "next":{"sen":0,"type":2,"sign":2,"minutes":30,"key":1,"st":0}}})"));
        // The last report: the sensor and the key at positions 6 and 7 get none, since they serve
        // only as the targets of the ids above.
        items[5]->onUpdateItem(Json::parse(R"({"st":1})"));
    }

    // The override replaces the inherited teardown, so it must call it itself. The rendering side
    // is put away first, and only then is the user behind its views logged out.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }

};

TEST_F(LightsScreens, TilesAndMainViews) {
    renderAll("lights", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The first six items are the ones with a report; the sensor and the key stay out. The
        // shared pointers are copied, and the range needs a building of at least six items.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.begin() + 6);
        openDialog<test::FramesShowcase>(window.router().currentPage(), inLanguage("چراغ‌ها", "Lights", "الأضواء"), shown);
        test::settle();
        // The showcase must be the only open dialog. An ASSERT in the callback leaves just the
        // callback, not the test body, which is also why these lambdas return nothing.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(LightsScreens, DimmerDialog) {
    renderAll("lights", "dimmer_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Item 0 is the dimmer with the sensor and the key; item 1 would leave those parts of the
        // dialog without data.
        ASSERT_NE(openDimmerDialog(window.context(), window.router().currentPage(), itemAt<Dimmer>(0)), nullptr);
        test::settle();
    });
}

TEST_F(LightsScreens, TunableWhiteDialogAndPicker) {
    renderAll("lights", "new_light_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openNewLightDialog(window.context(), window.router().currentPage(), itemAt<NewLight>(2)),
                  nullptr);
        test::settle();
    });
    // The second set of pictures signs in and opens the light's dialog anew, because nothing is
    // carried over from the callback above.
    renderAll("lights", "new_light_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d = openNewLightDialog(window.context(), window.router().currentPage(), itemAt<NewLight>(2));
        ASSERT_NE(d, nullptr);
        // The picker's parent is the light's dialog, not the page, so it lies on top of it, and
        // the depth checked below is 2. The callback is empty since no choice is made here.
        openDialog<NewLightPickerDialog>(d, AppLocalizations::current().text(texts::presenceIntensity),
                                         NewLightPickerModel{90, 60}, [](const NewLightPickerModel&) {});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

TEST_F(LightsScreens, OnOffLightDialog) {
    renderAll("lights", "swl_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openSwlDialog(window.context(), window.router().currentPage(), itemAt<Swl>(4)), nullptr);
        test::settle();
    });
    renderAll("lights", "swl_schedule", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d = openSwlDialog(window.context(), window.router().currentPage(), itemAt<Swl>(4));
        ASSERT_NE(d, nullptr);
        // Pages count from 0, so count() - 1 is the last one, which holds the schedule; with two
        // pages that is page 1.
        d->showPage(d->pager()->count() - 1);
        test::settle();
    });
}

TEST_F(LightsScreens, ScheduleDialogs) {
    renderAll("lights", "schedule_state", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        auto schedule = std::make_shared<Schedule>();
        // Only the state of the first step is set; the rest of the schedule keeps its defaults, as
        // for one just begun.
        schedule->first.st = 1;
        openDialog<ScheduleStateDialog>(window.router().currentPage(), itemAt<Swl>(4), schedule, ScheduleStep::One,
                                        [](const Schedule&) {});
        test::settle();
    });
    // Both pictures come from the same dialog: page 0 is saved as schedule_time and page 1 as
    // schedule_special.
    for (int page = 0; page < 2; ++page) {
        renderAll("lights", page == 0 ? "schedule_time" : "schedule_special", QStringLiteral("/checkPhone"),
                  [&](MyApp& window) {
                      logInModel();
                      auto schedule = std::make_shared<Schedule>();
                      // 0x41 is 1000001 in binary, so bits 0 and 6 are set: the two ends of a
                      // seven-bit week are marked and the days between are not.
                      schedule->days = 0x41;
                      auto* d = openDialog<ScheduleTimeDialog>(window.router().currentPage(), itemAt<Swl>(4), schedule,
                                                               ScheduleStep::One, [](const Schedule&) {});
                      ASSERT_NE(d, nullptr);
                      d->showPage(page);
                      test::settle();
                  });
    }
}

}  // namespace
