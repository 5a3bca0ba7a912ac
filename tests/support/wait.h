#pragma once
// Runs the event loop until a condition holds, for tests that wait on real
// sockets (brokers, peers), threads or timers. Returns false when the time
// ran out first; use as ASSERT_TRUE(waitFor([&] { return ...; })). (The
// QTRY_* macros of QtTest only return from the function on failure, which
// gtest cannot see.) The bound is for something that must happen: a passing
// wait returns as soon as the condition holds, so it is set for a machine
// of two cores busy with other tests, never as a measure of speed.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>

namespace mahal::test {

inline constexpr int kWaitMs = 30000;

template <typename Predicate>
bool waitFor(Predicate&& condition, int timeoutMs = kWaitMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace mahal::test
