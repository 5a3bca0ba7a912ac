#pragma once
// Texts that keep their own left-to-right order inside a line of either
// direction: a code ("*141#"), a number someone typed, a file name ("صدا
// 3.mp3") and a time of day as a clock reads it.
#include "core/l10n/localization.h"

namespace mahal {

// The text in its own left-to-right run (leftToRight), with a left-to-right
// mark before each run of digits that follows a right-to-left letter, so
// that "صدا 3.mp3" reads the word, then "3.mp3", left to right, where the
// digits would otherwise join the word's right-to-left run.
inline QString leftToRightRun(const QString& text) {
    QString marked;
    marked.reserve(text.size() + 2);
    bool afterRightToLeft = false, inDigits = false;
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        const bool digit = d == QChar::DirEN;
        if (digit && !inDigits && afterRightToLeft) marked += QChar(0x200E);
        inDigits = digit;
        if (d == QChar::DirL) afterRightToLeft = false;
        else if (d == QChar::DirR || d == QChar::DirAL) afterRightToLeft = true;
        marked += c;
    }
    return leftToRight(marked);
}

// A time of day as a clock reads it: the hour first and the minutes in two
// digits ("18 : 30", "8 : 05"), in its own left-to-right run.
inline QString clockText(long long hours, long long minutes) {
    return leftToRight(QString::number(hours) + QStringLiteral(" : ") + QStringLiteral("%1").arg(minutes, 2, 10, QChar(u'0')));
}

}  // namespace mahal
