// The multi-meter's configuration dialog (MultiMeterConfigDialog):
// quantity, supply, conversion ratio and full scale.
#include "ui/items/climate/meters/meter_dialogs.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_meters.h"
#include "core/log/categories.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "ui/items/climate/meters/meter_dialogs_internal.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace mahal {

// ---- the multi-meter ----

QString MultiMeterConfigDialog::stored(double v) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3. A whole number
    // comes out without a point and gets one below, so 5 becomes 5.0. The test for e leaves 1e+20
    // as it is, and the test for n leaves nan and inf alone. redraw() compares field texts with
    // this form, so a change here also changes when the done buttons show.
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
        s += QStringLiteral(".0");
    return s;
}

QString MultiMeterConfigDialog::filtered(const QString& text) {
    // Each part of the pattern is optional, so text with no leading number matches as empty.
    // 12,345 becomes 12.34, 1.2.3 becomes 1.2 and -5 becomes empty, which means a minus sign can't
    // be typed. Without Unicode properties switched on, \d takes ASCII digits alone.
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto match = leading.match(s);
    return match.hasMatch() ? match.captured(0) : QString();
}

namespace {

std::optional<double> fieldNumber(const QLineEdit* field) {
    bool ok = false;
    const double v = field->text().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

MultiMeterConfigDialog::MultiMeterConfigDialog(std::shared_ptr<MultiMeter> meter)
    : BaseDialogStructure({.title = say(tm::multimeterSettings),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      meter_(meter) {
    setObjectName(QStringLiteral("multiMeterConfigDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    // These helpers capture by reference and are used while the constructor runs. The slots
    // connected below outlive it, so they capture by value.
    auto card = [&](const Tr& caption, const QString& name) {
        QWidget* c = meterCard(content(), name, t.meterCard);
        auto* box = new QVBoxLayout(c);
        box->addWidget(page::plainLabel(say(caption), c, {.color = t.textColor}));
        col->addWidget(c);
        return std::pair{c, box};
    };
    auto toggle = [&](const QString& text, const QString& name, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        t.applyButton(b, t.simpleButtonStyle);
        return b;
    };
    {
        auto [c, box] = card(tm::measurementUnit, QStringLiteral("unitCard"));
        auto* row = new QHBoxLayout;
        // The index doubles as the code that is sent, stored in the item and compared in redraw(),
        // so the order of these names has to match the item's type values.
        const Tr* names[] = {&tm::current, &tm::voltage, &tm::power};
        for (int i = 0; i < 3; ++i) {
            quantity_[i] = toggle(say(*names[i]), QStringLiteral("quantity%1").arg(i), c);
            row->addWidget(quantity_[i]);
            connect(quantity_[i], &QPushButton::clicked, this, [this, i] {
                if (auto mm = meter_.lock()) {
                    // Just the changed field is named, and the rest keep their defaults. The item
                    // is then updated at once, without waiting for a report, so that redraw() and
                    // the item's other views show the new choice.
                    mm->sendUpdateConfig({.type = i});
                    mm->type = i;
                    mm->updateViews();
                }
                // A checkable button flips itself when clicked, so a click on the chosen one would
                // leave it unchecked. The redraw sets the checks back from the item.
                redraw();
            });
        }
        box->addLayout(row);
    }
    {
        auto [c, box] = card(tm::measurementType, QStringLiteral("supplyCard"));
        auto* row = new QHBoxLayout;
        // Here too the index is the value sent: 0 for DC and 1 for AC.
        const Tr* names[] = {&tm::dc, &tm::ac};
        for (int i = 0; i < 2; ++i) {
            supply_[i] = toggle(say(*names[i]), QStringLiteral("supply%1").arg(i), c);
            row->addWidget(supply_[i]);
            connect(supply_[i], &QPushButton::clicked, this, [this, i] {
                if (auto mm = meter_.lock()) {
                    mm->sendUpdateConfig({.ac = i});
                    mm->ac = i;
                    mm->updateViews();
                }
                redraw();
            });
        }
        box->addLayout(row);
    }
    auto field = [&](const QString& name, QWidget* parent) {
        QLineEdit* f = page::lineEdit(t, parent);
        f->setObjectName(name);
        f->setAlignment(Qt::AlignCenter);
        f->setLayoutDirection(Qt::LeftToRight);
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QFont font = f->font();
        font.setPixelSize(24);
        f->setFont(font);
        // textEdited() comes from the user's typing and not from setText(), so putting the
        // filtered text back doesn't call this slot again. The text is replaced only when it
        // differs, because setText() moves the cursor to the end. The redraw then shows or hides
        // the done buttons.
        connect(f, &QLineEdit::textEdited, this, [this, f](const QString& text) {
            const QString kept = filtered(text);
            if (kept != text) f->setText(kept);
            redraw();
        });
        return f;
    };
    auto doneButton = [&](const QString& name, QWidget* parent) {
        return page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip), name, parent);
    };
    {
        auto [c, box] = card(tm::conversionRatio, QStringLiteral("ratioCard"));
        auto* row = new QHBoxLayout;
        row->setDirection(QBoxLayout::LeftToRight);
        // The left field holds the item's max and the right one its range. The slot below and
        // redraw() rely on this pairing.
        outputField_ = field(QStringLiteral("outputController"), c);
        inputField_ = field(QStringLiteral("inputController"), c);
        ratioDone_ = doneButton(QStringLiteral("ratioDone"), c);
        row->addWidget(outputField_, 1);
        row->addWidget(page::plainLabel(QStringLiteral(":"), c, {.color = t.textColor}));
        row->addWidget(inputField_, 1);
        row->addWidget(ratioDone_);
        box->addSpacing(20 - m.gap);
        box->addLayout(row);
        connect(ratioDone_, &QPushButton::clicked, this, [this] {
            auto mm = meter_.lock();
            const auto first = fieldNumber(outputField_), second = fieldNumber(inputField_);
            // Both numbers must be readable, as they go out together. Otherwise nothing is sent
            // and the fields keep what was typed.
            if (!mm || !first || !second) return;
            mm->sendUpdateConfig({.range = *second, .max = *first});
            mm->max = *first;
            mm->range = *second;
            // The fields are rewritten in the stored form, 5 as 5.0, because redraw() compares
            // texts and would otherwise leave the done button showing.
            outputField_->setText(stored(mm->max));
            inputField_->setText(stored(mm->range));
            redraw();
        });
    }
    {
        auto [c, box] = card(tm::maximumDisplay, QStringLiteral("displayCard"));
        auto* row = new QHBoxLayout;
        displayField_ = field(QStringLiteral("displayController"), c);
        displayDone_ = doneButton(QStringLiteral("displayDone"), c);
        row->addWidget(displayField_, 1);
        row->addWidget(displayDone_);
        box->addSpacing(20 - m.gap);
        box->addLayout(row);
        connect(displayDone_, &QPushButton::clicked, this, [this] {
            auto mm = meter_.lock();
            const auto value = fieldNumber(displayField_);
            if (!mm || !value) return;
            mm->sendUpdateConfig({.maxDisplay = *value});
            mm->maxDisplay = *value;
            mm->updateViews();
            // As with the ratio, the stored form makes the text equal to the item's value, and the
            // following redraw hides the button.
            displayField_->setText(stored(mm->maxDisplay));
            redraw();
        });
    }
    col->addStretch(1);
    // With a null meter the fields stay empty, and redraw() returns before it touches the buttons.
    if (meter) {
        outputField_->setText(stored(meter->max));
        inputField_->setText(stored(meter->range));
        displayField_->setText(stored(meter->maxDisplay));
    }
    redraw();
}

void MultiMeterConfigDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    auto mm = meter_.lock();
    if (!mm) return;
    const QColor colour =
        mm->type == MultiMeter::kCurrent ? t.meterCurrent : mm->type == MultiMeter::kPower ? t.meterPower : t.meterVoltage;
    // The chosen one in its colour, the others as the kit's plain buttons.
    auto chosen = [&](const QColor& fill) {
        // A copy of the theme's style is changed, so the shared plain style stays as it is for the
        // other buttons.
        ButtonStyle s = t.simpleButtonStyle;
        s.background = fill;
        s.foreground = t.primaryText;
        return s;
    };
    // Checks and colours come from the item and not from the buttons, so at most one button in a
    // row is marked. A type outside 0 to 2 marks none.
    for (int i = 0; i < 3; ++i) {
        quantity_[i]->setChecked(mm->type == i);
        t.applyButton(quantity_[i], mm->type == i ? chosen(colour) : t.simpleButtonStyle);
    }
    for (int i = 0; i < 2; ++i) {
        supply_[i]->setChecked(mm->ac == i);
        t.applyButton(supply_[i], mm->ac == i ? chosen(t.accent) : t.simpleButtonStyle);
    }
    // The comparison is between texts, not numbers. With 220.0 stored, typing 220 shows the button
    // although the value is the same, and typing 220.0 hides it again. A change in either ratio
    // field is enough to show their shared button.
    ratioDone_->setVisible(outputField_->text() != stored(mm->max) || inputField_->text() != stored(mm->range));
    displayDone_->setVisible(displayField_->text() != stored(mm->maxDisplay));
}

}  // namespace mahal
