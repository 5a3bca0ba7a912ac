/*
 * Turns pointer, wheel and key input into a value on a horizontal track and paints it. Each user
 * path computes a target with valueAtX() or stepped(), or takes an end of the range, and passes it
 * to move(), which clamps, repaints and emits valueChanged only on a real change; released follows
 * when the gesture ends. Apart from snapping, xFor() and valueAtX() are inverse mappings, mirrored
 * for right-to-left, and must change together. The theme is held by reference and has to outlive
 * the widget.
 */
#include "ui/widgets/step_slider.h"

#include "ui/theme/theme_manager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kSliderPage = 5;
constexpr double kEps = 1e-9;
}  // namespace

StepSlider::StepSlider(double minimum, double maximum, int divisions, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), min_(minimum), max_(qMax(minimum, maximum)), divisions_(qMax(0, divisions)),
      value_(minimum) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double StepSlider::divisionSize() const { return divisions_ > 0 ? (max_ - min_) / divisions_ : 0.0; }

// Emits nothing, so a caller may write a value back from inside valueChanged without starting a
// loop.
void StepSlider::setValue(double v) {
    value_ = qBound(min_, v, max_);
    update();
}

void StepSlider::setLabel(const QString& label) {
    label_ = label;
    update();
}

QSize StepSlider::sizeHint() const { return {240, m.sliderHeight}; }
QSize StepSlider::minimumSizeHint() const { return {4 * m.sliderThumb + 20, m.sliderHeight}; }

// The inset leaves room for the thumb and its focus ring at both ends of the track.
double StepSlider::trackLeft() const { return m.sliderThumb + m.tight + 12; }
double StepSlider::trackRight() const { return width() - trackLeft(); }
double StepSlider::trackY() const { return height() - m.sliderThumb - m.tight - 4; }

double StepSlider::xFor(double v) const {
    const double f = max_ > min_ ? (v - min_) / (max_ - min_) : 0.0;
    const double w = trackRight() - trackLeft();
    return layoutDirection() == Qt::RightToLeft ? trackRight() - f * w : trackLeft() + f * w;
}

// Rounds to the nearest division, a tie going up: from 16 in steps of 0.5, 20.3 gives floor(8.6 +
// 0.5) = 9 steps, so 20.5.
double StepSlider::snap(double v) const {
    v = qBound(min_, v, max_);
    if (divisions_ <= 0) return v;
    const double d = divisionSize();
    return qBound(min_, min_ + std::floor((v - min_) / d + 0.5) * d, max_);
}

double StepSlider::valueAtX(double x) const {
    const double w = trackRight() - trackLeft();
    double f = w > 0 ? (x - trackLeft()) / w : 0.0;
    if (layoutDirection() == Qt::RightToLeft) f = 1.0 - f;
    return snap(min_ + qBound(0.0, f, 1.0) * (max_ - min_));
}

double StepSlider::stepped(double v, int steps) const {
    const double d = divisions_ > 0 ? divisionSize() : 1.0;
    // A range of zero width has divisions of size 0, which the next line could not divide by.
    if (d <= 0) return v;
    const double k = (v - min_) / d;
    // From 2.5 on unit divisions starting at 0, one step up gives 2 + 1 = 3 and one down 3 - 1 =
    // 2. kEps absorbs rounding: a k of 2.9999999999 counts as 3, so a step up goes to 4 instead of
    // seeming to stay put.
    const double landed = steps > 0 ? std::floor(k + kEps) + steps : std::ceil(k - kEps) + steps;
    return qBound(min_, min_ + landed * d, max_);
}

void StepSlider::move(double v) {
    v = qBound(min_, v, max_);
    if (v == value_) return;
    value_ = v;
    update();
    Q_EMIT valueChanged(value_);
}

void StepSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = trackY();
    const double a = xFor(min_), b = xFor(max_), t = xFor(value_);
    const double half = m.sliderTrack / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(theme_.textColor36);
    p.drawRoundedRect(QRectF(QPointF(qMin(a, b), y - half), QPointF(qMax(a, b), y + half)), half, half);
    p.setBrush(theme_.textColor);
    p.drawRoundedRect(QRectF(QPointF(qMin(a, t), y - half), QPointF(qMax(a, t), y + half)), half, half);
    // The divisions as dots, when they are far enough apart to read.
    if (divisions_ > 0 && std::abs(b - a) / divisions_ >= 8) {
        for (int i = 0; i <= divisions_; ++i) {
            const double x = xFor(min_ + i * divisionSize());
            QColor dot = theme_.dialogBackground;
            // The product is positive past the thumb in either layout, since b - a changes sign
            // with the direction; those dots lie on the unfilled track, the others on the filled
            // part.
            if ((x - t) * (b - a) > 0) dot = theme_.textColor;
            p.setBrush(dot);
            p.drawEllipse(QPointF(x, y), 1.0, 1.0);
        }
    }
    p.setBrush(theme_.textColor);
    p.drawEllipse(QPointF(t, y), m.sliderThumb, m.sliderThumb);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme_.textColor36, 6));
        p.drawEllipse(QPointF(t, y), m.sliderThumb + 3, m.sliderThumb + 3);
        p.setPen(Qt::NoPen);
    }
    if (!label_.isEmpty()) {
        const QFontMetrics fm(font());
        const double w = fm.horizontalAdvance(label_) + 2 * m.gap;
        const double h = fm.height() + m.tight;
        QRectF bubble(t - w / 2, y - m.sliderThumb - m.tight - h, w, h);
        // Near an end the bubble slides back inside the widget and no longer centres on the thumb.
        if (bubble.left() < 0) bubble.moveLeft(0);
        if (bubble.right() > width()) bubble.moveRight(width());
        p.setBrush(theme_.textColor);
        p.drawRoundedRect(bubble, m.barRadius, m.barRadius);
        p.setPen(theme_.dialogBackground);
        // Read in its own direction: "-6" keeps its sign first in any layout.
        p.setLayoutDirection(label_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(bubble, Qt::AlignCenter, label_);
    }
}

void StepSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    move(valueAtX(e->position().x()));
    e->accept();
}

void StepSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return QWidget::mouseMoveEvent(e);
    move(valueAtX(e->position().x()));
    e->accept();
}

void StepSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    dragging_ = false;
    move(valueAtX(e->position().x()));
    Q_EMIT released(value_);
    e->accept();
}

void StepSlider::wheelEvent(QWheelEvent* e) {
    // Small deltas add up and the remainder is kept with its sign: three of 50 make 150, one
    // notch, with 30 left over.
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) {
        move(stepped(value_, notches));  // rolled away from the user: up
        Q_EMIT released(value_);
    }
    e->accept();
}

void StepSlider::keyPressEvent(QKeyEvent* e) {
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;  // the way Right moves it
    switch (e->key()) {
    case Qt::Key_Right: move(stepped(value_, forward)); break;
    case Qt::Key_Left: move(stepped(value_, -forward)); break;
    case Qt::Key_Up: move(stepped(value_, 1)); break;
    case Qt::Key_Down: move(stepped(value_, -1)); break;
    case Qt::Key_PageUp: move(stepped(value_, kSliderPage)); break;
    case Qt::Key_PageDown: move(stepped(value_, -kSliderPage)); break;
    case Qt::Key_Home: move(min_); break;
    case Qt::Key_End: move(max_); break;
    default: return QWidget::keyPressEvent(e);
    }
    // Sent even when the value was already at its limit and move() emitted nothing.
    Q_EMIT released(value_);
    e->accept();
}

}  // namespace mahal
