// Renders of the stair lighting in Persian, English and Arabic at a desktop
// and a phone window: its tiles and main views, the dialog of an rgb and a
// dim stair, and the configuration dialog.
#include "model/building.h"
#include "model/items/lighting/stair/stair.h"
#include "model/user.h"
#include "screens/frames_showcase.h"
#include "support/model_support.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/stair/stair_dialog.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Renders three stairs and their dialogs from a user built out of this JSON. The items are
// addressed by their position in it: 0 is the rgb stair, 1 the dim one, 2 the relay one, and 3 and
// 4 are the sensors that the stairs name by the ids 60 and 61. Each render callback logs in afresh
// through logInModel before it opens anything, because the item names depend on the language of
// the window.
Json stairScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 33, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 8, "name": "Pir", "persian_name": "p", "dt": 8, "ot": 8, "log": 0},
                    {"id": 17, "name": "Stair", "persian_name": "st", "dt": 17, "ot": 17, "log": 0},
                    {"id": 33, "name": "Range", "persian_name": "r", "dt": 33, "ot": 33, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "isAdmin": true,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 33}],
        "items": [{"id": 40, "building_id": 5, "device_id": 7, "item_type_id": 17,
                   "options": {"type": "rgb", "start_sensor_id": 60, "end_sensor_id": 61, "start_on": 1, "stair_count": 14}},
                  {"id": 41, "building_id": 5, "device_id": 7, "item_type_id": 17,
                   "options": {"type": "dim", "start_sensor_id": 60, "start_on": 3}},
                  {"id": 42, "building_id": 5, "device_id": 7, "item_type_id": 17, "options": {"type": "relay"}},
                  {"id": 60, "building_id": 5, "device_id": 7, "item_type_id": 8},
                  {"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 33}]}]})");
}

class StairScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void logInModel() {
        // One name for each item, in the order of the JSON; a new item there needs its name at the
        // same place here.
        const QString names[5] = {inLanguage("پله اصلی", "Main stairs", "الدرج الرئيسي"),
                                  inLanguage("پله زیرزمین", "Cellar stairs", "درج القبو"),
                                  inLanguage("پله بام", "Roof stairs", "درج السطح"),
                                  inLanguage("حرکت پایین پله", "Stairs foot motion", "حركة أسفل الدرج"),
                                  inLanguage("فاصله بالای پله", "Stairs head distance", "مسافة أعلى الدرج")};
        // The login builds the building and its items, so the names and the state updates can only
        // follow it.
        logIn(stairScreensUser());
        nameItems({std::begin(names), std::end(names)});
        auto& items = building->items;
        // The two colours are 0xFFFFF0C0 and 0xFF200040 in hexadecimal. Both are above the largest
        // signed 32-bit integer, so they have to be read into a wider or an unsigned type.
        items[0]->onUpdateItem(Json::parse(R"({"st":1,"r":230,"g":120,"b":40,"br":80,"sensorState":1,"stepDelay":60,
            "timeout":30000,"deactiveTime":5000,"on_color":4294963392,"off_color":4280287296,"effect":2,"effectsCount":6})"));
        // The dim stair gets on and off brightnesses in place of colours, and its sensor state is
        // 0 where the rgb stair has 1. The relay stair and the sensors get no update and show as
        // they are after the login.
        items[1]->onUpdateItem(Json::parse(R"({"st":1,"br":65,"sensorState":0,"stepDelay":20,"timeout":15000,
            "on_br":90,"off_br":10})"));
    }

    void TearDown() override {
        // The windows go before the logout, since their dialogs show items of the building that
        // logOut takes away.
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(StairScreens, TilesAndMainViews) {
    renderAll("stair", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Takes the three stairs and leaves out the two sensors behind them.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.begin() + 3);
        openDialog<test::FramesShowcase>(window.router().currentPage(), inLanguage("پله ها", "Stairs", "الدرج"), shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(StairScreens, StairDialogs) {
    // The names follow the order of the items, so i picks both the file name and the stair: 1
    // gives "stair_dialog_dim" and item 41.
    const char* what[] = {"stair_dialog_rgb", "stair_dialog_dim", "stair_dialog_relay"};
    for (int i = 0; i < 3; ++i)
        renderAll("stair", what[i], QStringLiteral("/checkPhone"), [&](MyApp& window) {
            logInModel();
            ASSERT_NE(openStairDialog(window.context(), window.router().currentPage(), itemAt<Stair>(i)), nullptr);
            test::settle();
        });
}

TEST_F(StairScreens, ConfigDialog) {
    // Item 41, the second one, has no end_sensor_id and no stair_count in its options, which gives
    // the incomplete form; item 40 has both.
    const char* what[] = {"stair_config", "stair_config_incomplete"};
    for (int i = 0; i < 2; ++i)
        renderAll("stair", what[i], QStringLiteral("/checkPhone"), [&](MyApp& window) {
            logInModel();
            ItemDialog* d = openStairDialog(window.context(), window.router().currentPage(), itemAt<Stair>(i));
            ASSERT_NE(d, nullptr);
            // The configuration opens on top of the stair dialog, so two dialogs must be on the
            // stack at the end.
            openDialog<StairConfigDialog>(d, test::engine().accountClient(), itemAt<Stair>(i), *building);
            test::settle();
            ASSERT_EQ(window.dialogs().depth(), 2);
        });
}

}  // namespace
