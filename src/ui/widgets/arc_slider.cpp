/*
 * Maps a value to an angle on the ring and back, and draws the track, progress and thumb from the
 * same geometry. Mouse and keys both go through moveTo, which clamps, repaints and emits moved;
 * released follows when the mouse button is let go or after a key step. Values set by the owner
 * take another path, setValue, which emits nothing.
 */
#include "ui/widgets/arc_slider.h"

#include "ui/theme/theme_manager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mahal {

// The bounds are initialised before the value, which is clamped to them; raising the maximum to at
// least the minimum keeps std::clamp defined.
ArcSlider::ArcSlider(double minimum, double maximum, double value, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), min_(minimum), max_(std::max(minimum, maximum)),
      value_(std::clamp(value, min_, max_)) {
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("arcSlider"));
}

void ArcSlider::setValue(double v) {
    // A value that arrives during a drag is dropped, not kept for later.
    if (dragging_) return;
    value_ = std::clamp(v, min_, max_);
    update();
}

void ArcSlider::setProgressWidth(int width) {
    progressWidth_ = width;
    update();
}

void ArcSlider::setCenter(QWidget* center) {
    center_ = center;
    center->setParent(this);
    // setParent hides a widget, so it has to be shown again.
    center->show();
    resizeEvent(nullptr);
}

QRectF ArcSlider::ring() const {
    // Leaves room for the thumb: 220 wide with a bar of 10 gives a ring of 194, inset by 13, and a
    // thumb of radius 9.
    const double side = std::min(width(), height()) - progressWidth_ - 16.0;
    return {(width() - side) / 2.0, (height() - side) / 2.0, side, side};
}

QPointF ArcSlider::pointFor(double v) const {
    const QRectF r = ring();
    const double t = max_ > min_ ? (v - min_) / (max_ - min_) : 0;
    const double a = (kStartDegrees + kSweepDegrees * t) * M_PI / 180.0;
    return r.center() + QPointF(std::cos(a), std::sin(a)) * (r.width() / 2);
}

double ArcSlider::valueAt(QPointF point) const {
    const QPointF d = point - ring().center();
    double angle = std::atan2(d.y(), d.x()) * 180.0 / M_PI;  // clockwise, the y axis pointing down
    // Adding 720 keeps fmod's operand positive. Straight up is -90, which gives 480, then 120:
    // half the sweep, so the middle value.
    double along = std::fmod(angle - kStartDegrees + 720.0, 360.0);
    // The gap spans 240 to 360 and splits at 300: 290 goes to the maximum, 310 to the minimum.
    if (along > kSweepDegrees) along = along < (kSweepDegrees + 360.0) / 2 ? kSweepDegrees : 0;
    return min_ + (max_ - min_) * along / kSweepDegrees;
}

void ArcSlider::moveTo(double v) {
    value_ = std::clamp(v, min_, max_);
    update();
    Q_EMIT moved(value_);
}

void ArcSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = ring();
    // Qt's arcs run anticlockwise in sixteenths of a degree.
    const int start = int(-kStartDegrees * 16);
    QPen track(theme_.progressTrack, progressWidth_, Qt::SolidLine, Qt::RoundCap);
    p.setPen(track);
    p.drawArc(r, start, int(-kSweepDegrees * 16));
    const double t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    QPen progress(theme_.progressChunk, progressWidth_, Qt::SolidLine, Qt::RoundCap);
    p.setPen(progress);
    // Skipped at zero, where the round cap could still leave a dot.
    if (t > 0) p.drawArc(r, start, int(-kSweepDegrees * t * 16));
    p.setPen(QPen(theme_.thumbShadow, 1));
    p.setBrush(theme_.thumbFace);
    p.drawEllipse(pointFor(value_), progressWidth_ * 0.9, progressWidth_ * 0.9);
}

void ArcSlider::resizeEvent(QResizeEvent*) {
    if (!center_) return;
    const QRectF r = ring();
    const double side = r.width() * 0.62;
    center_->setGeometry(QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toRect());
}

void ArcSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    moveTo(valueAt(e->position()));
}

void ArcSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) moveTo(valueAt(e->position()));
}

void ArcSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    Q_EMIT released(value_);
}

void ArcSlider::keyPressEvent(QKeyEvent* e) {
    double step = 0;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Down:
    case Qt::Key_Left: step = -1; break;
    default: QWidget::keyPressEvent(e); return;
    }
    // Rounds before stepping, so 3.4 goes up to 4, not 4.4.
    moveTo(std::round(value_) + step);
    Q_EMIT released(value_);
}

}  // namespace mahal
