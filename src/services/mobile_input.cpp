/*
 * Cleans what is typed into the mobile-number field as it changes. applyMobileInputRule turns the
 * digits into ASCII first, then chooses a pattern by the previous length and lets filterAllow keep
 * what matches.
 */
#include "services/mobile_input.h"

namespace mahal {

const QRegularExpression& mobileRegex() {
    static const QRegularExpression re(QStringLiteral("^(09\\d{0,9})"));
    return re;
}

QString filterAllow(const QString& text, const QRegularExpression& pattern, const QString& replacement) {
    QString out;
    qsizetype previousEnd = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength() == 0) continue;
        if (m.capturedStart() > previousEnd) out += replacement;
        out += m.captured(0);
        previousEnd = m.capturedEnd();
    }
    if (previousEnd < text.size()) out += replacement;
    return out;
}

QString asciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // The offset within the block is the digit's value: U+06F5 minus U+06F0 is 5, giving '5'.
        if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

QString applyMobileInputRule(int previousLength, const QString& newText) {
    static const QRegularExpression zero(QStringLiteral("^(0)"));
    static const QRegularExpression zeroNine(QStringLiteral("^(09)"));
    // Persian and Arabic-Indic digits (a Persian keyboard types those) become
    // ASCII digits; the server reads ASCII only, so the patterns allow [0-9].
    const QString ascii = asciiDigits(newText);
    // An empty field lets in a leading 0 only: "0912" leaves "0", and "9" leaves nothing.
    if (previousLength == 0) return filterAllow(ascii, zero, QString());
    // "05" does not match and falls back to "0", while an emptied field stays empty.
    if (previousLength == 1) return filterAllow(ascii, zeroNine, QStringLiteral("0"));
    static const QRegularExpression asciiMobile(QStringLiteral("^(09[0-9]{0,9})"));
    // Holds the text to 11 characters, 09 and nine more digits; without the leading 09 nothing is
    // left.
    return filterAllow(ascii, asciiMobile, QString());
}

bool isMobile(const QString& text) { return mobileRegex().match(text).hasMatch(); }

}  // namespace mahal
