#pragma once
// What the settings tabs share: their flat icon buttons, the emptying of a
// page before it is laid out again, the reading of a server answer's "msg"
// and the message that says what failed.
#include "core/json_fwd.h"
#include "core/l10n/localization.h"

#include <QColor>
#include <QString>

#include <optional>

class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace mahal {

enum class Icon;
class UserMessages;

// A flat icon button of side size, named for tests, with a tool tip.
QPushButton* settingsIconButton(Icon icon, const QColor& colour, int size, const QString& name, const QString& tip,
                                QWidget* parent);
// A transparent scroll body filling page (named bodyName), and the column of
// rows on it.
QVBoxLayout* settingsScrollRows(QWidget* page, const QString& bodyName);
// Takes every item out of layout; its widgets are hidden and deleted later
// (a press on one of them may still be running).
void emptyLayout(QLayout* layout);
// The answer's "msg" when the answer is a JSON object holding a text there.
std::optional<QString> answerMsg(const QString& answer);
// The message that t failed, shown through messages.
void sayFailed(UserMessages& messages, const Tr& t);

}  // namespace mahal
