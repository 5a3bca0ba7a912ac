#pragma once
// Log lines written per received datagram or message (dropped input, and
// the notes a handler writes for each frame), kept short under a flood:
// within a minute the first lines are written in full, then one summary
// line per thousand.

#include <QLoggingCategory>
#include <QString>

namespace mahal::drop_log {

// Writes why as a warning of category, unless this minute's allowance is
// spent; counts a drop; returns whether it was written.
bool note(const QLoggingCategory& category, const QString& why);
// The same allowance for a line that is no drop (a board's ping, a frame
// nobody takes): written at level (debug, info or warning) while the
// allowance lasts; not counted as a drop.
bool line(const QLoggingCategory& category, QtMsgType level, const QString& text);
// For a line written through the logging macros themselves:
//     if (drop_log::allow(lcMqtt(), QtInfoMsg)) qCInfo(lcMqtt) << ...;
// spends one line of the allowance and says whether to write it (it writes
// the summary line itself when one is due).
bool allow(const QLoggingCategory& category, QtMsgType level);
// Drops noted since the start of the process.
quint64 total();
// Starts a fresh allowance (tests).
void resetWindow();

}  // namespace mahal::drop_log
