/*
 * Lets the user choose an integer on a stepped slider and reports it on Ok. The constructor
 * settles the starting value, each slider move then rounds its position into value_ and renews the
 * label, and Ok passes on whatever value_ holds at that moment.
 */
#include "ui/dialogs/slider_picker_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/step_slider.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
}

QSize SliderPickerDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.8, 500), capped(window.height(), 0.5, 200)};
}

int SliderPickerDialog::divisionsFor(double maximum) {
    const double whole = std::trunc(maximum);
    // A maximum of 20.9 gives 20 divisions, 0.5 gives none. The upper limit keeps the conversion
    // to int within range.
    return whole >= 1 ? int(qMin(whole, 1e6)) : 0;
}

SliderPickerDialog::SliderPickerDialog(const QString& title, int initial, double minimum, double maximum,
                                       std::function<void(int)> result)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("sliderPickerDialog"));
    const ThemeManager& t = theme();
    content()->setLayoutDirection(Qt::LeftToRight);
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    col->addStretch(1);
    slider_ = new StepSlider(minimum, maximum, divisionsFor(maximum), t, content());
    slider_->setObjectName(QStringLiteral("slider"));
    const double lowest = slider_->minimum(), highest = slider_->maximum();
    value_ = int(std::lround(qBound(lowest, double(initial), highest)));
    // Rounding can step back outside a range with fractional ends: a lowest of 1.4 rounds to 1 and
    // is raised to 2, a highest of 2.6 rounds to 3 and is lowered to 2.
    if (value_ < lowest) value_ = int(std::ceil(lowest));
    if (value_ > highest) value_ = int(std::floor(highest));
    slider_->setValue(value_);
    // Set by hand, since valueChanged is only connected further down and cannot do it for the
    // starting value.
    slider_->setLabel(QString::number(value_));
    col->addWidget(slider_);
    ok_ = new QPushButton(AppLocalizations::current().text(texts::dialogOk), content());
    ok_->setObjectName(QStringLiteral("okButton"));
    t.applyButton(ok_, t.accentButtonStyle);
    col->addWidget(ok_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(slider_, &StepSlider::valueChanged, this, [this](double v) {
        value_ = int(std::lround(v));
        slider_->setLabel(QString::number(value_));
    });
    connect(ok_, &QPushButton::clicked, this, [this, result] {
        closeThen([result, v = value_] {
            if (result) result(v);
        });
    });
}

QWidget* SliderPickerDialog::initialFocus() const { return slider_; }

}  // namespace mahal
