// The tests' state guards put the clock and the settings overrides back when
// the guarded scope ends early, here by an exception.
#include "core/clock.h"
#include "core/json.h"
#include "core/settings.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mahal;
using test::ClockGuard;
using test::SettingsGuard;

TEST(StateGuards, PutTheClockAndExactlyTheEarlierOverridesBackWhenAnExceptionEndsTheScope) {
    SettingsGuard outer;
    outer.reset().set("guard.kept", 1).set("guard.removed", "x");
    const nlohmann::json before = Settings::instance().snapshot();
    const QDateTime frozen(QDate(2001, 2, 3), QTime(4, 5, 6));
    try {
        ClockGuard clock(frozen);
        SettingsGuard inner;
        inner.reset().set("guard.kept", 2).set("guard.added", true);
        clock.advance(1000);
        EXPECT_EQ(Clock::now(), frozen.addMSecs(1000));
        EXPECT_FALSE(Settings::instance().override("guard.removed"));
        throw std::runtime_error("ends the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Settings::instance().snapshot(), before);
    EXPECT_EQ(Settings::instance().override("guard.kept"), nlohmann::json(1));
    EXPECT_FALSE(Settings::instance().override("guard.added"));
    // The system clock again: it reads now, not the frozen year.
    EXPECT_LE(qAbs(Clock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 60'000);
}
