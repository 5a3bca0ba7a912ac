#include "core/clock.h"

#include <chrono>
#include <optional>

namespace mahal {
namespace {
std::optional<QDateTime>& frozen() {
    static std::optional<QDateTime> t;
    return t;
}
}  // namespace

QDateTime Clock::now() { return frozen() ? *frozen() : QDateTime::currentDateTime(); }

// Straight from the system clock: going through a local QDateTime would look
// up the time zone (a stat of the zone file) on every call, and this is read
// several times per chunk and per datagram.
qint64 Clock::nowMs() {
    if (frozen()) return frozen()->toMSecsSinceEpoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Clock::setForTest(const QDateTime& t) { frozen() = t; }

void Clock::advanceForTest(qint64 ms) {
    if (!frozen()) frozen() = QDateTime::currentDateTime();
    *frozen() = frozen()->addMSecs(ms);
}

void Clock::useSystemClock() { frozen().reset(); }

}  // namespace mahal
