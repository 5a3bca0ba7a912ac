// A motion report marks its region through the building controller for
// 3 s; a second report within them neither marks again nor lengthens the
// mark.
#include "core/clock.h"
#include "model/building.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/user.h"
#include "services/shell_controllers.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

using namespace mahal;

// The clock is stepped by hand and the expiry is called directly, so the three seconds pass
// without waiting and no timer takes part.
TEST(SimpleSensorsTest, AMotionReportMarksItsRegionForThreeSeconds) {
    test::ClockGuard clock{QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC)};
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}],
        "items": [{"id": 60, "name": "Motion", "building_id": 5, "region_id": 9, "item_type_id": 8}]}]})");
    test::LoggedIn login(std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release()));
    // As the window binds it.
    auto owned = std::make_unique<BuildingController>();
    BuildingController* controller = owned.get();
    // The sink holds a raw pointer to the controller, so the last line of the test clears it
    // before the controller is destroyed at the end of the scope.
    motion::setSink(mahal::test::engine().session(), [controller](const std::shared_ptr<Region>& r) { controller->setMoveDetected(r); });
    // Counts both changes of the mark: 1 when it is set, 2 when it expires.
    int notified = 0;
    QObject::connect(controller, &BuildingController::motionChanged, [&](std::int64_t id) {
        EXPECT_EQ(id, 9);
        ++notified;
    });
    Building* b = login.user().buildings[0].get();
    auto& sensor = *b->items[0];
    const auto& region = *b->regions[0];

    sensor.onUpdateItem(Json::parse(R"({"id":60,"st":1})"));
    EXPECT_TRUE(region.moveDetected);
    EXPECT_EQ(notified, 1);
    clock.advance(1000);
    // One second in, a repeated 1 and then a 0: neither notifies again.
    sensor.onUpdateItem(Json::parse(R"({"id":60,"st":1})"));
    sensor.onUpdateItem(Json::parse(R"({"id":60,"st":0})"));
    EXPECT_EQ(notified, 1);
    clock.advance(2000);
    // Now 1000 + 2000 = 3000 ms after the first report but 2000 ms after the second; a lengthened
    // mark would still stand here.
    controller->expireMoves();
    EXPECT_FALSE(region.moveDetected);  // 3 s after the first report
    EXPECT_EQ(notified, 2);
    motion::setSink(mahal::test::engine().session(), {});
}
