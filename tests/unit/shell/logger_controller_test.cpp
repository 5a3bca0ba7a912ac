// The in-app log's records and their per-building view.
#include "core/log/logger_controller.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace mahal;

// Exercises the log controller's starting content, its per-building view and the time a record
// takes. Records with buildingId 0 turn up in the views for 42 and 5 alike, while "b", filed under
// 7, stays out of the view for 5. That view therefore has four of the five records, in the order
// they were added.
TEST(LoggerControllerTest, StartsWithInitializedAndFiltersByBuilding) {
    LoggerController logs;
    ASSERT_EQ(logs.getLogs(42).size(), 1);
    EXPECT_EQ(logs.getLogs(42)[0].text, QStringLiteral("Initialized"));
    EXPECT_EQ(logs.getLogs(42)[0].buildingId, 0);
    QSignalSpy spy(&logs, &LoggerController::changed);
    logs.add(5, QStringLiteral("a"));
    logs.add(7, QStringLiteral("b"));
    logs.add(5, QStringLiteral("c"));
    logs.add(0, QStringLiteral("d"));
    EXPECT_EQ(spy.count(), 4);
    QStringList texts;
    for (const Log& l : logs.getLogs(5)) texts << l.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Initialized"), QStringLiteral("a"), QStringLiteral("c"),
                                  QStringLiteral("d")}));
    EXPECT_EQ(logs.logs().size(), 5);
}

TEST(LoggerControllerTest, RecordsTakeTheClock) {
    // The clock is pinned before the record is built, because a Log takes its time on
    // construction.
    test::ClockGuard clock(QDateTime(QDate(2024, 1, 2), QTime(14, 3, 9)));
    Log l(3, QStringLiteral("x"));
    EXPECT_EQ(l.time.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("14:03:09"));
}
