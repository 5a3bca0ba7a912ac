/*
 * Shows a wheel and an Ok button on a centred card and reports the chosen number after closing.
 * The wheel's signal keeps value_ up to date, and the Ok press hands a copy of it to the callback
 * through closeThen().
 */
#include "ui/dialogs/number_picker_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/plain_card.h"
#include "ui/widgets/number_wheel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

using theme_metrics::m;

QSize NumberPickerDialog::dialogSize(QSize window) {
    // A window of 400 × 800 gives 320 × 250: the width stays under its cap, the height meets it.
    return {BaseDialogStructure::capped(window.width(), 0.8, 350),
            BaseDialogStructure::capped(window.height(), 0.8, 250)};
}

NumberPickerDialog::NumberPickerDialog(const QString& title, int initial, int minimum, int maximum,
                                       std::function<void(int)> result)
    : DialogOverlay(0) {
    setObjectName(QStringLiteral("numberPickerDialog"));
    const ThemeManager& t = theme();
    card_ = new PlainCard(this);
    card_->setObjectName(QStringLiteral("numberPickerCard"));
    auto* col = page::column(card_, m.tight, QMargins(m.gap, m.gap, m.gap, m.gap));
    title_ = page::plainLabel(title, card_, {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    title_->setObjectName(QStringLiteral("title"));
    col->addWidget(title_);
    wheel_ = new NumberWheel(minimum, maximum, 1, t, card_);
    wheel_->setObjectName(QStringLiteral("wheel"));
    wheel_->setFixedWidth(m.wheelWidth);
    wheel_->setValue(initial);
    // Read back from the wheel because initial may lie outside the range; valueChanged is
    // connected only further down, so it does not deliver this first value.
    value_ = wheel_->value();
    col->addWidget(wheel_, 1, Qt::AlignHCenter);
    ok_ = page::button(t, AppLocalizations::current().text(texts::dialogOk), card_);
    ok_->setObjectName(QStringLiteral("okButton"));
    col->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(wheel_, &NumberWheel::valueChanged, this, [this](int v) { value_ = v; });
    connect(ok_, &QPushButton::clicked, this, [this, result] {
        // The number and the callback are copied at the press, so reporting after the close needs
        // nothing from the dialog.
        closeThen([result, v = value_] {
            if (result) result(v);
        });
    });
}

QRect NumberPickerDialog::dialogArea() const { return card_->geometry(); }
QWidget* NumberPickerDialog::initialFocus() const { return wheel_; }

void NumberPickerDialog::resizeEvent(QResizeEvent* e) {
    DialogOverlay::resizeEvent(e);
    // The card stands in no layout, so each resize sizes and centres it here: in an overlay 400
    // wide, a card of 320 starts at x = 40.
    const QSize s = dialogSize(size()).boundedTo(size());
    card_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace mahal
