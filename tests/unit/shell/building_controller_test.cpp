// The motion flag of a region, held for 3 s by the building controller.
#include "model/building.h"
#include "services/shell_controllers.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace mahal;

TEST(BuildingControllerTest, MotionFlagHoldsThreeSecondsFromTheFirstCall) {
    test::ClockGuard clock(QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    BuildingController c;
    // Motion is told with its region's id, and never as a change of everything.
    QSignalSpy spy(&c, &BuildingController::motionChanged);
    QSignalSpy changed(&c, &BuildingController::changed);
    auto region = std::make_shared<Region>();
    region->id = 42;
    c.setMoveDetected(region);
    EXPECT_TRUE(region->moveDetected);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<std::int64_t>(), 42);
    EXPECT_TRUE(c.moveTimer().isActive());
    clock.advance(2000);
    c.setMoveDetected(region);  // already on: nothing, the period is not extended
    EXPECT_EQ(spy.count(), 1);
    c.expireMoves();
    EXPECT_TRUE(region->moveDetected);
    clock.advance(1000);
    c.expireMoves();
    EXPECT_FALSE(region->moveDetected);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].value<std::int64_t>(), 42);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(c.moveTimer().isActive());
}

TEST(BuildingControllerTest, ARegionGoneBeforeItsPeriodEndsIsSkipped) {
    test::ClockGuard clock(QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    BuildingController c;
    auto region = std::make_shared<Region>();
    c.setMoveDetected(region);
    region.reset();
    clock.advance(3000);
    c.expireMoves();
    EXPECT_FALSE(c.moveTimer().isActive());
}
