// Renders of the meters in Persian, English and Arabic at a desktop and a
// phone window: the tiles and main views of the multi-meter, level, lux
// and range meters, and the dialogs of the multi-meter's settings, the
// level meter, the range meter (before and after its first report) and the
// power manager.
#include "model/building.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "model/user.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/meters/meter_dialogs.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Must equal the number of items in metersScreensUser(), as it sizes the list of names. A larger
// value would leave empty names at the end, and a smaller one would not compile with six names.
constexpr int kMeterItems = 6;

// The tests address the items by position: 0 and 1 are multi-meters, 2 the level meter, 3 the lux
// meter, 4 the range meter and 5 the power manager. The level meter's three sensors are part of
// this record, not of its later report.
Json metersScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 9, "name": "POWER", "persian_name": "p", "dt": 1, "ot": 9, "log": 0},
                    {"id": 32, "name": "LuxMeter", "persian_name": "l", "dt": 1, "ot": 32, "log": 0},
                    {"id": 33, "name": "RangeMeter", "persian_name": "r", "dt": 1, "ot": 33, "log": 0},
                    {"id": 35, "name": "MultiMeter", "persian_name": "m", "dt": 1, "ot": 35, "log": 0},
                    {"id": 44, "name": "LevelMeter", "persian_name": "t", "dt": 1, "ot": 44, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "isAdmin": true,
        "items": [{"id": 61, "building_id": 5, "item_type_id": 35},
                  {"id": 62, "building_id": 5, "item_type_id": 35},
                  {"id": 63, "building_id": 5, "item_type_id": 44,
                   "options": {"first_input": 5, "sensors": [{"percent": 20}, {"percent": 50}, {"percent": 80.5}]}},
                  {"id": 64, "building_id": 5, "item_type_id": 32},
                  {"id": 65, "building_id": 5, "item_type_id": 33},
                  {"id": 66, "building_id": 5, "item_type_id": 9}]}]})");
}

// Pairs the rendering side with a signed-in building of meters, built afresh in each callback so
// that the names follow the window's language.
class MetersScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // With reported set to false the range meter alone gets no report, which leaves it in the
    // state before its first one. The other five items are filled in either way.
    void logInModel(bool reported = true) {
        const QString names[kMeterItems] = {inLanguage("ولتاژ ورودی", "Mains voltage", "جهد الشبكة"),
                                            inLanguage("جریان پمپ", "Pump current", "تيار المضخة"),
                                            inLanguage("مخزن آب", "Water tank", "خزان الماء"),
                                            inLanguage("نور حیاط", "Yard light", "ضوء الفناء"),
                                            inLanguage("فاصله پارکینگ", "Garage distance", "مسافة المرآب"),
                                            inLanguage("برق", "Supply", "الكهرباء")};
        logIn(metersScreensUser());
        nameItems({std::begin(names), std::end(names)});
        // Set on the model itself after the log-in, so the building counts as the admin's whatever
        // the log-in made of the record.
        building->isAdmin = true;
        auto& items = building->items;
        // The two multi-meters differ in type and ac. Both readings lie inside their max_display:
        // 231.4 of 300 is about 77 percent, and 12 of 20 is 60 percent.
        items[0]->onUpdateItem(Json::parse(R"({"val":231.4,"type":1,"ac":1,"range":1,"max":100,"max_display":300})"));
        items[1]->onUpdateItem(Json::parse(R"({"val":12,"type":0,"ac":0,"max_display":20})"));
        // A level of 64 falls between the second sensor at 50 percent and the third at 80.5.
        items[2]->onUpdateItem(Json::parse(R"({"level":64,"valid":true})"));
        items[3]->onUpdateItem(Json::parse(R"({"lux":50,"offset":4})"));
        // The distance of 57 lies between the min of 20 and the max of 180. The range meter
        // dialog's test sends this same report later by itself.
        if (reported)
            items[4]->onUpdateItem(
                Json::parse(R"({"distance":57,"min":20,"max":180,"auto":false,"output":true,"timeout":90000})"));
        // The line value of 221 lies between low 190 and high 245, while backup is 0.
        items[5]->onUpdateItem(
            Json::parse(R"({"line":221,"main":221.5,"backup":0,"powerInUse":1,"high":245,"low":190})"));
    }
    // The page is looked up at the time of the call, so the dialog belongs to the window now being
    // rendered.
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }

    // The views are taken down before the log-out, because they show items of the user who is
    // logged out.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }

};

TEST_F(MetersScreens, TilesAndMainViews) {
    renderAll("meters", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Five of the six items: the power manager at position 5 is left out here and appears only
        // through its dialog.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.begin() + 5);
        openDialog<test::FramesShowcase>(owner(window), inLanguage("سنجش‌ها", "Meters", "العدادات"), shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(MetersScreens, MultiMeterSettings) {
    renderAll("meters", "multi_meter_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openDialog<MultiMeterConfigDialog>(owner(window), itemAt<MultiMeter>(0)), nullptr);
        test::settle();
    });
}

TEST_F(MetersScreens, LevelMeterDialog) {
    renderAll("meters", "level_meter_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openDialog<LevelMeterDialog>(owner(window), itemAt<LevelMeter>(2)), nullptr);
        test::settle();
    });
}

TEST_F(MetersScreens, RangeMeterDialogBeforeAndAfterItsFirstReport) {
    renderAll("meters", "range_meter_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        // The meter starts without a report and gets it only once the dialog is open, so the
        // picture proves that an open dialog fills itself in. Reporting before openDialog() would
        // test only the opening.
        logInModel(false);
        auto* d = openDialog<RangeMeterDialog>(owner(window), itemAt<RangeMeter>(4));
        ASSERT_NE(d, nullptr);
        itemAt<RangeMeter>(4)->onUpdateItem(
            Json::parse(R"({"distance":57,"min":20,"max":180,"auto":false,"output":true,"timeout":90000})"));
        test::settle();
    });
    // The same start with no report at all, so the dialog is caught while it still waits for one.
    renderAll("meters", "range_meter_waiting", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel(false);
        ASSERT_NE(openDialog<RangeMeterDialog>(owner(window), itemAt<RangeMeter>(4)), nullptr);
        test::settle();
    });
}

TEST_F(MetersScreens, PowerDialog) {
    renderAll("meters", "power_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openDialog<PowerDialog>(owner(window), itemAt<Power>(5)), nullptr);
        test::settle();
    });
}

}  // namespace
