#pragma once
// A name from outside (a board's, the server's) as a label or a message
// shows it: a board may hold a name of thousands of characters, and every
// text layout of it (a title's size, a tile's fit, an elision) costs in
// proportion. The record keeps the name whole; what is shown is its start.

#include <QString>

namespace mahal {

inline constexpr qsizetype kShownNameChars = 100;

// name when it has at most max characters; else its first max characters
// (never the first half of a surrogate pair alone) and "…".
inline QString shownName(const QString& name, qsizetype max = kShownNameChars) {
    if (name.size() <= max) return name;
    qsizetype cut = max;
    if (cut > 0 && name.at(cut - 1).isHighSurrogate()) --cut;
    return name.left(cut) + QChar(0x2026);
}

}  // namespace mahal
