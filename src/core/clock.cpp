#include "core/clock.h"

#include <optional>

namespace mahal {
namespace {
std::optional<QDateTime>& frozen() {
    static std::optional<QDateTime> t;
    return t;
}
}  // namespace

QDateTime Clock::now() { return frozen() ? *frozen() : QDateTime::currentDateTime(); }

qint64 Clock::nowMs() { return now().toMSecsSinceEpoch(); }

void Clock::setForTest(const QDateTime& t) { frozen() = t; }

void Clock::advanceForTest(qint64 ms) {
    if (!frozen()) frozen() = QDateTime::currentDateTime();
    *frozen() = frozen()->addMSecs(ms);
}

void Clock::useSystemClock() { frozen().reset(); }

}  // namespace mahal
