// The tests' state guards put the clock and the settings overrides back when
// the guarded scope ends early, here by an exception.
#include "core/clock.h"
#include "core/json.h"
#include "core/settings.h"
#include "support/state_guards.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mahal;
using test::ClockGuard;
using test::SettingsGuard;

TEST(StateGuards, PutTheClockAndExactlyTheEarlierOverridesBackWhenAnExceptionEndsTheScope) {
    SettingsGuard outer;
    Settings& settings = outer.settings();
    EXPECT_EQ(&settings, &test::engine().settings()) << "a guard keeps the test's engine's settings";
    outer.reset().set("guard.kept", 1).set("guard.removed", "x");
    const nlohmann::json before = settings.snapshot();
    const QDateTime frozen(QDate(2001, 2, 3), QTime(4, 5, 6));
    try {
        ClockGuard clock(frozen);
        SettingsGuard inner;
        inner.reset().set("guard.kept", 2).set("guard.added", true);
        clock.advance(1000);
        EXPECT_EQ(Clock::now(), frozen.addMSecs(1000));
        EXPECT_FALSE(settings.override("guard.removed"));
        throw std::runtime_error("ends the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(settings.snapshot(), before);
    EXPECT_EQ(settings.override("guard.kept"), nlohmann::json(1));
    EXPECT_FALSE(settings.override("guard.added"));
    // The system clock again: it reads now, not the frozen year.
    EXPECT_LE(qAbs(Clock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 60'000);
}

// nowMs reads the system clock directly; a clock a test has set, in any time
// zone, gives that instant's milliseconds since the epoch.
TEST(ClockMilliseconds, FollowTheSetClockAndElseTheSystemClock) {
    const QDateTime instants[] = {
        QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC),
        QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3 * 3600 + 1800),  // +03:30
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
        QDateTime(QDate(2030, 6, 1), QTime(12, 0)),  // local time
    };
    for (const QDateTime& t : instants) {
        ClockGuard clock(t);
        EXPECT_EQ(Clock::nowMs(), t.toMSecsSinceEpoch()) << t.toString(Qt::ISODateWithMs).toStdString();
        clock.advance(250);
        EXPECT_EQ(Clock::nowMs(), t.toMSecsSinceEpoch() + 250);
    }
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = Clock::nowMs();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
