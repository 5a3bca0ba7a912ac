/*
 * Shows a message in a box of fixed height and waits for its one button. The constructor builds
 * the whole dialog; a click hands the caller's action to closeThen, so it runs as part of closing,
 * and an exception thrown by it ends as a log line.
 */
#include "ui/dialogs/details_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "core/log/categories.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace mahal {

namespace {
using theme_metrics::m;
}

QSize DetailsDialog::dialogSize(QSize window) { return {capped(window.width(), 0.9, 500), 200}; }

DetailsDialog::DetailsDialog(const QString& title, const QString& message, std::function<void()> afterAcknowledge)
    : BaseDialogStructure(
          {.title = title, .closeButton = false, .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("detailsDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    // A long message scrolls inside the fixed height rather than being cut.
    QWidget* body = page::scrollBody(col, QStringLiteral("detailsBody"));
    auto* bodyCol = page::column(body, 0, QMargins());
    // AlignAbsolute goes with picking the side by hand: without it Qt would mirror the chosen side
    // once more in a right-to-left layout, and the text would land on the wrong edge.
    const Qt::Alignment start =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop;
    message_ = page::plainLabel(message, body, {.align = start, .wrap = true});
    message_->setObjectName(QStringLiteral("message"));
    bodyCol->addWidget(message_);
    bodyCol->addStretch(1);
    button_ = new QPushButton(AppLocalizations::current().text(texts::dialogUnderstand), content());
    button_->setObjectName(QStringLiteral("acknowledgeButton"));
    t.applyButton(button_, t.simpleButtonStyle);
    col->addWidget(button_, 0, Qt::AlignHCenter);
    connect(button_, &QPushButton::clicked, this, [this, after = std::move(afterAcknowledge)] {
        // The action is captured by value and the inner function holds no pointer to the dialog,
        // so running it does not need the dialog to be there still.
        closeThen([after] {
            if (!after) return;
            try {
                after();
            } catch (const std::exception& e) {
                qCWarning(lcUiDialogs) << "the message's action failed:" << e.what();
            } catch (...) {
                qCWarning(lcUiDialogs) << "the message's action failed";
            }
        });
    });
}

}  // namespace mahal
