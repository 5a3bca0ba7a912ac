/*
 * Builds the dialog of a temperature or humidity control: its view, the automatic switch, the
 * tolerance or the manual output, and the buttons for the limits. User actions go out as changes
 * that name one field each, and the widgets are then redrawn from the control, so the switches
 * show its state and not the click. The tolerance is the exception: a small shared state holds it
 * while the slider moves. The callbacks hold the control weakly and do nothing once it is gone.
 * The free functions at the top work out ranges and label texts without any widget.
 */
#include "ui/items/climate/th_control/th_control_dialog.h"

#include "core/l10n/texts_th_control.h"
#include "core/log/categories.h"
#include "model/items/climate/th_control/th_control.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/th_control/th_control_view.h"
#include "ui/items/climate/th_control/th_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/step_slider.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

// Used for both sections, so that the one closing and the other opening keep to the same setting.
constexpr int kCloseMs = 300;
constexpr int kLimitGap = 10;
constexpr int kHumidityLowest = 0, kHumidityHighest = 100;
// The outer bounds of the pickers; thPickerRange() narrows them by the other limit.
constexpr int kTemperatureLowest = -20, kTemperatureHighest = 150;

// Wraps the one control in a list, because sendToEach() works on several. Nothing is sent if the
// control is gone.
void sendTHControl(const std::weak_ptr<THControl>& weak, const THControl::Change& change) {
    if (auto c = weak.lock())
        sendToEach(lcUiItemsClimateThControl, std::vector{c}, [&change](THControl& x) { x.sendUpdateCommand(change); });
}

// A card of the dialog, in the flow menu's colour.
class THCard : public QWidget {
public:
    THCard(const QString& name, QWidget* parent = nullptr) : QWidget(parent) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DialogOverlay::theme().flowMenuColor);
        p.drawRoundedRect(rect(), m.gap, m.gap);
    }
};

// Only the texts that change later, or are looked up, need an object name; the others leave it
// out.
QLabel* cardText(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = page::plainLabel(text, parent, {.color = DialogOverlay::theme().textColor});
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QHBoxLayout* cardRow(QWidget* card) {
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.gap * 2, m.gap, m.gap * 2, m.gap);
    row->setSpacing(m.gap);
    return row;
}

// Rounds to one decimal, so 1.2999 becomes 1.3. Adding 0.0 turns a negative zero into a plain one:
// −0.04 rounds to −0.0 and comes out as 0.0.
double thControlTenth(double v) { return std::round(v * 10.0) / 10.0 + 0.0; }

}  // namespace

// The humidity range gives (20 − 1) / 1 = 19 steps, the temperature range (5 − 0.2) / 0.1 = 48.
// Rounding matters because 0.1 and 0.2 are not exact in binary, and cutting off could lose a step.
int THToleranceRange::steps() const { return static_cast<int>(std::lround((highest - lowest) / step)); }

// Lowest, highest and step of the whole tolerance; the dialog shows half of it beside the ± sign.
THToleranceRange thToleranceRange(bool humidity) {
    return humidity ? THToleranceRange{1, 20, 1} : THToleranceRange{0.2, 5, 0.1};
}

// A single limit gets no prefix, so its text begins with a space. The ending, a value with one
// decimal, a space and the unit, is what the pattern in thLimitShown() looks for; change the two
// together.
QString thLimitLabel(THLimit limit, bool humidity, double value) {
    QString text;
    if (limit == THLimit::Lower) text = say(texts::thLowerLimit) + QLatin1Char(' ');
    if (limit == THLimit::Upper) text = say(texts::thUpperLimit) + QLatin1Char(' ');
    text += QLatin1Char(' ') + say(humidity ? texts::thDesiredHumidity : texts::thDesiredTemperature) +
            QLatin1Char(' ') + QString::number(value, 'f', 1) +
            (humidity ? QStringLiteral(" %") : QStringLiteral(" °C"));
    return text;
}

QString thLimitShown(const QString& label, bool rightToLeft) {
    // The value and its unit on one line, read "23.0 °C" in every
    // direction: a no-break space between them and, in a right-to-left
    // line, a left-to-right mark before the value (without it "°C" comes
    // out as "C°" on the value's far side).
    static const QRegularExpression valueAndUnit(QStringLiteral(" (-?[0-9]+\\.[0-9]) (°C|%)$"));
    QString shown = label;
    // The pattern is tied to the end of the text, so digits earlier in a translated caption are
    // left alone. A label that does not match comes back unchanged.
    shown.replace(valueAndUnit, (rightToLeft ? QStringLiteral(" \u200E") : QStringLiteral(" ")) +
                                    QStringLiteral("\\1\u00A0\\2"));
    return shown;
}

// Each limit is bounded by the other one, so that the two do not cross. With a temperature maximum
// of 25.7 the lower limit is picked from −20 to 25; with a minimum of 18.4 the upper one runs from
// 18 to 150. A single limit gets the full range.
THPickerRange thPickerRange(THLimit limit, bool humidity, double minValue, double maxValue) {
    const int lowest = humidity ? kHumidityLowest : kTemperatureLowest;
    const int highest = humidity ? kHumidityHighest : kTemperatureHighest;
    switch (limit) {
    case THLimit::Lower: return {lowest, static_cast<int>(std::trunc(maxValue))};
    case THLimit::Upper: return {static_cast<int>(std::trunc(minValue)), highest};
    case THLimit::Only: break;
    }
    return {lowest, highest};
}

// Returns nullptr when there is no control or the dialog does not open. Which quantity is shown is
// read once here and stays fixed for the life of the dialog.
ItemDialog* openTHControlDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<THControl>& control) {
    if (!control) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    std::weak_ptr<THControl> weak = control;
    const bool humidity = control->isHumidity;
    const THToleranceRange range = thToleranceRange(humidity);

    // Shared by the callbacks, which outlive this function: the tolerance as last dragged or
    // reported, and the isEnable value the sections were last set for.
    struct State {
        std::int64_t lastEnable = 0;
        double tolerance = 0;
    };
    auto state = std::make_shared<State>(State{control->isEnable, control->tolerance});

    // Has no parent until it is handed to the dialog, so until then this function must delete it
    // if something fails.
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("thControlFace"));
    auto* col = new QVBoxLayout(face);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.gap);
    auto* view = new ClimateFace(new THControlView(control), {}, face);
    col->addWidget(view, 1);

    // Automatic control.
    auto* autoCard = new THCard(QStringLiteral("autoCard"), face);
    auto* autoRow = cardRow(autoCard);
    autoRow->addWidget(cardText(say(texts::thAutoControl), autoCard));
    auto* autoState = cardText(QString(), autoCard, QStringLiteral("autoState"));
    autoRow->addWidget(autoState);
    autoRow->addStretch(1);
    auto* autoSwitch = new ToggleSwitch(QStringLiteral("autoSwitch"), autoCard);
    autoRow->addWidget(autoSwitch);
    col->addWidget(autoCard);

    // The tolerance, while automatic control is on.
    auto* toleranceCard = new THCard(QStringLiteral("toleranceCard"));
    auto* toleranceRow = cardRow(toleranceCard);
    toleranceRow->addWidget(cardText(say(texts::thTolerance), toleranceCard));
    auto* slider = new StepSlider(range.lowest, range.highest, range.steps(), t, toleranceCard);
    slider->setObjectName(QStringLiteral("toleranceSlider"));
    toleranceRow->addWidget(slider, 1);
    auto* half = cardText(QString(), toleranceCard, QStringLiteral("toleranceHalf"));
    toleranceRow->addWidget(half);
    toleranceRow->addWidget(cardText(QStringLiteral("±"), toleranceCard));
    // Starts open only when isEnable is 1, and the output section only when it is 0; any other
    // value leaves both closed.
    auto* toleranceSection = new ExpandableSection(toleranceCard, state->lastEnable == 1, face);
    toleranceSection->setObjectName(QStringLiteral("toleranceSection"));
    toleranceSection->setCloseDuration(kCloseMs);
    col->addWidget(toleranceSection);

    // The output by hand, while automatic control is off.
    auto* outputCard = new THCard(QStringLiteral("outputCard"));
    auto* outputRow = cardRow(outputCard);
    outputRow->addWidget(cardText(say(texts::thOutput), outputCard));
    auto* outputState = cardText(QString(), outputCard, QStringLiteral("outputState"));
    outputRow->addWidget(outputState);
    outputRow->addStretch(1);
    auto* outputSwitch = new ToggleSwitch(QStringLiteral("outputSwitch"), outputCard);
    outputRow->addWidget(outputSwitch);
    auto* outputSection = new ExpandableSection(outputCard, state->lastEnable == 0, face);
    outputSection->setObjectName(QStringLiteral("outputSection"));
    outputSection->setCloseDuration(kCloseMs);
    col->addWidget(outputSection);

    // The limits.
    auto* limits = new QWidget(face);
    limits->setObjectName(QStringLiteral("limits"));
    auto* limitRow = new QHBoxLayout(limits);
    limitRow->setContentsMargins(0, 0, 0, 0);
    limitRow->setSpacing(kLimitGap);
    struct LimitButton {
        THLimit limit;
        ItemDialogButton* button;
        QLabel* text;
    };
    std::vector<LimitButton> buttons;
    // A control with both limits gets two buttons, any other a single one that works on the
    // maximum.
    const std::vector<THLimit> kinds =
        control->isBoth ? std::vector{THLimit::Lower, THLimit::Upper} : std::vector{THLimit::Only};
    for (THLimit limit : kinds) {
        // The limits are read when the button is pressed, not when it is built, so the picker's
        // range follows the current values.
        auto open = [weak, owner, limit, humidity] {
            const auto c = weak.lock();
            if (!c) return;
            const THPickerRange r = thPickerRange(limit, humidity, c->minValue, c->maxValue);
            const double value = limit == THLimit::Lower ? c->minValue : c->maxValue;
            // Sends only the limit that was picked; the other field stays unset in the change.
            openDialog<THPickerDialog>(owner, humidity, value, r.lowest, r.highest, [weak, limit](double v) {
                if (limit == THLimit::Lower)
                    sendTHControl(weak, {.minValue = v});
                else
                    sendTHControl(weak, {.maxValue = v});
            });
        };
        // Two lines, when a half of the row is too narrow for one.
        auto* text = page::plainLabel(QString(), limits, {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        text->setObjectName(QStringLiteral("limitText"));
        // Room for two lines from the start, so that the row does not change height when a text
        // wraps.
        text->setMinimumHeight(2 * text->fontMetrics().lineSpacing());
        auto* b = new ItemDialogButton({.content = text, .onPressed = open}, limits);
        b->setObjectName(limit == THLimit::Lower   ? QStringLiteral("lowerLimit")
                         : limit == THLimit::Upper ? QStringLiteral("upperLimit")
                                                   : QStringLiteral("onlyLimit"));
        limitRow->addWidget(b, 1);
        buttons.push_back({limit, b, text});
    }
    col->addWidget(limits);

    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = control, .face = face});
    if (!dialog) {
        delete face;  // the cards with it: their sections hold them
        return nullptr;
    }

    // Copies the pointers, the button list and the shared state, since the lambda is itself copied
    // into the callbacks below. It reads the control for everything but the tolerance, which comes
    // from the state so that a drag is not undone.
    auto redraw = [=] {
        const auto c = weak.lock();
        if (!c) return;
        view->refresh();
        autoState->setText(say(c->isEnable == 1 ? texts::thAutoActive : texts::thAutoInactive));
        autoSwitch->setChecked(c->isEnable == 1);
        outputState->setText(say(c->st == 1 ? texts::thOutputOn : texts::thOutputOff));
        outputSwitch->setChecked(c->st == 1);
        // Only the slider is held to its range; the stored tolerance is not changed. A temperature
        // tolerance of 0 puts the slider at 0.2 while the text shows 0.00.
        slider->setValue(qBound(range.lowest, state->tolerance, range.highest));
        // Half of a tenth needs two decimals: 1.3 gives 0.65.
        half->setText(QString::number(state->tolerance / 2, 'f', 2));
        for (const LimitButton& b : buttons)
            b.text->setText(thLimitShown(
                thLimitLabel(b.limit, humidity, b.limit == THLimit::Lower ? c->minValue : c->maxValue),
                b.text->layoutDirection() == Qt::RightToLeft));
    };
    // Uses clicked, which Qt emits for the user's action but not for setChecked(), so the redraw
    // does not send a command again.
    QObject::connect(autoSwitch, &QAbstractButton::clicked, dialog, [weak, redraw](bool on) {
        sendTHControl(weak, {.isEnable = on ? 1 : 0});
        redraw();  // the switch shows the reported state
    });
    // Works like the automatic switch: the request goes out, then the redraw puts the switch back
    // to the control's st.
    QObject::connect(outputSwitch, &QAbstractButton::clicked, dialog, [weak, redraw](bool on) {
        sendTHControl(weak, {.st = on ? 1 : 0});
        redraw();
    });
    // While the slider moves, only the shown value changes; nothing is sent until it is released.
    QObject::connect(slider, &StepSlider::valueChanged, dialog, [state, redraw](double v) {
        state->tolerance = thControlTenth(v);
        redraw();
    });
    // Stores the final value before sending, so that the text, the slider and the command agree on
    // the same rounded number.
    QObject::connect(slider, &StepSlider::released, dialog, [weak, state, redraw](double v) {
        state->tolerance = thControlTenth(v);
        redraw();
        sendTHControl(weak, {.tolerance = state->tolerance});
    });
    // The first fill: the state texts, the tolerance and the limit labels were created empty.
    redraw();
    dialog->watch(*control, [weak, state, redraw, toleranceSection, outputSection] {
        const auto c = weak.lock();
        if (!c) return;
        // The control's own tolerance replaces the local one, including a value just dragged.
        state->tolerance = c->tolerance;
        // The sections are moved only when isEnable has changed, so other updates leave them as
        // they are.
        if (c->isEnable != state->lastEnable) {
            state->lastEnable = c->isEnable;
            toleranceSection->setExpanded(c->isEnable == 1);
            outputSection->setExpanded(c->isEnable == 0);
        }
        redraw();
    });
    return dialog;
}

}  // namespace mahal
