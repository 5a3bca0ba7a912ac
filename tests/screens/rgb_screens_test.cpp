// Renders of the RGB light, the outlet and the touch-key panel in Persian,
// English and Arabic at a desktop and a phone window: their tiles and main
// views, the RGB light's dialog (both pickers, its sensor page), the colour
// picker, the outlet's dialog, the panel's dialog and its lock dialog.
#include "model/building.h"
#include "model/items/lighting/outlet/outlet.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/outlet/outlet_dialog.h"
#include "ui/items/lighting/rgb/rgb_dialog.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_dialog.h"

#include <gtest/gtest.h>

#include <QStackedWidget>

using namespace mahal;

namespace {

// The order of the "items" array is a contract: the tests fetch items by position, and logInModel
// names them by position. Positions 0 and 1 are RGB lights (30, 31), 2 is the outlet (32), 3 the
// touch panel (34), 4 a switch (35), 5 a motion sensor (60) and 6 a key (50). A new item belongs
// at the end, or the indexes and the name list must move with it. The options of item 34 tie seven
// of its eight keys to items 35 and 30; key 2 has no item, since logInModel gives it a scene.
Json rgbScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 33, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "RGB", "persian_name": "r", "dt": 3, "ot": 3, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 7, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 8, "ot": 8, "log": 0},
                    {"id": 10, "name": "Outlet", "persian_name": "o", "dt": 10, "ot": 10, "log": 0},
                    {"id": 25, "name": "TouchKey", "persian_name": "t", "dt": 25, "ot": 25, "log": 0}],
      "touchKeyTypes": [{"id": 3, "touch_key_group_id": 70, "name": "panel", "key_1": 1, "key_2": 2, "key_3": 5,
                         "key_4": 6, "key_5": 11, "key_6": 15, "key_7": 14, "key_8": 1}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "isAdmin": true,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 33}],
        "items": [{"id": 30, "building_id": 5, "device_id": 7, "item_type_id": 3},
                  {"id": 31, "building_id": 5, "device_id": 7, "item_type_id": 3},
                  {"id": 32, "building_id": 5, "device_id": 7, "item_type_id": 10},
                  {"id": 34, "building_id": 5, "device_id": 7, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3, "key_1_item_id": 35, "key_3_item_id": 30, "key_4_item_id": 30,
                               "key_5_item_id": 35, "key_6_item_id": 35, "key_7_item_id": 35, "key_8_item_id": 35}},
                  {"id": 35, "building_id": 5, "device_id": 7, "item_type_id": 1},
                  {"id": 60, "building_id": 5, "device_id": 7, "item_type_id": 8},
                  {"id": 50, "building_id": 5, "device_id": 7, "item_type_id": 7}]}]})");
}

class RgbScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Logs in from the JSON, then lays names, one scene and a state report for each of the four
    // shown items over the fresh model. The tests call it inside the render callback, so the names
    // are picked anew in the language of that run.
    void logInModel() {
        // One name per item, in the item order of rgbScreensUser; inLanguage takes the Persian,
        // English and Arabic wording in that order.
        const QString names[7] = {inLanguage("نور رنگی", "Colour strip", "شريط ملون"),
                                  inLanguage("نور استخر", "Pool light", "ضوء المسبح"),
                                  inLanguage("پریز قهوه‌ساز", "Coffee socket", "مقبس القهوة"),
                                  inLanguage("کلید لمسی", "Touch keys", "مفاتيح اللمس"),
                                  inLanguage("چراغ سقفی", "Ceiling lamp", "مصباح السقف"),
                                  inLanguage("حرکت راهرو", "Hall motion", "حركة الممر"),
                                  inLanguage("کلید ورودی", "Entry key", "مفتاح المدخل")};
        logIn(rgbScreensUser());
        nameItems({std::begin(names), std::end(names)});
        // The id has to stay 12: the panel's report below binds key 2 to scene 12, and this is the
        // scene it refers to.
        auto scene = std::make_shared<Scenario>();
        scene->id = QStringLiteral("12");
        scene->name = inLanguage("شب", "Night", "الليل");
        building->scenarios.push_back(scene);
        auto& items = building->items;
        // A lit light with everything its dialog can show: five colours to match "cn", and a
        // sensor part whose on and off colours differ so that the two can be told apart. The
        // sensor id 60 and the keyId 50 are the motion sensor and the key of rgbScreensUser, so
        // they must change together with it.
        items[0]->onUpdateItem(Json::parse(R"({"st":1,"r":230,"g":60,"b":140,"cn":5,"swt":1500,"mode":2,
            "colors":[{"r":255,"g":0,"b":0},{"r":255,"g":160,"b":0},{"r":0,"g":200,"b":80},{"r":0,"g":120,"b":255},{"r":160,"g":0,"b":255}],
            "sen":{"id":60,"st":1,"timeout":30000,"onColor":{"r":255,"g":240,"b":200},"offColor":{"r":20,"g":0,"b":60}},"keyId":50})"));
        // The second light is off but still reports a colour, so the tiles show one light in each
        // state.
        items[1]->onUpdateItem(Json::parse(R"({"st":0,"r":0,"g":120,"b":255})"));
        items[2]->onUpdateItem(Json::parse(R"({"st":1,"volt":221,"protected":1,"delay":90000})"));
        // The list holds base Item pointers, and fillOptions is called on the panel type. The cast
        // works because position 3 is the item of type 25.
        auto panel = std::dynamic_pointer_cast<TouchKeyToggle>(items[3]);
        panel->fillOptions();
        // Live state on top of the options filled above: the lights of the keys and the logo, the
        // lock state, and key 2 bound to the scene added earlier.
        items[3]->onUpdateItem(Json::parse(R"({"lockable":1,"onColor":{"r":0,"g":200,"b":255},"offColor":{"r":40,"g":40,"b":40},
            "logoColor":{"r":255,"g":120,"b":0},"keyBrightness":60,"logoBrightness":30,"scenes":[{"key":2,"scene":12}],"lockStatus":[1]})"));
    }

    // This override replaces the one in ScreenRenders, so that one is called by hand. It goes
    // first, which keeps the model in place until the renders' own teardown is over.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }

};

TEST_F(RgbScreens, TilesAndMainViews) {
    renderAll("rgb", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Takes positions 0 to 3: both lights, the outlet and the panel. The switch, the motion
        // sensor and the key behind them are in the model only because the light and the panel
        // refer to them.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.begin() + 4);
        openDialog<test::FramesShowcase>(window.router().currentPage(),
                                         inLanguage("نور و پریز", "Lights and sockets", "الأضواء والمقابس"), shown);
        test::settle();
        // A depth of 1 means the showcase is the one dialog open. A failed ASSERT leaves just this
        // lambda, not the test around it.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(RgbScreens, RgbDialog) {
    for (int face = 0; face < 3; ++face) {
        // The index picks both the picture's name and the steps below. Face 0 keeps the dialog as
        // it opens, face 1 swaps the ring for the sliders, and face 2 turns to page 1, the sensor
        // page; so face 1 is saved as rgb_dialog_sliders.
        const char* what[] = {"rgb_dialog_ring", "rgb_dialog_sliders", "rgb_dialog_sensor"};
        renderAll("rgb", what[face], QStringLiteral("/checkPhone"), [&](MyApp& window) {
            logInModel();
            ItemDialog* d = openRgbDialog(window.context(), window.router().currentPage(), itemAt<Rgb>(0));
            ASSERT_NE(d, nullptr);
            // findChild searches the whole widget tree below the dialog by type, so the face may
            // sit at any depth inside it.
            if (face == 1) d->findChild<RgbFace*>()->showCircle(false);
            if (face == 2) d->showPage(1);
            test::settle();
        });
    }
}

TEST_F(RgbScreens, ColorPicker) {
    renderAll("rgb", "color_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d = openRgbDialog(window.context(), window.router().currentPage(), itemAt<Rgb>(0));
        ASSERT_NE(d, nullptr);
        // The picker starts from the second of the five colours reported for this light. Nothing
        // is picked in this test, so the callback can stay empty.
        openDialog<ColorPickerDialog>(d, QColor(255, 160, 0), [](const QColor&) {});
        test::settle();
        // Two dialogs are expected: the light's own and the picker opened over it.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

TEST_F(RgbScreens, OutletDialog) {
    renderAll("rgb", "outlet_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Position 2 is the outlet, reported as on, protected and with a voltage and a delay, so
        // the dialog has values to draw.
        ASSERT_NE(openOutletDialog(window.context(), window.router().currentPage(), itemAt<Outlet>(2)), nullptr);
        test::settle();
    });
}

TEST_F(RgbScreens, TouchKeyDialogs) {
    renderAll("rgb", "touch_key_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(
            openTouchKeyToggleDialog(window.context(), window.router().currentPage(), itemAt<TouchKeyToggle>(3)),
            nullptr);
        test::settle();
    });
    // The lock dialog gets a render pass of its own, with a new login, because renderAll takes one
    // picture per run under one name.
    renderAll("rgb", "touch_key_lock", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d =
            openTouchKeyToggleDialog(window.context(), window.router().currentPage(), itemAt<TouchKeyToggle>(3));
        ASSERT_NE(d, nullptr);
        // The panel's dialog is the parent here, not the page, so the lock dialog stacks on top of
        // it and the depth becomes 2.
        openDialog<TouchkeyLockDialog>(d, itemAt<TouchKeyToggle>(3));
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

}  // namespace
