// Renders of the thermostat dialog in Persian, English and Arabic at a
// desktop and a phone window: a sensor with both quantities and four days
// of logged readings, with the calibration panel open, and a sensor with
// only a temperature whose reading is not valid.
#include "model/building.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/user.h"

#include "support/model_support.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/thermostat/thermostat_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace mahal;

namespace {

// Renders the thermostat dialog for two sensors: item 90 with temperature and humidity, and item
// 91 with a temperature only. Each render callback logs in through logInModel, which names the
// items in the window's language, gives them a current reading and logs four days of past ones,
// and only then opens the dialog, so that the chart has its data from the start.
Json thermostatScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 90, "building_id": 5, "item_type_id": 28,
                   "options": {"type": "AM2301", "has_temp": 1, "has_humidity": 1}},
                  {"id": 91, "building_id": 5, "item_type_id": 28, "options": {"type": "AM2301", "has_temp": 1}}]}]})");
}

// Four days of readings every 40 minutes: a daily swing of the temperature
// and, against it, of the humidity.
void logFourDays(Item& item, double tempBase, double humBase) {
    // Midnight in local time, in seconds.
    const std::int64_t start = QDateTime(QDate(2024, 12, 10), QTime(0, 0)).toSecsSinceEpoch();
    // A reading every 2400 s makes 36 a day and 144 in all; the last one, i = 143, falls at 23:20
    // on the fourth day.
    for (int i = 0; i < 4 * 36; ++i) {
        // The angle of the daily swing, one full turn in 36 readings. At i = 9, which is 06:00, it
        // is a quarter turn: with the bases 22 and 45 the temperature is 22 + 3.2 + 0.4 = 25.6 and
        // the humidity 45 - 14 + 0 = 31.
        const double day = 2 * M_PI * i / 36.0;
        // Scaling by 10 around the rounding keeps one decimal; the humidity is rounded to whole
        // numbers.
        const double temp = std::round((tempBase + 3.2 * std::sin(day) + 0.4 * std::sin(day * 5)) * 10) / 10;
        const double hum = std::round(humBase - 14 * std::sin(day) + 2 * std::cos(day * 3));
        item.setLog(Json{{"t", start + std::int64_t(i) * 2400}, {"temp", temp}, {"hum", hum}});
    }
}

class ThermostatScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void logInModel() {
        logIn(thermostatScreensUser());
        nameItems({inLanguage("دماسنج سالن", "Hall thermometer", "مقياس حرارة الصالة"),
                   inLanguage("انباری", "Cellar", "القبو")});
        auto& items = building->items;
        // One calibration is positive and the other negative, so the panel shows both signs.
        items[0]->onUpdateItem(Json::parse(R"({"temp":23.46,"hum":41.2,"valid":true,"tempCal":2,"humCal":-4})"));
        items[1]->onUpdateItem(Json::parse(R"({"temp":12,"valid":false})"));
        logFourDays(*items[0], 22, 45);
        // This sensor has no has_humidity option, so the humidity base is only a filler.
        logFourDays(*items[1], 12, 0);
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }

    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(ThermostatScreens, DialogWithChartAndCalibration) {
    renderAll("thermostat", "dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ThermostatDialog* d =
            openThermostatDialog(owner(window), std::dynamic_pointer_cast<Thermostat>(building->items[0]));
        ASSERT_NE(d, nullptr);
        test::settle();
        ASSERT_NE(d->settingsButton(), nullptr);
        QTest::mouseClick(d->settingsButton(), Qt::LeftButton);
        // The panel opens over real time. The check below wants exactly 1.0, so the wait must
        // outlast the opening; lengthen it if the animation gets longer.
        QTest::qWait(600);
        test::settle();
        EXPECT_EQ(d->calibrationOpening(), 1.0);
    });
}

TEST_F(ThermostatScreens, TemperatureOnlyAndNotValid) {
    renderAll("thermostat", "temperature_only", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Set after the login, which builds the building anew, and before the dialog opens.
        // Without admin rights the dialog is expected to have no settings button.
        building->isAdmin = false;
        ThermostatDialog* d =
            openThermostatDialog(owner(window), std::dynamic_pointer_cast<Thermostat>(building->items[1]));
        ASSERT_NE(d, nullptr);
        test::settle();
        EXPECT_EQ(d->settingsButton(), nullptr);
    });
}

}  // namespace
