#pragma once
// Runs the event loop until a condition holds, for tests that wait on real
// sockets (brokers, peers). Returns false when the time ran out first; use as
// ASSERT_TRUE(waitFor([&] { return ...; })). (The QTRY_* macros of QtTest
// only return from the function on failure, which gtest cannot see.)

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>

namespace mahal::test {

template <typename Predicate>
bool waitFor(Predicate&& condition, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace mahal::test
