#pragma once
// Log lines for dropped input, kept short under a flood: within a minute
// the first lines are written in full, then one summary line per thousand.

#include <QLoggingCategory>
#include <QString>

namespace mahal::drop_log {

// Writes why as a warning of category, unless this minute's allowance is
// spent; returns whether it was written.
bool note(const QLoggingCategory& category, const QString& why);
// Drops noted since the start of the process.
quint64 total();
// Starts a fresh allowance (tests).
void resetWindow();

}  // namespace mahal::drop_log
