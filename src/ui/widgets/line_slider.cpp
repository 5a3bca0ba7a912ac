/*
 * Turns presses, drags and arrow keys into a value within a range, and a value back into a place
 * on the track. Both kinds of input go through moveTo(), which clamps, repaints and emits moved();
 * setValue() is the program's way in and emits nothing.
 */
#include "ui/widgets/line_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace mahal {

LineSlider::LineSlider(double minimum, double maximum, double value, bool wholeSteps, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(std::max(minimum, maximum)), value_(std::clamp(value, min_, max_)),
      wholeSteps_(wholeSteps) {
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::LeftToRight);
}

void LineSlider::setValue(double v) {
    if (dragging_) return;
    value_ = std::clamp(v, min_, max_);
    update();
}

double LineSlider::xFor(double v) const {
    // An empty range puts each value at the left end instead of dividing by zero.
    const double t = max_ > min_ ? (std::clamp(v, min_, max_) - min_) / (max_ - min_) : 0;
    return trackLeft() + (trackRight() - trackLeft()) * t;
}

double LineSlider::valueAtX(double x) const {
    const double left = trackLeft(), right = trackRight();
    const double t = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0;
    const double v = min_ + (max_ - min_) * t;
    return wholeSteps_ ? std::round(v) : v;
}

void LineSlider::moveTo(double v) {
    value_ = std::clamp(v, min_, max_);
    update();
    Q_EMIT moved(value_);
}

void LineSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    moveTo(valueAtX(e->position().x()));
}

void LineSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) moveTo(valueAtX(e->position().x()));
}

void LineSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    Q_EMIT released(value_);
}

void LineSlider::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Up) step = 1;
    else if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Down) step = -1;
    if (step == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Rounding first puts a value between units back on the grid: 2.4 with Right becomes 2 + 1 =
    // 3. At an end of the range the clamp holds the value, and both signals are still sent.
    moveTo(std::round(value_) + step);
    Q_EMIT released(value_);
}

}  // namespace mahal
