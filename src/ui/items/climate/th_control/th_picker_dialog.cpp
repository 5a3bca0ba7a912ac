/*
 * Lets the user set a limit by turning two wheels, one for the whole part and one for the tenth,
 * and hands the result to a callback on "Ok". The free functions split a signed value into the two
 * wheel positions and put a turned wheel back into it. The dialog keeps the signed value itself,
 * because the wheels alone cannot tell -0.5 from 0.5. Each turn rewrites that value from the one
 * before, so the part not turned is carried over.
 */
#include "ui/items/climate/th_control/th_picker_dialog.h"

#include "core/l10n/texts_th_control.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/seven_segment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

constexpr int kWheelBoxWidth = 100, kWheelBoxHeight = 50;
constexpr int kWheelDigitsPx = 30;
constexpr int kOkWidth = 100;

// To the tenth the picker works in, without a negative zero.
double thPickerTenths(double v) { return std::round(v * 10.0) / 10.0 + 0.0; }

}  // namespace

// Cut towards zero, not down: -3.5 gives -3, which goes with the tenth 5; rounding down would give
// -4.
int thPickerWhole(double value) { return static_cast<int>(std::trunc(value)); }

// Rounded, because the fraction of 2.3 comes out slightly under 0.3 and cutting it would show 2.
// The cap keeps the result on the wheel: 2.97 rounds to ten tenths and shows 9.
int thPickerTenth(double value) {
    const long tenth = std::labs(std::lround((value - std::trunc(value)) * 10.0));
    return static_cast<int>(qMin(9L, tenth));
}

double thPickerWithWhole(double value, int whole) {
    // The fraction is taken without its sign and then laid on the side away from zero, so -3.5
    // turned to -2 is -2 - 0.5 = -2.5.
    const double fraction = std::abs(value - std::trunc(value));
    const bool negative = whole < 0 || (whole == 0 && value < 0);
    return thPickerTenths(negative ? whole - fraction : whole + fraction);
}

double thPickerWithTenth(double value, int tenth) {
    // For a negative value the tenth is subtracted: -0.5 has the whole part 0, and the tenth 2
    // gives 0 - 0.2 = -0.2.
    const double whole = std::trunc(value);
    return thPickerTenths(value >= 0 ? whole + tenth / 10.0 : whole - tenth / 10.0);
}

QSize THPickerDialog::dialogSize(QSize) { return {300, 400}; }

THPickerDialog::THPickerDialog(bool humidity, double value, int lowest, int highest,
                               std::function<void(double)> onConfirm)
    : BaseDialogStructure({.title = say(humidity ? texts::thDesiredHumidity : texts::thDesiredTemperature) +
                                    QLatin1Char(' '),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      value_(value) {
    setObjectName(QStringLiteral("thPickerDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    col->addStretch(1);

    auto* wheels = new QWidget(content());
    wheels->setObjectName(QStringLiteral("thPickerWheels"));
    // Fixed, so that a right-to-left language does not put the tenths before the whole number.
    wheels->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(wheels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const NumberWheel::Look look{.font = sevenSegmentFont(kWheelDigitsPx),
                                 .chosen = t.thPickerChosen,
                                 .rowHeight = kWheelBoxHeight,
                                 .width = kWheelBoxWidth};
    whole_ = new NumberWheel(lowest, highest, 1, t, wheels);
    whole_->setObjectName(QStringLiteral("wholeWheel"));
    tenth_ = new NumberWheel(0, 9, 1, t, wheels);
    tenth_->setObjectName(QStringLiteral("tenthWheel"));
    for (NumberWheel* w : {whole_, tenth_}) {
        w->setLook(look);
        w->setFixedSize(w->sizeHint());
    }
    // The wheels are set before their signals are connected below, so showing the value does not
    // rewrite it: "Ok" without a turn passes on the value exactly as it was given.
    whole_->setValue(thPickerWhole(value));
    tenth_->setValue(thPickerTenth(value));
    QFont unitFont = sevenSegmentFont(kWheelDigitsPx);
    auto* point = page::plainLabel(QStringLiteral("."), wheels, {.color = t.textColor});
    point->setFont(unitFont);
    auto* unit = page::plainLabel(humidity ? QStringLiteral("%") : QStringLiteral("°C"), wheels, {.color = t.textColor});
    unit->setObjectName(QStringLiteral("thPickerUnit"));
    QFont unitText = unit->font();
    unitText.setPixelSize(kWheelDigitsPx * 2 / 3);
    unit->setFont(unitText);
    row->addStretch(1);
    row->addWidget(whole_);
    row->addWidget(point);
    row->addWidget(tenth_);
    row->addWidget(unit);
    row->addStretch(1);
    col->addWidget(wheels);
    col->addStretch(1);

    ok_ = page::button(t, say(texts::thConfirm), content());
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setFixedWidth(kOkWidth);
    col->addWidget(ok_, 0, Qt::AlignHCenter);

    connect(whole_, &NumberWheel::valueChanged, this, [this](int n) { value_ = thPickerWithWhole(value_, n); });
    connect(tenth_, &NumberWheel::valueChanged, this, [this](int d) { value_ = thPickerWithTenth(value_, d); });
    connect(ok_, &QPushButton::clicked, this, [this, onConfirm] {
        // The value is copied into the closure, so the callback does not read the dialog while it
        // closes. An empty callback is passed over.
        closeThen([onConfirm, v = value_] {
            if (onConfirm) onConfirm(v);
        });
    });
}

}  // namespace mahal
