// Renders of the fan-coil units, temperature/humidity controllers,
// thermostats and thermostat panels in Persian, English and Arabic at a
// desktop and a phone window: their tiles and main views, and the fan-coil
// dialog (with and without the valve operation).
#include "model/building.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/user.h"

#include "screens/frames_showcase.h"
#include "support/model_support.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "model/items/climate/th_control/th_control.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_dialog.h"
#include "ui/items/climate/th_control/th_control_dialog.h"
#include "ui/items/climate/th_control/th_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/widgets/expandable_section.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Sizes the name list in logInModel and has to match the number of items in fanCoilScreensUser.
constexpr int kFanCoilItems = 8;

// The ids have gaps, so they cannot be turned into positions by subtraction: 71 to 73 are
// positions 0 to 2, 80 and 81 are 3 and 4, 90 and 91 are 5 and 6, and 95 is 7. The code below
// works by position. The two controllers share type 31 and the two thermostats type 28; their
// options set them apart, one of each pair being for humidity.
Json fanCoilScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 18, "name": "MultiSpeedFan", "persian_name": "m", "dt": 1, "ot": 18, "log": 0},
                    {"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0},
                    {"id": 30, "name": "AirConditioner", "persian_name": "a", "dt": 1, "ot": 30, "log": 0},
                    {"id": 31, "name": "THControl", "persian_name": "h", "dt": 1, "ot": 31, "log": 0},
                    {"id": 37, "name": "FanCoil", "persian_name": "f", "dt": 1, "ot": 37, "log": 0},
                    {"id": 39, "name": "ThermostatPanel", "persian_name": "p", "dt": 1, "ot": 39, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 71, "building_id": 5, "item_type_id": 37},
                  {"id": 72, "building_id": 5, "item_type_id": 30},
                  {"id": 73, "building_id": 5, "item_type_id": 18},
                  {"id": 80, "building_id": 5, "item_type_id": 31, "options": {"type": "both"}},
                  {"id": 81, "building_id": 5, "item_type_id": 31, "options": {"type": "reducer", "is_humidity": 1}},
                  {"id": 90, "building_id": 5, "item_type_id": 28},
                  {"id": 91, "building_id": 5, "item_type_id": 28, "options": {"type": "AM2301", "has_humidity": 1}},
                  {"id": 95, "building_id": 5, "item_type_id": 39}]}]})");
}

class FanCoilScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Called within each render callback, so the names follow that render's language and the
    // states start again from the values below. This matters for the humidity controller, which
    // one test changes further.
    void logInModel() {
        const QString names[kFanCoilItems] = {inLanguage("فن کویل سالن", "Hall fan-coil", "مروحة الصالة"),
                                              inLanguage("کولر گازی", "Air conditioner", "المكيف"),
                                              inLanguage("فن چند سرعته", "Multi-speed fan", "مروحة متعددة"),
                                              inLanguage("کنترل دما", "Heat control", "تحكم الحرارة"),
                                              inLanguage("کنترل رطوبت", "Humidity control", "تحكم الرطوبة"),
                                              inLanguage("دماسنج", "Thermometer", "مقياس الحرارة"),
                                              inLanguage("رطوبت سنج", "Hygrometer", "مقياس الرطوبة"),
                                              inLanguage("پنل ترموستات", "Thermostat panel", "لوحة الثرموستات")};
        logIn(fanCoilScreensUser());
        nameItems({std::begin(names), std::end(names)});
        auto& items = building->items;
        // The three fan units are given different top speeds, 5, 3 and 4, and different states:
        // two running at speeds 3 and 2, one off with automatic mode on. The tiles then show
        // several scales rather than one.
        items[0]->onUpdateItem(Json::parse(R"({"st":1,"mode":1,"speed":3,"maxSpeed":5,"env":24.5,"minTemp":22,"maxTemp":23})"));
        items[1]->onUpdateItem(Json::parse(R"({"st":0,"mode":0,"speed":0,"maxSpeed":3,"auto":1,"env":19,"valveMode":2})"));
        items[2]->onUpdateItem(Json::parse(R"({"st":1,"mode":1,"speed":2,"maxSpeed":4})"));
        items[3]->onUpdateItem(Json::parse(R"({"isEnable":1,"st":1,"env":27.5})"));
        // The measured value, 55, lies below the limit of 60 and the output is off, unlike the
        // heat controller above, which is on.
        items[4]->onUpdateItem(Json::parse(R"({"isEnable":1,"st":0,"env":55,"maxValue":60})"));
        // Values with two decimals, such as 23.46 and 38.04, show how the tiles round or cut them.
        // The second thermostat is sent a humidity and no temperature. The panel at position 7
        // gets no update and is drawn as the login leaves it.
        items[5]->onUpdateItem(Json::parse(R"({"temp":23.46,"hum":41.2,"valid":true})"));
        items[6]->onUpdateItem(Json::parse(R"({"hum":38.04,"valid":true})"));
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }

    // Ends the rendering side before logging out, so that the model goes last.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(FanCoilScreens, TilesAndMainViews) {
    renderAll("fan_coils", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Copies the whole list, so an item added to the world appears in the showcase by itself,
        // though it would still need a name in logInModel.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.end());
        openDialog<test::FramesShowcase>(owner(window),
                                         inLanguage("فن کویل و دما", "Fan-coils and climate", "المراوح والمناخ"), shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(FanCoilScreens, FanCoilDialogs) {
    renderAll("fan_coils", "fan_coil_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The dialog takes the interface that the fan units share, not a concrete class.
        // dynamic_pointer_cast shares ownership with the building and gives null if the item at
        // that position does not implement it.
        ASSERT_NE(openFanCoilCommonDialog(window.context(), owner(window),
                                          std::dynamic_pointer_cast<FanCoilCommonInterface>(building->items[0])),
                  nullptr);
        test::settle();
    });
    renderAll("fan_coils", "multi_speed_fan_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The multi-speed fan goes through the same dialog as the fan-coil above. The air
        // conditioner at position 1 is rendered as a tile but not opened here.
        ASSERT_NE(openFanCoilCommonDialog(window.context(), owner(window),
                                          std::dynamic_pointer_cast<FanCoilCommonInterface>(building->items[2])),
                  nullptr);
        test::settle();
    });
}

// Runs the cards' opening and closing to their end.
void thControlCardsAtRest(QWidget* dialog) {
    for (auto* section : dialog->findChildren<ExpandableSection*>())
        section->animation()->setCurrentTime(section->animation()->duration());
    test::settle();
}

TEST_F(FanCoilScreens, ControllerDialogsAndTheLimitPicker) {
    // Automatic control on: the tolerance card and the two limits.
    renderAll("fan_coils", "th_control_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The dialog is kept because thControlCardsAtRest searches its children; it must be
        // checked for null first.
        ItemDialog* d = openTHControlDialog(window.context(), owner(window),
                                            std::dynamic_pointer_cast<THControl>(building->items[3]));
        ASSERT_NE(d, nullptr);
        test::settle();
        // Comes after the settle, so that cards which start to move when the dialog is shown are
        // already moving and can be run to their end.
        thControlCardsAtRest(d);
    });
    // Automatic control off: the output card and the one set point.
    renderAll("fan_coils", "th_humidity_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Changes the state from logInModel before the dialog opens: automatic control goes from
        // on to off, the output from off to on, and the reading from 55 to 62.5.
        building->items[4]->onUpdateItem(Json::parse(R"({"isEnable":0,"st":1,"env":62.5})"));
        ItemDialog* d = openTHControlDialog(window.context(), owner(window),
                                            std::dynamic_pointer_cast<THControl>(building->items[4]));
        ASSERT_NE(d, nullptr);
        test::settle();
        thControlCardsAtRest(d);
    });
    renderAll("fan_coils", "th_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d = openTHControlDialog(window.context(), owner(window),
                                            std::dynamic_pointer_cast<THControl>(building->items[3]));
        ASSERT_NE(d, nullptr);
        test::settle();
        // The controller's dialog stays open under the picker, so its cards have to be at rest for
        // this image too.
        thControlCardsAtRest(d);
        // Starts at -3.5 in a range from -20 to 27, so the picker has to show a negative number
        // with a fraction. The callback ignores its value, as nothing is confirmed.
        ASSERT_NE(openDialog<THPickerDialog>(owner(window), false, -3.5, -20, 27, [](double) {}), nullptr);
        test::settle();
    });
}

}  // namespace
