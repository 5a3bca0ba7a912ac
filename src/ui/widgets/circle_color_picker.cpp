/*
 * Lets the user pick a colour by hue on a ring and by lightness on a bar. The state is hue_ and
 * lightness_; mouse and keyboard both go through setHue() and setLightness(), which clamp, drop a
 * value that changes nothing and otherwise report through changed(). A mouse press decides in
 * dragging_ which thumb is held, and follow() sends the later positions to that one until release.
 * The geometry is worked out afresh from the widget's size at each call, so painting and hit
 * testing share the same boxes and nothing has to be refreshed on resize.
 */
#include "ui/widgets/circle_color_picker.h"

#include "ui/theme/theme_manager.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace mahal {

namespace {

using theme_metrics::m;
constexpr double kRingInset = 14;
constexpr double kHueStep = 5;
constexpr double kLightStep = 0.05;
constexpr int kPage = 10;

// Takes a hue of any size, since fromHslF() wants a fraction from 0 to 1: -30 becomes 330, and 360
// becomes 0, the same red.
QColor hsl(double hue, double lightness) {
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360.0;
    return QColor::fromHslF(float(h / 360.0), 1.0f, float(qBound(0.0, lightness, 1.0)));
}

}  // namespace

CircleColorPicker::CircleColorPicker(const QColor& initial, const ThemeManager& theme,
                                     std::function<void(const QColor&)> onChange, QWidget* parent)
    : QWidget(parent), theme_(theme), onChange_(std::move(onChange)), hue_(initialHue(initial)),
      lightness_(initialLightness(initial)) {
    setObjectName(QStringLiteral("circleColorPicker"));
    setLayoutDirection(Qt::LeftToRight);  // a colour ring and a bar from dark to light, in every language
    setFocusPolicy(Qt::StrongFocus);
}

double CircleColorPicker::initialHue(const QColor& c) {
    const double h = c.toHsl().hslHueF();
    return h < 0 ? 0.0 : h * 360.0;  // a grey has no hue
}

double CircleColorPicker::initialLightness(const QColor& c) { return c.toHsl().lightnessF(); }

// Screen y grows downwards, so atan2 grows clockwise here, as the ring does. It returns -π to π,
// and the upper half is moved up by a full turn: a point straight below gives 90, one straight
// above gives -90 and so 270.
double CircleColorPicker::hueAt(QPointF point, QPointF centre) {
    double a = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    if (a < 0) a += 2 * std::numbers::pi;
    return a * 180.0 / std::numbers::pi;
}

QColor CircleColorPicker::color() const { return hsl(hue_, lightness_); }

// Clamps and does not wrap: 370 becomes 360, not 10. Callers that want to go round, such as the
// arrow keys, wrap the value first. The early return keeps a drag that stays on one value from
// reporting it again.
void CircleColorPicker::setHue(double degrees) {
    degrees = qBound(0.0, degrees, 360.0);
    if (degrees == hue_) return;
    hue_ = degrees;
    changed();
}

void CircleColorPicker::setLightness(double lightness) {
    lightness = qBound(0.0, lightness, 1.0);
    if (lightness == lightness_) return;
    lightness_ = lightness;
    changed();
}

// Runs after the new value is stored, so a listener that reads color() gets the same colour as it
// is passed. The callback given to the constructor comes before the signal.
void CircleColorPicker::changed() {
    update();
    const QColor c = color();
    if (onChange_) onChange_(c);
    Q_EMIT colorChanged(c);
}

int CircleColorPicker::side() const { return qMax(0, qMin(width(), height() - kExtraHeight)); }

// The square and its extra height are centred as one box, with half of the extra above the ring
// and half below. At 300 by 370, side() is 300, the box starts at 0 and the ring's square at 35.
QRectF CircleColorPicker::ringBox() const {
    const double s = side();
    const double boxTop = (height() - (s + kExtraHeight)) / 2.0;
    return {(width() - s) / 2.0, boxTop + kExtraHeight / 2.0, s, s};
}

QPointF CircleColorPicker::ringCentre() const { return ringBox().center(); }

// Half a thumb in from the square's edge, so that the thumb at its full size touches the edge and
// does not cross it.
double CircleColorPicker::thumbTrackRadius() const { return side() / 2.0 - m.colorHueThumb / 2.0; }

QPointF CircleColorPicker::hueThumbCentre() const {
    const double t = hue_ * std::numbers::pi / 180.0;
    const double r = thumbTrackRadius();
    return ringCentre() + QPointF(r * std::cos(t), r * std::sin(t));
}

// Over the ring, with 40 free at the top of the picker's box: a gap of 25,
// the disk, a gap of 50 and the bar, centred in the rest.
QRectF CircleColorPicker::previewDisk() const {
    // At 300 by 370 with a bar thumb of 26, the column is 25 + 200 + 50 + 26 = 301 high. The 330
    // left under the top 40 put it at 54.5, so the disk runs from 79.5 to 279.5 and
    // lightnessBox(), which hangs from the disk's bottom, starts at 329.5.
    const double s = side();
    const double boxTop = (height() - (s + kExtraHeight)) / 2.0;
    const double column = 25 + (s - 100) + 50 + m.colorLightThumb;
    const double top = boxTop + 40 + ((s + kExtraHeight - 40) - column) / 2.0;
    const double d = qMax(0.0, s - 100);
    return {(width() - d) / 2.0, top + 25, d, d};
}

QRectF CircleColorPicker::lightnessBox() const {
    const QRectF disk = previewDisk();
    const double s = side();
    return {(width() - s) / 2.0, disk.bottom() + 50, s, double(m.colorLightThumb)};
}

// The centre runs over the width less one thumb, so the thumb stays inside the box: with a box 300
// wide and a thumb of 26 it goes from 13 to 287.
QPointF CircleColorPicker::lightnessThumbCentre() const {
    const QRectF box = lightnessBox();
    const double t = m.colorLightThumb;
    return {box.left() + (box.width() - t) * lightness_ + t / 2.0, box.center().y()};
}

QSize CircleColorPicker::sizeHint() const { return {300, 300 + kExtraHeight}; }
QSize CircleColorPicker::minimumSizeHint() const { return {150, 150 + kExtraHeight}; }

// Works from the outside in, each ellipse covering the middle of the one before. The shadow's
// alpha rises from a quarter at the widest ring to the theme's full value at the narrowest, and
// the colour is drawn 3 smaller than the face, which leaves a rim of the face around it.
void CircleColorPicker::drawThumb(QPainter& p, QPointF centre, double size, const QColor& colour) const {
    size *= thumbScale();
    p.setPen(Qt::NoPen);
    // The soft shadow: a few rings fading out, 4 wider than the thumb.
    for (int i = 4; i >= 1; --i) {
        QColor sh = theme_.thumbShadow;
        sh.setAlphaF(sh.alphaF() * (5 - i) / 4.0);
        p.setBrush(sh);
        p.drawEllipse(centre, size / 2 + i, size / 2 + i);
    }
    p.setBrush(theme_.thumbFace);
    p.drawEllipse(centre, size / 2, size / 2);
    p.setBrush(colour);
    p.drawEllipse(centre, size / 2 - 3, size / 2 - 3);
}

void CircleColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring: a sweep from the right, clockwise on the screen, through
    // red, yellow, green, cyan, blue, magenta and back to red.
    const QRectF area = ringBox().adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
    // The pen is twice colorRingStroke wide and centred on this radius, so the ring's outer edge
    // meets the area's edge. A widget too small for that gives zero or less and draws no ring.
    const double radius = qMin(area.width(), area.height()) / 2.0 - m.colorRingStroke;
    if (radius > 0) {
        QConicalGradient sweep(area.center(), 0);  // Qt turns anticlockwise
        const QRgb hues[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
        // The stops are laid in reverse to make the sweep clockwise, in step with hueAt(): yellow
        // (k = 1) lands at 5/6, 300° anticlockwise, which is 60° clockwise. Red stands at both
        // ends so that no seam shows.
        for (int k = 0; k < 7; ++k) sweep.setColorAt(1.0 - k / 6.0, QColor::fromRgba(hues[k]));
        p.setPen(QPen(QBrush(sweep), 2.0 * m.colorRingStroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(area.center(), radius, radius);
    }
    // The disk: the colour, outlined in the same hue a little darker.
    const QRectF disk = previewDisk();
    if (disk.width() > 0) {
        p.setPen(QPen(hsl(hue_, lightness_ * 4 / 5), 3));
        p.setBrush(color());
        // Half the outline's width is taken off each side, so the stroke stays inside the disk's
        // box.
        p.drawEllipse(disk.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    // The lightness bar, from black through the full hue to almost white.
    const QRectF box = lightnessBox();
    const double inset = m.colorLightThumb / 3.0;
    const QRectF bar(box.left() + inset, box.center().y() - m.colorLightBar / 2.0, box.width() - 2 * inset,
                     m.colorLightBar);
    QLinearGradient ramp(bar.topLeft(), bar.topRight());
    ramp.setColorAt(0, hsl(hue_, 0));
    ramp.setColorAt(0.4, hsl(hue_, 0.5));
    ramp.setColorAt(1, hsl(hue_, 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(ramp);
    p.drawRoundedRect(bar, m.colorLightBar / 2.0, m.colorLightBar / 2.0);

    // The hue thumb is filled at lightness 0.5, not with the chosen colour, so it still tells the
    // hue when the colour itself is black or white.
    drawThumb(p, hueThumbCentre(), m.colorHueThumb, hsl(hue_, 0.5));
    drawThumb(p, lightnessThumbCentre(), m.colorLightThumb, color());
    if (hasFocus()) {
        p.setPen(QPen(theme_.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(hueThumbCentre(), m.colorHueThumb / 2.0 + 3, m.colorHueThumb / 2.0 + 3);
    }
}

void CircleColorPicker::follow(QPointF at) {
    if (dragging_ == Drag::Hue) {
        setHue(hueAt(at, ringCentre()));
    } else if (dragging_ == Drag::Lightness) {
        const QRectF box = lightnessBox();
        setLightness(box.width() > 0 ? (at.x() - box.left()) / box.width() : 0.0);
    }
}

void CircleColorPicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const QPointF at = e->position();
    // The bar is tested first because its box can reach into the ring's square: at 300 by 370 the
    // square ends at 335 and the bar's box starts at 329.5.
    if (lightnessBox().contains(at))
        dragging_ = Drag::Lightness;
    else if (ringBox().contains(at))
        dragging_ = Drag::Hue;
    else
        return QWidget::mousePressEvent(e);
    follow(at);
    // Pressing shrinks the thumbs through thumbScale(), which needs a repaint even when follow()
    // leaves the value as it was. The release repaints for the same reason.
    update();
    e->accept();
}

void CircleColorPicker::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ == Drag::None) return QWidget::mouseMoveEvent(e);
    follow(e->position());
    e->accept();
}

void CircleColorPicker::mouseReleaseEvent(QMouseEvent* e) {
    if (dragging_ == Drag::None || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    follow(e->position());
    dragging_ = Drag::None;
    update();
    e->accept();
}

void CircleColorPicker::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    // The keys wrap the hue before setHue() would clamp it: 355 goes on to 0. To the left, the
    // added 360 keeps the sum positive, so 0 goes to 355.
    case Qt::Key_Right: setHue(std::fmod(hue_ + kHueStep, 360.0)); break;
    case Qt::Key_Left: setHue(std::fmod(hue_ - kHueStep + 360.0, 360.0)); break;
    // The sums may pass 0 or 1, as setLightness() clamps them; at the limit the key changes and
    // reports nothing.
    case Qt::Key_Up: setLightness(lightness_ + kLightStep); break;
    case Qt::Key_Down: setLightness(lightness_ - kLightStep); break;
    case Qt::Key_PageUp: setLightness(lightness_ + kPage * kLightStep); break;
    case Qt::Key_PageDown: setLightness(lightness_ - kPage * kLightStep); break;
    default: return QWidget::keyPressEvent(e);
    }
    e->accept();
}

}  // namespace mahal
