#pragma once
// The help of a screen's help button. showHelp asks the account server for
// the tag's entries: one opens its page in the browser, several open
// HelpDialog, a list of the entries' titles (a press opens that entry's page
// and the dialog stays open), and none opens it with its notice that there
// is nothing to show; a failed request or an unreadable answer shows nothing.
//
//     connect(help, &QPushButton::clicked, this, [this] { showHelp(ctx_, this, QStringLiteral("dashboard")); });
#include "core/json.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <vector>

namespace mahal {

struct ShellContext;

void showHelp(ShellContext& ctx, QWidget* owner, const QString& tag);
// Opens one entry's page; false when the entry has no uuid.
bool openHelpEntry(const ShellContext& ctx, const Json& entry, const QString& tag);

class HelpDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    HelpDialog(ShellContext& ctx, QString tag, std::vector<Json> entries);

    // min(0.9 × window width, 350) × min(0.9 × window height, 500).
    static QSize dialogSize(QSize window);
    QList<QPushButton*> entryButtons() const { return buttons_; }

private:
    QList<QPushButton*> buttons_;
};

}  // namespace mahal
