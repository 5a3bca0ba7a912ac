/*
 * Stacks an optional instruction and the keypad in one column and routes the keypad's confirmed
 * digits to submitted(), which a derived dialog supplies. The closed signal resets the keypad.
 */
#include "ui/dialogs/pad_dialog.h"

#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/keypad.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
}

PadDialog::PadDialog(const Pad& pad)
    : BaseDialogStructure({.title = pad.title, .portraitSize = pad.size, .landscapeSize = pad.size}) {
    column_ = page::column(content(), 0, QMargins(0, 0, 0, m.blockGap));
    if (pad.instruction) {
        instruction_ = page::plainLabel(*pad.instruction, content(),
                                        {.points = m.subtitlePt, .align = Qt::AlignCenter, .wrap = true,
                                         .margins = QMargins(m.gap, m.gap, m.gap, m.gap)});
        instruction_->setObjectName(QStringLiteral("instruction"));
        column_->addWidget(instruction_);
    }
    // The lambda puts off the call to submitted(): it is pure virtual here, so it may run only
    // once the derived dialog is built, never from this constructor.
    keypad_ = new Keypad([this](const QString& digits) { submitted(digits); }, pad.length, pad.prefix, theme(),
                         content());
    keypad_->setMasked(pad.masked);
    // The stretch of 1 gives the pad the height the instruction leaves.
    column_->addWidget(keypad_, 1);
    // What was typed goes with the dialog.
    connect(this, &DialogOverlay::closed, keypad_, &Keypad::reset);
}

QWidget* PadDialog::initialFocus() const { return keypad_; }

}  // namespace mahal
