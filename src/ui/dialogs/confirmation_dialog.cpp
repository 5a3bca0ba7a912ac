/*
 * Asks one question and turns the button pressed into a bool for the caller's callback. The
 * constructor builds the whole dialog and wires both buttons to the same close-then-report path,
 * which differs in the value alone.
 */
#include "ui/dialogs/confirmation_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
}

// A window 360 wide gives 324; one 500 wide would give 450 and is held at 400. The height does not
// depend on the window.
QSize ConfirmationDialog::dialogSize(QSize window) { return {capped(window.width(), 0.9, 400), 200}; }

ConfirmationDialog::ConfirmationDialog(const QString& question, std::function<void(bool ok)> result)
    : BaseDialogStructure({.title = QStringLiteral(" "),
                           .closeButton = false,
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("confirmationDialog"));
    const ThemeManager& t = theme();
    const AppLocalizations& loc = AppLocalizations::current();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    question_ = page::plainLabel(question, content(), {.align = Qt::AlignCenter, .wrap = true});
    question_->setObjectName(QStringLiteral("question"));
    // Stretch 1 gives the question the spare height and keeps the buttons at the bottom.
    col->addWidget(question_, 1);
    auto* row = new QHBoxLayout();
    cancel_ = new QPushButton(loc.text(texts::dialogCancel), content());
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    t.applyButton(cancel_, t.accentButtonStyle);
    confirm_ = new QPushButton(loc.text(texts::dialogOk), content());
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    t.applyButton(confirm_, t.simpleButtonStyle);
    row->addWidget(cancel_);
    row->addStretch(1);
    row->addWidget(confirm_);
    col->addLayout(row);
    // Each button holds its own copy of the callback, so reporting does not read the dialog. With
    // an empty callback the dialog just closes.
    connect(cancel_, &QPushButton::clicked, this, [this, result] {
        closeThen([result] {
            if (result) result(false);
        });
    });
    connect(confirm_, &QPushButton::clicked, this, [this, result] {
        closeThen([result] {
            if (result) result(true);
        });
    });
}

}  // namespace mahal
