/*
 * Sets up the shared digit pad for an eleven-digit entry that begins with a fixed 09, and passes
 * each confirmed number on to the caller's callback.
 */
#include "ui/dialogs/mobile_pad_dialog.h"

#include "core/l10n/texts_pads.h"

namespace mahal {

QSize MobilePadDialog::dialogSize(QSize) { return {500, 600}; }

MobilePadDialog::MobilePadDialog(std::function<void(const QString&)> result)
    : PadDialog({.size = dialogSize,
                 .instruction = AppLocalizations::current().text(texts::enterMobileNumber),
                 .length = kLength,
                 .prefix = QStringLiteral("09")}),
      result_(std::move(result)) {
    setObjectName(QStringLiteral("mobilePadDialog"));
}

void MobilePadDialog::submitted(const QString& number) {
    // A confirm that comes once the dialog has closed, or with an empty callback, is dropped.
    if (!isOpen() || !result_) return;
    result_(number);  // the dialog stays; the callback may close it
}

}  // namespace mahal
