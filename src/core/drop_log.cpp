/*
 * Holds log lines back once 50 have been let through in a window of a minute; after that, each
 * thousandth line of the window brings a summary. note(), line() and allow() draw on one allowance
 * whatever the category, so a flood in one also quiets the others. The counters are plain globals
 * without a lock, so calls must not overlap between threads.
 */
#include "core/drop_log.h"

#include "core/clock.h"

namespace mahal::drop_log {
namespace {
constexpr quint64 kLinesPerWindow = 50;
constexpr qint64 kWindowMs = 60'000;
quint64 totalCount = 0;
quint64 inWindow = 0;
qint64 windowStart = 0;

void write(const QLoggingCategory& category, QtMsgType level, const QString& text) {
    switch (level) {
    case QtDebugMsg: qCDebug(category).noquote() << text; break;
    case QtInfoMsg: qCInfo(category).noquote() << text; break;
    default: qCWarning(category).noquote() << text; break;
    }
}

// Counts one line against this minute's allowance; whether it is written in
// full, and the summary line to write instead (every thousandth).
bool spend(const QLoggingCategory& category, QtMsgType level, const QString& text) {
    const qint64 now = Clock::nowMs();
    // A window opens with the first line after the last one ran out, not on the full minute. A
    // clock set back opens one too; otherwise lines would stay held back until it caught up.
    if (now - windowStart > kWindowMs || now < windowStart) {
        windowStart = now;
        inWindow = 0;
    }
    ++inWindow;
    if (inWindow <= kLinesPerWindow) {
        write(category, level, text);
        return true;
    }
    if (inWindow % 1000 == 0)
        write(category, level,
              QStringLiteral("%1 lines held back in the last minute, %2 inputs dropped since the start; "
                             "latest: %3")
                  .arg(inWindow)
                  .arg(totalCount)
                  .arg(text));
    return false;
}
}  // namespace

bool note(const QLoggingCategory& category, const QString& why) {
    // Counted before spend(), so a summary set off by this drop includes it.
    ++totalCount;
    return spend(category, QtWarningMsg, why);
}

bool allow(const QLoggingCategory& category, QtMsgType level) {
    if (!category.isEnabled(level)) return false;
    const qint64 now = Clock::nowMs();
    if (now - windowStart > kWindowMs || now < windowStart) {
        windowStart = now;
        inWindow = 0;
    }
    ++inWindow;
    if (inWindow <= kLinesPerWindow) return true;
    if (inWindow % 1000 == 0)
        write(category, level,
              QStringLiteral("%1 lines held back in the last minute, %2 inputs dropped since the start")
                  .arg(inWindow)
                  .arg(totalCount));
    return false;
}

bool line(const QLoggingCategory& category, QtMsgType level, const QString& text) {
    if (!category.isEnabled(level)) return false;  // a line nobody sees spends nothing
    return spend(category, level, text);
}

quint64 total() { return totalCount; }

void resetWindow() {
    inWindow = 0;
    windowStart = Clock::nowMs();
}

}  // namespace mahal::drop_log
