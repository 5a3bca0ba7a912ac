/*
 * Shows one thermostat full screen: its readings, its logged chart and, for an admin or employee
 * of the building, a panel of calibration sliders that slides open. The dialog holds the
 * thermostat weakly and registers redraw as its listener; redraw copies the model's state into the
 * title, warning sign, cards, readings and chart. Dragging a slider writes the offset into the
 * model and redraws, and letting go also sends it. Choosing another thermostat swaps the pointer,
 * gives the chart new records and goes through the same redraw. Sizes follow the window through
 * applySizes.
 */
#include "ui/items/climate/thermostat/thermostat_dialog.h"

#include "core/l10n/texts_thermostat.h"
#include "core/l10n/localization.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/images/images_list.h"
#include "ui/items/climate/thermostat/thermostat_chart.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/line_slider.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::fa;
using l10n_short::say;
using theme_metrics::m;

constexpr int kCalibrationMaxWidth = 500;
constexpr int kCalibrationOpenMs = 500, kCalibrationCloseMs = 300;
// The reach to each side of zero: the temperature slider runs from -5 to 5, the humidity slider
// from -20 to 20.
constexpr int kTempCalRange = 5, kHumCalRange = 20;
constexpr int kUnitPx = 35, kValuePx = 70;
constexpr int kWarningSide = 26;

// The calibration slider: a thin track, a round thumb, and while the
// finger is on it a bubble over the thumb with the value and its unit.
class CalibrationSlider : public LineSlider {
public:
    CalibrationSlider(int range, QString unit, QWidget* parent)
        : LineSlider(-range, range, 0, true, parent), unit_(std::move(unit)) {
        // The height is just enough for the bubble: at 58 the track lies at 42 and the thumb's top
        // at 32, two pixels under the bubble's tip at 30. A lower widget would make them overlap.
        setMinimumSize(120, 58);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {260, 58}; }
    // Rounded in the same way as the numbers the card passes on, so the bubble shows what will be
    // sent.
    QString bubble() const { return QString::number(std::lround(value())) + unit_; }

protected:
    // The inset is larger than the thumb's radius of 10, so the thumb is not cut off at either
    // end.
    double trackLeft() const override { return 14; }
    double trackRight() const override { return width() - 14; }
    void mousePressEvent(QMouseEvent* e) override {
        LineSlider::mousePressEvent(e);
        // Painted again even if the press left the value as it was, because the bubble depends on
        // the dragging state and not on the value. The release does the same to take the bubble
        // away.
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        LineSlider::mouseReleaseEvent(e);
        update();
    }
    void paintEvent(QPaintEvent*) override {
        const ThemeManager& t = DialogOverlay::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double y = height() - 16.0;
        p.setPen(QPen(t.progressTrack, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(trackLeft(), y), QPointF(trackRight(), y));
        const double x = xFor(value());
        p.setPen(QPen(t.accent, 4, Qt::SolidLine, Qt::RoundCap));
        // The coloured part starts at zero in the middle rather than at the left end, so it shows
        // the direction and size of the offset.
        p.drawLine(QPointF(xFor(0), y), QPointF(x, y));
        p.setPen(Qt::NoPen);
        p.setBrush(t.accent);
        p.drawEllipse(QPointF(x, y), 10, 10);
        if (!dragging()) return;
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        const QString text = bubble();
        const int w = QFontMetrics(f).horizontalAdvance(text) + 16;
        QRectF box(x - w / 2.0, 0, w, 24);
        // The box is pushed back inside the widget while its tip stays over the thumb: with the
        // thumb at 14 and a box 40 wide, the left edge would be -6 and becomes 0.
        box.moveLeft(std::clamp(box.left(), 0.0, width() - box.width()));
        QPainterPath tip;
        tip.addRoundedRect(box, 8, 8);
        tip.moveTo(x - 5, box.bottom());
        tip.lineTo(x, box.bottom() + 6);
        tip.lineTo(x + 5, box.bottom());
        p.setBrush(t.accent);
        // Box and tip are merged into one outline before filling, so that they are painted as a
        // single shape.
        p.drawPath(tip.simplified());
        p.setPen(t.primaryText);
        p.drawText(box, Qt::AlignCenter, text);
    }

private:
    QString unit_;
};

QPixmap warningPixmap(const QColor& colour, int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    QPainterPath tri;
    tri.moveTo(s * 0.5, s * 0.08);
    tri.lineTo(s * 0.95, s * 0.90);
    tri.lineTo(s * 0.05, s * 0.90);
    tri.closeSubpath();
    p.setPen(QPen(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tri);
    p.setPen(QPen(colour, s * 0.10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.62));
    // A point drawn with a round-capped pen comes out as a disc as wide as the pen, which makes
    // the dot of the exclamation mark.
    p.drawPoint(QPointF(s * 0.5, s * 0.76));
    return pm;
}

std::vector<std::shared_ptr<Thermostat>> thermostatsOf(const Building* building) {
    std::vector<std::shared_ptr<Thermostat>> out;
    if (!building) return out;
    // Keeps the building's order and passes over items of other kinds; without a building the list
    // is empty. The returned pointers share ownership, so they keep the thermostats alive while
    // the list is held.
    for (const auto& i : building->items)
        if (auto t = std::dynamic_pointer_cast<Thermostat>(i)) out.push_back(t);
    return out;
}

// Decides whether the settings button, the panel and its animation are made at all. Without a
// building the answer is no.
bool thermostatCalibrates(const Building* building) {
    return building && (building->isAdmin || building->isEmployee());
}

}  // namespace

// ---- the calibration card ----

ThermostatCalibrationCard::ThermostatCalibrationCard(bool humidity, QWidget* parent)
    : QWidget(parent), humidity_(humidity) {
    const ThemeManager& t = DialogOverlay::theme();
    // The name has to be set before the style sheet, which is built from it. Selecting by name
    // keeps the background and the rounded corners off the labels inside.
    setObjectName(humidity ? QStringLiteral("humCalibration") : QStringLiteral("tempCalibration"));
    // A plain subclass of QWidget does not paint a style sheet's background without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                      .arg(objectName(), ThemeManager::css(t.flowMenuColor))
                      .arg(m.cardRadius));
    // Minus stays at the left and plus at the right in every language, as the slider itself runs.
    setLayoutDirection(Qt::LeftToRight);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    col->setSpacing(m.tight);
    auto* head = new QHBoxLayout;
    value_ = page::plainLabel(QString(), this, {.bold = true, .color = t.textColor});
    value_->setObjectName(QStringLiteral("offset"));
    auto* heading = page::plainLabel(fa(humidity ? texts::thermostatHumCalibration : texts::thermostatTempCalibration),
                                     this, {.color = t.textColor});
    head->addWidget(value_);
    head->addStretch(1);
    head->addWidget(heading);
    col->addLayout(head);
    auto* row = new QHBoxLayout;
    const int range = humidity ? kHumCalRange : kTempCalRange;
    auto* low = page::plainLabel(QStringLiteral("-%1").arg(range), this, {.color = t.textColor});
    auto* high = page::plainLabel(QStringLiteral("+%1").arg(range), this, {.color = t.textColor});
    slider_ = new CalibrationSlider(range, fa(humidity ? texts::thermostatPercent : texts::thermostatDegree), this);
    slider_->setObjectName(QStringLiteral("calibrationSlider"));
    row->addWidget(low, 0, Qt::AlignBottom);
    row->addWidget(slider_, 1);
    row->addWidget(high, 0, Qt::AlignBottom);
    col->addLayout(row);
    // The slider's position is rounded to a whole offset, halves away from zero: 2.4 becomes 2 and
    // -2.5 becomes -3.
    connect(slider_, &LineSlider::moved, this, [this](double v) { Q_EMIT moved(int(std::lround(v))); });
    connect(slider_, &LineSlider::released, this, [this](double v) { Q_EMIT released(int(std::lround(v))); });
}

// This name hides QWidget::show for calls through this type, so the dialog shows and hides a card
// with setVisible.
void ThermostatCalibrationCard::show(double offset) {
    // The number left to right, so a minus stays before its digits beside
    // the Persian unit.
    value_->setText(leftToRight(ThermostatDialog::realText(offset)) +
                    fa(humidity_ ? texts::thermostatPercent : texts::thermostatDegree));
    slider_->setValue(offset);
}

// ---- the readings ----

ThermostatReadings::ThermostatReadings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("thermostatReadings"));
}

// Takes the blocks over and asks for a repaint; all measuring is left to paintEvent, which knows
// the size. As in the calibration card, the name hides QWidget::show.
void ThermostatReadings::show(std::vector<Block> blocks) {
    blocks_ = std::move(blocks);
    update();
}

void ThermostatReadings::paintEvent(QPaintEvent*) {
    // The number of blocks is a divisor below, so an empty list has to leave here.
    if (blocks_.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int h = height();
    // The picture takes the upper six tenths and the text the lower three, which leaves a tenth of
    // the height between them.
    const int pictureSide = h * 6 / 10;
    const int textHeight = h * 3 / 10;
    const int n = int(blocks_.size());
    // Equal gaps round and between the blocks; a block as wide as the band
    // allows, at most twice its height.
    const int blockWidth = std::min(h * 2, (width() - m.blockGap * (n + 1)) / n);
    // Worked out again from the width actually left over. Two blocks in a band 900 wide and 150
    // high, each at its full 300, leave 300 to share, so the gaps are 100 and the blocks start at
    // 100 and 500.
    const int gap = (width() - blockWidth * n) / (n + 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        const Block& b = blocks_[std::size_t(i)];
        // In a right-to-left layout the slots are counted from the other end, so the first block
        // stands at the right.
        const int slot = rtl ? n - 1 - i : i;
        const QRect block(gap + slot * (blockWidth + gap), 0, blockWidth, h);
        const QPixmap pm = imagePixmap(b.humidity ? ImagesList::Humidity : ImagesList::Temperature,
                                       QSize(pictureSide, pictureSide));
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(block.center().x() - s.width() / 2, (pictureSide - s.height()) / 2), pm);
        // The unit and the value in one line, scaled down together to fit.
        QFont unitFont = themeFont(Language::En);
        unitFont.setPixelSize(kUnitPx);
        QFont valueFont = unitFont;
        valueFont.setPixelSize(kValuePx);
        valueFont.setBold(true);
        const int spacing = 6;
        const int uw = QFontMetrics(unitFont).horizontalAdvance(b.unit);
        const int vw = QFontMetrics(valueFont).horizontalAdvance(b.value);
        const int full = uw + spacing + vw;
        // The strictest of three limits: no enlargement, the block's width and the text band's
        // height. If the value's font is 90 high at full size and the band 45, the scale is at
        // most 0.5, giving 35 pixels for the value and 17 for the unit.
        const double scale = std::min({1.0, double(blockWidth) / std::max(1, full),
                                       double(textHeight) / QFontMetrics(valueFont).height()});
        // The floor of 6 keeps a very small widget from asking for a pixel size of zero, which Qt
        // does not accept.
        unitFont.setPixelSize(std::max(6, int(kUnitPx * scale)));
        valueFont.setPixelSize(std::max(6, int(kValuePx * scale)));
        // Measured again at the final sizes, because whole pixel sizes and the floor make the
        // widths differ from the scaled ones, and the centring relies on them.
        const int uws = QFontMetrics(unitFont).horizontalAdvance(b.unit);
        const int vws = QFontMetrics(valueFont).horizontalAdvance(b.value);
        const int sp = int(spacing * scale);
        const int total = uws + sp + vws;
        const QRect textBox(block.left(), h - textHeight, block.width(), textHeight);
        // drawText takes a baseline, so half the height of a capital below the middle puts the
        // digits in the centre of the band. Unit and value share this baseline in spite of their
        // different sizes.
        const int baseline = textBox.center().y() + QFontMetrics(valueFont).capHeight() / 2;
        int x = textBox.center().x() - total / 2;
        p.setPen(b.colour);
        // Each text reads left to right ("C°" stays so); the unit comes
        // first from the start edge.
        p.setLayoutDirection(Qt::LeftToRight);
        const int unitX = rtl ? x + vws + sp : x;
        const int valueX = rtl ? x : x + uws + sp;
        p.setFont(unitFont);
        p.drawText(QPoint(unitX, baseline), b.unit);
        p.setFont(valueFont);
        p.drawText(QPoint(valueX, baseline), b.value);
    }
}

// ---- the dialog ----

int ThermostatDialog::readingsHeight(int windowHeight) { return std::max(int(std::lround(windowHeight * 0.2)), 150); }
// The floor takes over in windows lower than 875: a height of 900 gives 360, while 600 would give
// 240 and gets 350.
int ThermostatDialog::chartHeight(int windowHeight) { return std::max(int(std::lround(windowHeight * 0.4)), 350); }

// A whole number keeps one decimal, so 21 reads "21.0"; others are written with up to 15
// significant digits and no trailing zeros, which turns 21.349999999999998 into "21.35". Infinity
// equals its own whole part, so it is kept out of the first case by the test for finite values.
QString ThermostatDialog::realText(double value) {
    if (std::isfinite(value) && value == std::trunc(value)) return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

// Builds the bar and the column, then registers for reports and draws the state once. The
// calibration parts stay null for users who may not calibrate, so the other methods test for them.
// redraw has to come last, as it uses the warning sign, the readings and the chart without a test.
ThermostatDialog::ThermostatDialog(std::shared_ptr<Thermostat> thermostat)
    : BaseDialogStructure({.title = thermostat ? thermostat->name() : QString(), .fullScreen = true}),
      thermostat_(thermostat) {
    setObjectName(QStringLiteral("thermostatDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    const Building* building = thermostat ? thermostat->getBuilding() : nullptr;
    const bool calibrates = thermostatCalibrates(building);

    // The bar: settings, the warning sign, the choice of thermostat.
    if (calibrates) {
        settings_ = page::barButton(lineIcon(LineIcon::settings, t.textColor, m.menuIcon),
                                    say(texts::thermostatCalibrationTip), QStringLiteral("calibrationButton"), this);
        leftBar()->addWidget(settings_);
        connect(settings_, &QPushButton::clicked, this, &ThermostatDialog::toggleCalibration);
    }
    // Made for every thermostat, valid or not; redraw decides whether it shows.
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("invalidSign"));
    warning_->setPixmap(warningPixmap(t.errorColor, kWarningSide));
    warning_->setToolTip(say(texts::thermostatInvalidTip));
    leftBar()->addWidget(warning_);
    // With a single thermostat there is nothing to choose, so the button is not made.
    if (thermostatsOf(building).size() > 1) {
        choose_ = page::barButton(lineIcon(LineIcon::chevronDown, t.textColor, m.menuIcon),
                                  say(texts::thermostatChooseTip), QStringLiteral("chooseThermostat"), this);
        leftBar()->addWidget(choose_);
        connect(choose_, &QPushButton::clicked, this, &ThermostatDialog::openPicker);
    }

    // The content: one scrolling column, centred.
    auto* outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("thermostatScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the view, so with the horizontal bar off the column scrolls up
    // and down only.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("thermostatBody"));
    body->setStyleSheet(QStringLiteral("#thermostatBody{background:%1;}").arg(ThemeManager::css(t.dialogBackground)));
    scroll_->setWidget(body);
    outer->addWidget(scroll_);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, m.gap, 0, m.gap);
    col->setSpacing(m.blockGap);

    if (calibrates) {
        calibrationPanel_ = new QWidget(body);
        calibrationPanel_->setObjectName(QStringLiteral("calibrationPanel"));
        calibrationPanel_->setMaximumWidth(kCalibrationMaxWidth);
        calibrationPanel_->setLayoutDirection(Qt::LeftToRight);
        auto* row = new QHBoxLayout(calibrationPanel_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(m.gap);
        tempCard_ = new ThermostatCalibrationCard(false, calibrationPanel_);
        humCard_ = new ThermostatCalibrationCard(true, calibrationPanel_);
        row->addWidget(tempCard_, 1);
        row->addWidget(humCard_, 1);
        col->addWidget(calibrationPanel_, 0, Qt::AlignHCenter);
        // While the thumb moves, the offset goes into the model and the dialog is drawn again, so
        // the card's number follows the finger; nothing is sent until the release.
        auto moved = [this](bool humidity, int v) {
            if (auto th = thermostat_.lock()) {
                (humidity ? th->humCal : th->tempCal) = v;
                redraw();
            }
        };
        auto released = [this](bool humidity, int v) {
            auto th = thermostat_.lock();
            if (!th) return;
            (humidity ? th->humCal : th->tempCal) = v;
            try {
                // Only the quantity whose slider was let go is sent; the other is passed as
                // absent, not as its present value.
                if (humidity) th->sendCalibration(std::nullopt, double(v));
                else th->sendCalibration(double(v), std::nullopt);
            } catch (const std::exception& e) {
                // A failure to send is logged here, because an exception must not travel out
                // through Qt's signal handling. The new offset stays in the model and on the card.
                qCWarning(lcUiItemsClimateThermostat) << "thermostat" << th->id << ":" << e.what();
            }
            redraw();
        };
        connect(tempCard_, &ThermostatCalibrationCard::moved, this, [moved](int v) { moved(false, v); });
        connect(humCard_, &ThermostatCalibrationCard::moved, this, [moved](int v) { moved(true, v); });
        connect(tempCard_, &ThermostatCalibrationCard::released, this, [released](int v) { released(false, v); });
        connect(humCard_, &ThermostatCalibrationCard::released, this, [released](int v) { released(true, v); });

        animation_ = new QVariantAnimation(this);
        animation_->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setOpening(v.toDouble()); });
        // The panel starts closed and hidden; the redraw at the end of the constructor leaves it
        // so, since it measures the panel only when the opening is above zero.
        setOpening(0.0);
    }

    readings_ = new ThermostatReadings(body);
    col->addWidget(readings_, 0, Qt::AlignHCenter);
    chart_ = new ChartView(thermostat_, thermostat ? thermostatChartRecords(thermostat->getLogs())
                                                   : std::vector<ItemLogRecord>{},
                           body);
    col->addWidget(chart_, 0, Qt::AlignHCenter);
    col->addStretch(1);

    // The listener is registered in the name of this dialog and brings every report to redraw,
    // which reads whichever thermostat is current at that time.
    if (thermostat) thermostat->addViewCallback(this, [this] { redraw(); });
    redraw();
}

ThermostatDialog::~ThermostatDialog() = default;

// A null thermostat leaves the present one in place. The pointer is changed first, because redraw
// reads it; the chart then gets the new records, which redraw by itself would not fetch.
void ThermostatDialog::showThermostat(const std::shared_ptr<Thermostat>& thermostat) {
    if (!thermostat) return;
    thermostat_ = thermostat;
    // The thermostat shown before keeps its listener; it finds the dialog
    // showing another one and redraws that.
    thermostat->addViewCallback(this, [this] { redraw(); });
    chart_->setThermostat(thermostat_, thermostatChartRecords(thermostat->getLogs()));
    redraw();
}

void ThermostatDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    const auto th = thermostat_.lock();
    // With the thermostat gone, the dialog keeps showing its last state.
    if (!th) return;
    titleLabel()->setText(th->name());
    warning_->setVisible(!th->valid);
    if (calibrationPanel_) {
        tempCard_->setVisible(th->hasTemp());
        humCard_->setVisible(th->hasHumidity());
        tempCard_->show(th->tempCal);
        humCard_->show(th->humCal);
        // A card that appears or goes can change the panel's natural height, so an open panel is
        // measured again. Using the present opening keeps a running animation at its place.
        if (opening_ > 0.0) setOpening(opening_);
    }
    // One colour serves both readings: if the thermostat is not valid, temperature and humidity
    // both turn to the error colour.
    const QColor colour = th->valid ? t.textColor : t.errorColor;
    std::vector<ThermostatReadings::Block> blocks;
    if (th->hasTemp()) blocks.push_back({false, QStringLiteral("C°"), realText(th->temp), colour});
    if (th->hasHumidity()) blocks.push_back({true, QStringLiteral("%"), realText(th->hum), colour});
    readings_->show(std::move(blocks));
    // This runs at each slider move too; the chart builds itself again only if the sensor's
    // quantities have changed.
    chart_->refresh();
}

// Takes a fraction from 0, closed, to 1, open, and keeps it for redraw and toggleCalibration. With
// a natural height of 80, an opening of 0.25 gives 20 pixels.
void ThermostatDialog::setOpening(double opening) {
    opening_ = opening;
    if (!calibrationPanel_) return;
    // Asked of the layout, whose answer comes from the cards and is not narrowed by the fixed
    // height set on the panel below.
    const int full = calibrationPanel_->layout()->sizeHint().height();
    calibrationPanel_->setFixedHeight(int(std::lround(full * opening)));
    // At zero the panel is hidden as well as flat, so the column does not keep its spacing for it.
    calibrationPanel_->setVisible(opening > 0.0);
}

void ThermostatDialog::toggleCalibration() {
    if (!animation_) return;
    // Only a fully open panel closes. A press while it is still moving, in either direction, sends
    // it to open: pressed at 0.4 it runs from 0.4 to 1.
    const bool close = opening_ >= 1.0;
    animation_->stop();
    // Starting from the present opening avoids a jump when a running animation is replaced. The
    // duration is the full one even for the rest of the way.
    animation_->setStartValue(opening_);
    animation_->setEndValue(close ? 0.0 : 1.0);
    animation_->setDuration(close ? kCalibrationCloseMs : kCalibrationOpenMs);
    animation_->start();
}

void ThermostatDialog::openPicker() {
    const auto th = thermostat_.lock();
    const auto list = thermostatsOf(th ? th->getBuilding() : nullptr);
    std::vector<NameValue> values;
    // Each entry carries its index in this list as its value, so the choice does not depend on
    // names, which may be alike.
    for (std::size_t i = 0; i < list.size(); ++i) values.push_back({int(i), list[i]->name()});
    openDialog<PickerDialog<NameValue>>(
        this, fa(texts::thermostatPicker), values, [](const NameValue& v) { return v.name; },
        [this, weak = std::vector<std::weak_ptr<Thermostat>>(list.begin(), list.end())](const NameValue& v) {
            // The index refers to the list as it was when the picker opened, so later changes in
            // the building do not shift it. The list is held weakly, and a thermostat that has
            // gone in the meantime is passed over.
            if (v.value < 0 || v.value >= int(weak.size())) return;
            if (auto chosen = weak[std::size_t(v.value)].lock()) showThermostat(chosen);
        });
}

// Readings and chart take nine tenths of the dialog's width and the panel the same up to 500: at
// 1000 they are 900 wide and the panel 500, at 400 all three are 360.
void ThermostatDialog::applySizes() {
    const QSize w = size();
    const int width = int(std::lround(w.width() * 0.9));
    readings_->setFixedSize(width, readingsHeight(w.height()));
    chart_->setFixedSize(width, chartHeight(w.height()));
    if (calibrationPanel_) calibrationPanel_->setFixedWidth(std::min(kCalibrationMaxWidth, width));
}

// The heights and widths are shares of the dialog's size and fixed on the widgets, so they have to
// be worked out again at every resize.
void ThermostatDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    applySizes();
}

void ThermostatDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole area with the dialog's background; the base class's painting is not called.
    p.fillRect(rect(), DialogOverlay::theme().dialogBackground);
}

// Looks the item up in its building by address, because the dialog needs the shared pointer that
// owns it and a bare reference cannot give one. An item without a building, or not among its
// building's items, is logged and no dialog opens.
void openThermostatDialog(QWidget* owner, Thermostat& item) {
    if (Building* b = item.getBuilding())
        for (const auto& held : b->items)
            if (held.get() == &item) {
                openThermostatDialog(owner, std::dynamic_pointer_cast<Thermostat>(held));
                return;
            }
    qCWarning(lcUiItemsClimateThermostat) << "thermostat" << item.id << "is in no building of the user";
}

ThermostatDialog* openThermostatDialog(QWidget* owner, const std::shared_ptr<Thermostat>& item) {
    // Also catches a cast that failed in the overload above, which arrives here as null.
    if (!item) return nullptr;
    return openDialog<ThermostatDialog>(owner, item);
}

}  // namespace mahal
