#include "core/drop_log.h"

#include "core/clock.h"

namespace mahal::drop_log {
namespace {
constexpr quint64 kLinesPerWindow = 50;
constexpr qint64 kWindowMs = 60'000;
quint64 totalCount = 0;
quint64 inWindow = 0;
qint64 windowStart = 0;
}  // namespace

bool note(const QLoggingCategory& category, const QString& why) {
    ++totalCount;
    const qint64 now = Clock::nowMs();
    if (now - windowStart > kWindowMs || now < windowStart) {
        windowStart = now;
        inWindow = 0;
    }
    ++inWindow;
    if (inWindow <= kLinesPerWindow) {
        qCWarning(category).noquote() << why;
        return true;
    }
    if (inWindow % 1000 == 0)
        qCWarning(category).noquote() << inWindow << "inputs dropped in the last minute," << totalCount
                                      << "since the start; latest:" << why;
    return false;
}

quint64 total() { return totalCount; }

void resetWindow() {
    inWindow = 0;
    windowStart = Clock::nowMs();
}

}  // namespace mahal::drop_log
