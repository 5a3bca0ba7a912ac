/*
 * Paints the meters with QPainter straight from the item's current values, keeping no reading
 * between paints. Each paintEvent casts the view's item to its own meter type and draws nothing if
 * that fails. Sizes are worked out from the widget at every paint, so a resize needs no further
 * handling. The multi-meter and the level meter have a main form and a smaller tile, chosen once
 * in the constructor. Painting the tank is a free function, so that it can be used outside its
 * view.
 */
#include "ui/items/climate/meters/meter_gauges.h"

#include "model/items/climate/level_meter/level_meter.h"
#include "core/l10n/localization.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/theme/theme_manager.h"

#include "ui/widgets/fit_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {

constexpr double kArcStart = 210.0;  // 150° clockwise from 3 o'clock
// The scale runs clockwise from 210° over the top to −30°, which leaves a gap of 120° centred at
// the bottom, where the main form writes the reading.
constexpr double kArcSpan = 240.0;
// Counts the intervals, not the ticks: the painting loop runs from 0 to 10, so there are 11 ticks,
// 24° apart, and every second one is major. With a full scale of 100 the labels are 0, 20, 40, 60,
// 80 and 100.
constexpr int kMajorTicks = 5;

// A type that is neither current nor power takes the voltage colour.
QColor quantityColour(std::int64_t type, const ThemeManager& t) {
    switch (type) {
    case MultiMeter::kCurrent: return t.meterCurrent;
    case MultiMeter::kPower: return t.meterPower;
    default: return t.meterVoltage;
    }
}

// The text drawn at size, made smaller until it fits width (no smaller than
// the theme's smallest text, then elided).
void fitText(QPainter& p, const QRectF& box, const QString& text, double size, bool bold = false) {
    QFont f = p.font();
    f.setBold(bold);
    // Qt needs a pixel size above 0, hence the lower bound of 1.
    f.setPixelSize(std::max(1, int(size)));
    f = fittedFont(f, text, int(box.width()));
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, fittedText(f, text, int(box.width())));
}

}  // namespace

MultiMeterView::MultiMeterView(const std::shared_ptr<MultiMeter>& meter, bool mainForm, QWidget* parent)
    : ItemViewChild(meter, parent), main_(mainForm) {
    setObjectName(mainForm ? QStringLiteral("multiMeterView") : QStringLiteral("multiMeterTile"));
}

// For 50 on a scale of 200 the share is 0.25, so the angle is 210 − 0.25 × 240 = 150°. A full
// scale of 0 or less gives 210° and avoids the division.
double MultiMeterView::needleAngle(double value, double fullScale) {
    const double share = fullScale > 0 ? std::clamp(value / fullScale, 0.0, 1.0) : 0.0;
    return kArcStart - share * kArcSpan;
}

void MultiMeterView::paintEvent(QPaintEvent*) {
    auto meter = std::dynamic_pointer_cast<MultiMeter>(item());
    if (!meter) return;
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = side / 2.0 * 0.95;
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double band = main_ ? 5 : 3;
    if (main_) {
        // The axis, its ticks and labels inside the arc.
        p.setPen(QPen(t.fieldBorder, 10, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise. The
        // inset of 5 is half the pen's width, so the outer edge of the axis lies on the radius r.
        p.drawArc(ring.adjusted(5, 5, -5, -5), int(kArcStart * 16), int(-kArcSpan * 16));
        QFont f = p.font();
        f.setPixelSize(std::max(8, int(side / 22)));
        p.setFont(f);
        for (int i = 0; i <= kMajorTicks * 2; ++i) {
            const bool major = i % 2 == 0;
            // At i = 5 the angle is 210 − 120 = 90°, the top of the dial.
            const double a = qDegreesToRadians(kArcStart - kArcSpan * i / (kMajorTicks * 2));
            // The sine is negated because y grows downwards in a widget.
            const QPointF dir(std::cos(a), -std::sin(a));
            // The ticks start at the inner edge of the axis, r − 10, and run 7 or 5 pixels towards
            // the centre.
            const double inner = r - 10 - (major ? 7 : 5);
            p.setPen(QPen(t.textColor, 1.5));
            p.drawLine(c + dir * (r - 10), c + dir * inner);
            if (major && r > 70) {  // no room for labels on a small dial
                const double v = meter->maxDisplay * i / (kMajorTicks * 2);
                const QPointF at = c + dir * (inner - 15);
                p.drawText(QRectF(at.x() - 30, at.y() - 10, 60, 20), Qt::AlignCenter, QString::number(v, 'g', 6));
            }
        }
    }
    p.setPen(QPen(quantityColour(meter->type, t), band, Qt::SolidLine, Qt::FlatCap));
    // Drawn after the axis and narrower than it: in the main form the band covers r − 7.5 to r −
    // 2.5, so the axis shows on both sides of it.
    p.drawArc(ring.adjusted(band, band, -band, -band), int(kArcStart * 16), int(-kArcSpan * 16));
    // The needle: a wedge from the knob to the tip.
    const double a = qDegreesToRadians(needleAngle(meter->val, meter->maxDisplay));
    // The second vector is the first turned by 90°; it gives the needle its width, from 1 pixel at
    // the centre to 4 or 2 at the tip.
    const QPointF dir(std::cos(a), -std::sin(a)), across(-dir.y(), dir.x());
    const double tip = main_ ? 4 : 2;
    QPainterPath needle;
    needle.moveTo(c + across * 0.5);
    needle.lineTo(c + dir * (0.6 * r) + across * (tip / 2));
    needle.lineTo(c + dir * (0.6 * r) - across * (tip / 2));
    needle.lineTo(c - across * 0.5);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(t.meterNeedle);
    p.drawPath(needle);
    // The knob comes last, so that it covers the narrow end of the needle.
    p.drawEllipse(c, 0.08 * r, 0.08 * r);
    if (main_) {
        p.setPen(t.textColor);
        // The text is centred 0.675 r below the middle. The arc ends 0.5 r below it, so the
        // reading sits in the gap.
        const QPointF at(c.x(), c.y() + 0.9 * r * 0.75);
        // Digits and unit read left to right in every language.
        fitText(p, QRectF(at.x() - r * 0.8, at.y() - 18, r * 1.6, 36),
                leftToRight(meter->readingText()), 25);
    }
}

void paintTank(QPainter& p, const QRectF& tank, double radius, std::optional<std::int64_t> level, double opacity,
               const ThemeManager& t) {
    // The saved state gives the caller back its pen, brush, opacity and clip.
    p.save();
    p.setOpacity(opacity);
    p.setPen(QPen(level ? t.tankKnownBorder : t.tankUnknownBorder, 2));
    p.setBrush(level ? t.tankKnownFill : t.tankUnknownFill);
    p.drawRoundedRect(tank, radius, radius);
    // The opacity applies to the outline and background only; the level is painted in full.
    p.setOpacity(1.0);
    // No level and a level of 0 differ: without one the tank has the unknown colours, while 0
    // gives the known colours and a fill of no height.
    if (level) {
        const QRectF inside = tank.adjusted(2, 2, -2, -2);
        const double inner = std::max(0.0, radius - 2);
        QPainterPath clip;
        clip.addRoundedRect(inside, inner, inner);
        // A level of 40 in a tank 150 high fills 0.4 × 146 = 58.4 from the bottom, as 2 are taken
        // off at each edge for the outline. A level of 130 fills the whole inside.
        const double share = std::clamp(double(*level), 0.0, 100.0) / 100.0;
        const QRectF fill(inside.left(), inside.bottom() - inside.height() * share, inside.width(),
                          inside.height() * share);
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        p.setBrush(t.tankLevel);
        p.drawRect(fill);
    }
    p.restore();
}

LevelMeterView::LevelMeterView(const std::shared_ptr<LevelMeter>& meter, bool mainForm, QWidget* parent)
    : ItemViewChild(meter, parent), main_(mainForm) {
    setObjectName(mainForm ? QStringLiteral("levelMeterView") : QStringLiteral("levelMeterTile"));
}

void LevelMeterView::paintEvent(QPaintEvent*) {
    auto meter = std::dynamic_pointer_cast<LevelMeter>(item());
    if (!meter) return;
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool withText = main_ && meter->level;
    // A gap of 8 and a text line of 22, set aside only when there is a level to write.
    const double textH = withText ? 8 + 22 : 0;
    // 19 × 150, smaller when the view is.
    const double scale = std::min(1.0, (height() - textH - 4) / 150.0);
    // A main form 120 high with text gives a scale of (120 − 30 − 4) / 150 = 0.573, so the tank is
    // about 10.9 × 86.
    const QSizeF size(19 * scale, 150 * scale);
    // Centres the tank and its text as one block.
    const double top = (height() - size.height() - textH) / 2;
    const QRectF tank((width() - size.width()) / 2, top, size.width(), size.height());
    paintTank(p, tank, 9.5 * scale, meter->level, 0.5, t);
    if (withText) {
        p.setPen(t.textColor);
        fitText(p, QRectF(0, tank.bottom() + 8, width(), 22), QString::number(*meter->level) + QLatin1Char('%'), 16, true);
    }
}

LuxMeterView::LuxMeterView(const std::shared_ptr<LuxMeter>& meter, QWidget* parent) : ItemViewChild(meter, parent) {
    setObjectName(QStringLiteral("luxMeterView"));
}

void LuxMeterView::paintEvent(QPaintEvent*) {
    auto meter = std::dynamic_pointer_cast<LuxMeter>(item());
    if (!meter) return;
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The read-out's strip along the bottom, the dial centred above it (a
    // dial over the whole view would run under the read-out).
    const double strip = height() / 5.0;
    // A view of 200 × 150 has a strip of 30 and a dial of 120, placed at x = 40, y = 0.
    const int side = std::min(width(), int(height() - strip));
    // A view with no room for the dial stops here, before a picture of size 0 or less is asked
    // for.
    if (side <= 0) return;
    const QPointF corner((width() - side) / 2.0, (height() - strip - side) / 2.0);
    const QPixmap dial = imagePixmap(ImagesList::LuxMeterMain, QSize(side, side));
    p.drawPixmap(corner, dial);
    p.drawPixmap(corner, turnedPixmap(ImagesList::LuxMeterGage, side, meter->pointerAngle()));
    p.setPen(t.textColor);
    fitText(p, QRectF(0, height() - strip, width(), strip), meter->readingText(), 20);
}

// Has no painting of its own; the view only names its picture through picture().
RangeMeterView::RangeMeterView(const std::shared_ptr<RangeMeter>& meter, QWidget* parent)
    : ItemViewChild(meter, parent) {
    setObjectName(QStringLiteral("rangeMeterView"));
}

}  // namespace mahal
