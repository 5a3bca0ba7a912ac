/*
 * Configures the digit pad it derives from and passes the submitted code to the caller's callback
 * as the dialog closes.
 */
#include "ui/dialogs/code_pad_dialog.h"

#include "core/l10n/texts_pads.h"

namespace mahal {

QSize CodePadDialog::dialogSize(QSize) { return {400, 600}; }

CodePadDialog::CodePadDialog(std::function<void(const QString&)> result, int length, std::optional<QString> title,
                             bool masked)
    // One blank holds the line's height until the first digit.
    : PadDialog({.size = dialogSize,
                 .instruction = title.value_or(AppLocalizations::current().text(texts::enterSentCode)),
                 .length = length,
                 .prefix = QStringLiteral(" "),
                 .masked = masked}),
      result_(std::move(result)) {
    setObjectName(QStringLiteral("codePadDialog"));
}

void CodePadDialog::submitted(const QString& code) {
    // The callback and the digits are copied into the closure, so it reads nothing from the
    // closing dialog; an empty callback is skipped.
    closeThen([result = result_, code] {
        if (result) result(code);
    });
}

}  // namespace mahal
