/*
 * Builds the fan-coil dialog: small drawing helpers and custom widgets first, then one function
 * that assembles the face and the status rows and wires them. Controls send commands to the unit
 * through sendFanCoil and do not write to it. Reports come back through the dialog's watch, which
 * runs copy and then redraw. Slider positions live in a shared Copies struct between the two, so a
 * drag can move ahead of the unit's reported values until the next report replaces them.
 */
#include "ui/items/climate/fan_coil_common/fan_coil_common_dialog.h"

#include "core/l10n/texts_fancoils.h"
#include "core/log/categories.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/climate/climate_marks.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/widgets/seven_segment.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

// The set-point slider's range in degrees. The end labels beside the slider spell out 16 and 32 as
// text, so a change here must be made there too.
constexpr int kBandLow = 16, kBandHigh = 32;
constexpr int kRowPicture = 30;
constexpr int kOnOffWidth = 70;
constexpr int kReadoutPx = 24;
constexpr int kCardMinWidth = 240;
// The status rows: 10 under the mode, 15 above the set point and the speed
// (the valve entry keeps its own 10 above it).
constexpr int kGapAfterMode = 10, kGapBetweenRows = 15;

// The one way out for this dialog's commands. A change names just the fields the user touched, and
// if the unit has gone in the meantime nothing is sent.
void sendFanCoil(const std::weak_ptr<FanCoilCommonInterface>& weak, const FanCoilCommonInterface::Change& change) {
    if (auto u = weak.lock())
        sendToEach(lcUiItemsClimateFanCoilCommon, std::vector{u},
                   [&change](FanCoilCommonInterface& x) { x.sendUpdateCommand(change); });
}

// A toggle with rounded corners, checked while the unit is in its state.
QPushButton* fanCoilToggle(const QString& text, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A checkable button flips its own check on a click, before the unit has answered; redraw
    // later sets the check from the reported state.
    b->setCheckable(true);
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:6px 12px;color:%2;"
                                    "background:transparent;}"
                                    "QPushButton:checked{background:%3;color:%4;border-color:%3;}")
                         .arg(ThemeManager::css(t.fieldBorder), ThemeManager::css(t.textColor),
                              ThemeManager::css(t.accent), ThemeManager::css(t.primaryText)));
    return b;
}

// The sun or snowflake drawn on a mode toggle. On the selected (accent)
// toggle the blue snowflake is drawn in the toggle's text colour.
QIcon modeIcon(bool cooling, int side) {
    const ThemeManager& t = DialogOverlay::theme();
    auto mark = [&](const QColor& colour) {
        // The pixmap must be cleared before painting, as a new QPixmap holds undefined pixels and
        // the mark covers only part of it.
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        if (cooling)
            drawSnowflakeMark(p, QRectF(0, 0, side, side), colour);
        else
            drawSunMark(p, QRectF(0, 0, side, side), colour);
        return pm;
    };
    QIcon icon(mark(cooling ? t.climateCooling : t.climateHeating));
    // The On pixmap is the one Qt picks while the button is checked. The sun gets no such pixmap,
    // so it keeps its heating colour in both states.
    if (cooling) icon.addPixmap(mark(t.primaryText), QIcon::Normal, QIcon::On);
    return icon;
}

QLabel* rowPicture(ImagesList image, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(imagePixmap(image, QSize(kRowPicture, kRowPicture)));
    l->setFixedWidth(kRowPicture);
    return l;
}

// The room temperature card under the view.
class FanCoilEnvCard : public QWidget {
public:
    FanCoilEnvCard(std::weak_ptr<FanCoilCommonInterface> unit, QWidget* parent = nullptr)
        : QWidget(parent), unit_(std::move(unit)) {
        setObjectName(QStringLiteral("envCard"));
        // With 24 pixel digits the card is 72 pixels high, which leaves room for two lines when
        // the label has to go above the value.
        setMinimumSize(kCardMinWidth, kReadoutPx * 3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {kCardMinWidth + 80, kReadoutPx * 3}; }
    QString valueText() const {
        const auto u = unit_.lock();
        // One decimal at all times, so 24 reads "24.0". Once the unit is gone the number is empty
        // and the card draws the unit sign alone.
        return u ? QString::number(u->env, 'f', 1) : QString();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeManager& t = DialogOverlay::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.flowMenuColor);
        p.drawRoundedRect(rect(), m.gap, m.gap);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect inner = rect().adjusted(m.gap * 2, 0, -m.gap * 2, 0);
        // The value at one end, left to right; the label in what is left.
        const QFont digits = sevenSegmentFont(kReadoutPx);
        QFont unitFont = font();
        unitFont.setPixelSize(kReadoutPx);
        const QString number = valueText(), unit = QStringLiteral("°C");
        // The full width of the value: digits, a gap of 6 and the unit sign, each measured in its
        // own font. The drawing below uses the same 6, and the two must stay equal or the value no
        // longer ends at the edge.
        const int w = QFontMetrics(digits).horizontalAdvance(number) + 6 + QFontMetrics(unitFont).horizontalAdvance(unit);
        const QString label = say(texts::fanCoilEnvironment);
        p.setPen(t.textColor);
        // Too narrow for both on one line: the label over the value.
        const bool stacked = QFontMetrics(font()).horizontalAdvance(label) + w + m.gap * 2 > inner.width();
        const QRect labelBox = stacked ? QRect(inner.left(), 0, inner.width(), height() / 2) : inner;
        // The label is shrunk to the width it has left. The floor of 10 keeps that width positive
        // on a card narrower than its value.
        p.setFont(fittedFont(font(), label, qMax(10, stacked ? inner.width() : inner.width() - w - m.gap * 2)));
        // The label at the start edge, the value at the end edge.
        p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), label);
        const int x = rtl ? inner.left() : inner.right() - w;
        // Text drawn at a point sits on its baseline, so half the height of a capital is added to
        // centre the digits on the middle line. At a height of 72 that line is at 36, or at 54 in
        // the lower half when stacked.
        const int middle = stacked ? height() * 3 / 4 : height() / 2;
        const int baseline = middle + QFontMetrics(digits).capHeight() / 2;
        p.setLayoutDirection(Qt::LeftToRight);  // "24.5 °C" in every language
        p.setFont(digits);
        p.drawText(QPoint(x, baseline), number);
        p.setFont(unitFont);
        p.drawText(QPoint(x + QFontMetrics(digits).horizontalAdvance(number) + 6, baseline), unit);
    }

private:
    std::weak_ptr<FanCoilCommonInterface> unit_;
};

// The speed slider: a white active track from the start to the thumb.
class FanCoilSpeedSlider : public LineSlider {
public:
    // A maximum of at least 1 keeps the range from being empty when a unit gives 0.
    FanCoilSpeedSlider(int maximum, QWidget* parent) : LineSlider(0, qMax(1, maximum), 0, true, parent) {
        setObjectName(QStringLiteral("speedSlider"));
        setMinimumSize(80, 32);
    }
    // Moves the bound alone, without a repaint or a new value, so redraw calls setValue straight
    // after it.
    void setMaximum(int maximum) { max_ = qMax(1, maximum); }
    QSize sizeHint() const override { return {200, 40}; }

protected:
    // The inset of 14 leaves room for the thumb's radius of 12 at both ends. In a slider 200 wide
    // the track runs from 14 to 186.
    double trackLeft() const override { return 14; }
    double trackRight() const override { return width() - 14; }
    void paintEvent(QPaintEvent*) override {
        const ThemeManager& t = DialogOverlay::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double y = height() / 2.0;
        p.setPen(Qt::NoPen);
        QColor rest = t.progressTrack;
        if (!isEnabled()) rest.setAlpha(rest.alpha() / 2);
        p.setBrush(rest);
        p.drawRoundedRect(QRectF(trackLeft(), y - 3, trackRight() - trackLeft(), 6), 3, 3);
        QColor active = t.thumbFace;
        if (!isEnabled()) active.setAlpha(110);
        p.setBrush(active);
        // The active part and the thumb share this x, so the white track ends under the thumb's
        // centre at whatever value is set.
        const double x = xFor(value());
        p.drawRoundedRect(QRectF(trackLeft(), y - 3, x - trackLeft(), 6), 3, 3);
        p.drawEllipse(QPointF(x, y), 12, 12);
    }
};

// The value over a slider's thumb while it is dragged, drawn over the
// dialog so that it is not cut by the slider's row.
class FanCoilBubble : public QLabel {
public:
    FanCoilBubble(LineSlider* slider, QWidget* over, std::function<QString(double)> text) : QLabel(over) {
        const ThemeManager& t = DialogOverlay::theme();
        setObjectName(slider->objectName() + QStringLiteral("Bubble"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // The bubble lies over the dialog close to the pointer, so it lets mouse events through
        // and does not disturb the drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:%3px;padding:2px %4px;}")
                          .arg(ThemeManager::css(t.textColor), ThemeManager::css(t.dialogBackground))
                          .arg(m.barRadius)
                          .arg(m.gap / 2));
        hide();
        connect(slider, &LineSlider::moved, this, [this, slider, over, text = std::move(text)](double v) {
            setText(text(v));
            // The size has to follow the new text before the move below, which uses the width and
            // height to centre the bubble over the thumb.
            adjustSize();
            // The top of the thumb in the dialog's coordinates. In a slider 40 high it is at 20 -
            // 12 = 8, and the bubble's lower edge goes 2 pixels above that.
            const QPoint thumb = slider->mapTo(over, QPoint(int(slider->xFor(v)), slider->height() / 2 - kThumb));
            move(thumb.x() - width() / 2, thumb.y() - height() - 2);
            show();
            raise();
        });
        connect(slider, &LineSlider::released, this, &QWidget::hide);
    }

private:
    static constexpr int kThumb = 12;
};

}  // namespace

// A set point sent as a band reads back unchanged: 21 goes out as 21 to 22, and (21 + 22) / 2
// gives 21 again.
int fanCoilSetPoint(std::int64_t minTemp, std::int64_t maxTemp) { return static_cast<int>((minTemp + maxTemp) / 2); }

ItemDialog* openFanCoilCommonDialog(ShellContext& ctx, QWidget* owner,
                                    const std::shared_ptr<FanCoilCommonInterface>& unit) {
    if (!unit) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    // The handlers below hold the unit weakly and lock it when they run, so they do nothing once
    // it is gone.
    std::weak_ptr<FanCoilCommonInterface> weak = unit;

    // The face: the view (taps do nothing) over the room temperature.
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("fanCoilFace"));
    auto* faceColumn = new QVBoxLayout(face);
    faceColumn->setContentsMargins(0, 0, 0, 0);
    faceColumn->setSpacing(m.gap);
    auto* view = new FanCoilCommonView(unit, face);
    view->setMinimumSize(120, 120);
    auto* env = new FanCoilEnvCard(weak, face);
    faceColumn->addWidget(view, 1);
    faceColumn->addWidget(env);

    // Mode.
    auto* modes = new QWidget;
    modes->setObjectName(QStringLiteral("fanCoilModes"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(m.gap);
    // The two mode buttons are not an exclusive group. redraw compares both with the reported
    // mode, so a mode that is neither heating nor cooling leaves both unchecked.
    QPushButton* sun = fanCoilToggle(QString(), QStringLiteral("modeHeating"), modes);
    QPushButton* snow = fanCoilToggle(QString(), QStringLiteral("modeCooling"), modes);
    sun->setIcon(modeIcon(false, 28));
    snow->setIcon(modeIcon(true, 28));
    sun->setIconSize(QSize(28, 28));
    snow->setIconSize(QSize(28, 28));
    modeRow->addStretch(1);
    modeRow->addWidget(sun);
    modeRow->addWidget(snow);
    modeRow->addStretch(1);
    QObject::connect(sun, &QPushButton::clicked, sun, [weak] { sendFanCoil(weak, {.mode = FanCoilCommonInterface::kHeating}); });
    QObject::connect(snow, &QPushButton::clicked, snow, [weak] { sendFanCoil(weak, {.mode = FanCoilCommonInterface::kCooling}); });

    // On and off.
    auto* power = new QWidget;
    power->setObjectName(QStringLiteral("fanCoilPower"));
    auto* powerRow = new QHBoxLayout(power);
    powerRow->setContentsMargins(0, kGapAfterMode, 0, 0);
    powerRow->setSpacing(m.gap);
    QPushButton* off = fanCoilToggle(say(texts::fanCoilOff), QStringLiteral("powerOff"), power);
    QPushButton* on = fanCoilToggle(say(texts::fanCoilOn), QStringLiteral("powerOn"), power);
    off->setFixedWidth(kOnOffWidth);
    on->setFixedWidth(kOnOffWidth);
    powerRow->addStretch(1);
    powerRow->addWidget(off);
    powerRow->addWidget(on);
    powerRow->addStretch(1);
    QObject::connect(off, &QPushButton::clicked, off, [weak] { sendFanCoil(weak, {.st = 0}); });
    QObject::connect(on, &QPushButton::clicked, on, [weak] { sendFanCoil(weak, {.st = 1}); });

    // The dialog's copies of the band, the set point and the speed.
    struct Copies {
        std::int64_t minTemp = 0, maxTemp = 0;
        int setPoint = 0, speed = 0;
    };
    // Shared, because copy, redraw and the slider handlers outlive this function and must all see
    // the same values.
    auto copies = std::make_shared<Copies>();

    // Set point, always left to right.
    auto* tempRow = new QWidget;
    tempRow->setObjectName(QStringLiteral("fanCoilTemperature"));
    tempRow->setLayoutDirection(Qt::LeftToRight);
    auto* tempLine = new QHBoxLayout(tempRow);
    tempLine->setContentsMargins(0, kGapBetweenRows, 0, 0);
    tempLine->setSpacing(m.gap / 2);
    // The starting value is a placeholder; the first redraw at the end of the function sets the
    // real one.
    auto* setPoint = new GradientSlider(kBandLow, kBandHigh, kBandLow, t, tempRow);
    setPoint->setObjectName(QStringLiteral("setPointSlider"));
    tempLine->addWidget(rowPicture(ImagesList::Temperature, tempRow));
    tempLine->addWidget(page::plainLabel(QStringLiteral("16°C"), tempRow, {.color = t.textColor}));
    tempLine->addWidget(setPoint, 1);
    tempLine->addWidget(page::plainLabel(QStringLiteral("32°C"), tempRow, {.color = t.textColor}));

    // Speed.
    auto* speedRow = new QWidget;
    speedRow->setObjectName(QStringLiteral("fanCoilSpeed"));
    speedRow->setLayoutDirection(Qt::LeftToRight);
    auto* speedLine = new QHBoxLayout(speedRow);
    speedLine->setContentsMargins(0, kGapBetweenRows, 0, 0);
    speedLine->setSpacing(m.gap / 2);
    auto* autoBox = new QCheckBox(speedRow);
    autoBox->setObjectName(QStringLiteral("autoSpeed"));
    auto* speed = new FanCoilSpeedSlider(static_cast<int>(unit->maxSpeed), speedRow);
    auto* speedValue = page::plainLabel(QString(), speedRow, {.color = t.textColor});
    speedValue->setObjectName(QStringLiteral("speedValue"));
    speedLine->addWidget(rowPicture(ImagesList::Fan, speedRow));
    speedLine->addWidget(autoBox);
    speedLine->addWidget(page::plainLabel(say(texts::fanCoilAuto), speedRow, {.color = t.textColor}));
    speedLine->addWidget(speed, 1);
    speedLine->addWidget(speedValue);
    // clicked comes from the user alone, while toggled would also fire when redraw calls
    // setChecked, and each such report would send a command back. The mode and power buttons rely
    // on the same difference.
    QObject::connect(autoBox, &QCheckBox::clicked, autoBox,
                     [weak](bool checked) { sendFanCoil(weak, {.autoMode = checked ? 1 : 0}); });

    std::vector<QWidget*> rows{modes, power, tempRow, speedRow};
    // Stays null for a unit without a valve, and redraw tests it before touching the label.
    ItemDialogButton* valve = nullptr;
    if (unit->hasValve()) {
        auto* valveText = new QLabel;
        valveText->setObjectName(QStringLiteral("valveText"));
        valveText->setTextFormat(Qt::RichText);
        // The entry opens a picker over the dialog's owner, and the choice is sent like the other
        // changes. Its label waits for the unit's report.
        valve = new ItemDialogButton({.content = valveText, .onPressed = [weak, owner] {
                                          struct Choice {
                                              std::int64_t value;
                                              QString name;
                                          };
                                          std::vector<Choice> choices{
                                              {FanCoilCommonInterface::kValveCooling, say(texts::fanCoilValveCooling)},
                                              {FanCoilCommonInterface::kValveHeating, say(texts::fanCoilValveHeating)},
                                              {FanCoilCommonInterface::kValveBoth, say(texts::fanCoilValveBoth)}};
                                          openDialog<PickerDialog<Choice>>(
                                              owner, say(texts::fanCoilValvePicker), choices,
                                              [](const Choice& c) { return c.name; },
                                              [weak](const Choice& c) { sendFanCoil(weak, {.valveMode = c.value}); });
                                      }});
        valve->setObjectName(QStringLiteral("valveEntry"));
        rows.push_back(valve);
    }

    auto* page = new ItemDialogPage(say(texts::fanCoilStatus), rows);
    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = unit, .face = face, .pages = {page}});
    // The face and the page were made without a parent. If no dialog took them they are deleted
    // here, before handlers are connected to a dialog that does not exist.
    if (!dialog) {
        delete face;
        delete page;
        return nullptr;
    }

    // Brings the widgets in line with the unit and the copies. The two sliders take their values
    // from the copies, the rest is read from the unit, so a redraw in the middle of a drag does
    // not throw the thumb back.
    auto redraw = [=] {
        const auto u = weak.lock();
        if (!u) return;
        view->refresh();
        env->update();
        sun->setChecked(u->mode == FanCoilCommonInterface::kHeating);
        snow->setChecked(u->mode == FanCoilCommonInterface::kCooling);
        off->setChecked(u->st == 0);
        on->setChecked(u->st == 1);
        // The middle of a band may lie outside the slider's range: 35 is shown as 32 and 12 as 16.
        // The copy itself is left as it is.
        setPoint->setValue(qBound(kBandLow, copies->setPoint, kBandHigh));
        autoBox->setChecked(u->autoMode == 1);
        // The maximum can change between reports, so it is set before the value is placed on the
        // track.
        speed->setMaximum(static_cast<int>(u->maxSpeed));
        speed->setEnabled(u->autoMode != 1);
        // Held between 0 and the same floor of 1 that setMaximum uses: with a maximum of 3 a copy
        // of 5 is shown as 3, and with a maximum of 0 the upper limit is 1.
        speed->setValue(qBound<double>(0, copies->speed, qMax<std::int64_t>(1, u->maxSpeed)));
        // This is the reported speed, not the dragged one, so during a drag the label stays put
        // and the bubble shows the new value.
        speedValue->setText(u->speed == 0 ? say(texts::fanCoilMinimumSpeed) : QString::number(u->speed));
        if (valve) {
            // A valve mode other than 0, 1 or 2 leaves the bold part empty, and the label stands
            // alone.
            const Tr* operation = u->valveMode == 0   ? &texts::fanCoilValveCooling
                                  : u->valveMode == 1 ? &texts::fanCoilValveHeating
                                  : u->valveMode == 2 ? &texts::fanCoilValveBoth
                                                      : nullptr;
            // The label is rich text, so the translated words are escaped before they go between
            // the bold tags.
            const QString bold = operation ? say(*operation).toHtmlEscaped() : QString();
            valve->findChild<QLabel*>(QStringLiteral("valveText"))
                ->setText(say(texts::fanCoilValveLabel).toHtmlEscaped() + QStringLiteral("<b>") + bold +
                          QStringLiteral("</b>"));
        }
    };
    // Takes the unit's values over the copies. It runs on reports and once at the start, not on
    // slider moves, which would otherwise lose the dragged position.
    auto copy = [weak, copies] {
        const auto u = weak.lock();
        if (!u) return;
        copies->minTemp = u->minTemp;
        copies->maxTemp = u->maxTemp;
        copies->setPoint = fanCoilSetPoint(u->minTemp, u->maxTemp);
        copies->speed = static_cast<int>(u->speed);
    };
    QObject::connect(setPoint, &LineSlider::moved, dialog, [copies, redraw](double v) {
        // The copy is updated first, because redraw puts the slider back to whatever the copy
        // holds.
        copies->setPoint = static_cast<int>(v);
        redraw();
    });
    QObject::connect(setPoint, &LineSlider::released, dialog, [weak](double v) {
        const auto t = static_cast<std::int64_t>(std::lround(v));
        // The release value becomes the lower end and the upper end is one degree above it.
        // Releasing at 32 sends 32 to 33, past the slider's own end.
        sendFanCoil(weak, {.minTemp = t, .maxTemp = t + 1});
    });
    // The speed is kept so that a redraw set off by the other slider does not undo it. No redraw
    // is needed here, as the speed label follows reports.
    QObject::connect(speed, &LineSlider::moved, dialog, [copies](double v) { copies->speed = static_cast<int>(v); });
    QObject::connect(speed, &LineSlider::released, dialog,
                     [weak](double v) { sendFanCoil(weak, {.speed = static_cast<std::int64_t>(std::lround(v))}); });
    // The bubbles have the dialog as their parent, which places them over the rows and deletes
    // them with it.
    new FanCoilBubble(setPoint, dialog, [](double v) { return QString::number(static_cast<int>(v)) + QStringLiteral("°C"); });
    new FanCoilBubble(speed, dialog, [](double v) { return QString::number(static_cast<int>(v)); });
    // copy has to come first here and in the watch below, since redraw reads what it stores;
    // before the first copy the set point and speed are 0.
    copy();
    redraw();
    dialog->watch(*unit, [copy, redraw] {
        copy();
        redraw();
    });
    return dialog;
}

}  // namespace mahal
