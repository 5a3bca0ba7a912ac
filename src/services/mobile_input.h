#pragma once
// Input rules of the mobile-number field: the rule in force depends on the
// length of the text before the change.
#include <QRegularExpression>
#include <QString>

namespace mahal {

// "^(09\d{0,9})": the pattern of a mobile number being typed.
const QRegularExpression& mobileRegex();

// Keeps the stretches of text that pattern matches and puts replacement in
// place of each stretch between, before and after them that it does not.
QString filterAllow(const QString& text, const QRegularExpression& pattern, const QString& replacement);

// The field's text after a change to newText, the text before the change
// having had previousLength characters.
QString applyMobileInputRule(int previousLength, const QString& newText);

// Persian and Arabic-Indic digits replaced by ASCII digits.
QString asciiDigits(const QString& text);

// The number begins with "09".
bool isMobile(const QString& text);

}  // namespace mahal
