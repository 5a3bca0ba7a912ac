#pragma once
// Patterns that must match a whole text. A QRegularExpression's "$" also
// matches before one final newline, so "^[0-9]{1,12}$" takes "12\n":
// a guard on outside text is made with wholeText, which matches from the
// text's first character to its last or not at all.

#include <QRegularExpression>
#include <QString>

namespace mahal {

// The pattern anchored at both ends of the text (\A and \z); "^" and "$"
// inside it keep their meaning.
inline QRegularExpression wholeText(const QString& pattern, QRegularExpression::PatternOptions options = {}) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), options);
}

}  // namespace mahal
