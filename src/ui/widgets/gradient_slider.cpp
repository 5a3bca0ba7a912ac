#include "ui/widgets/gradient_slider.h"

#include "ui/theme/theme_manager.h"
#include "ui/widgets/gradient_track.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mahal {

GradientSlider::GradientSlider(int minimum, int maximum, double value, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), min_(minimum), max_(std::max(minimum, maximum)),
      value_(std::clamp<double>(value, min_, max_)) {
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("gradientSlider"));
    setLayoutDirection(Qt::LeftToRight);
    setMinimumHeight(2 * thumbRadius() + 8);
}

void GradientSlider::setValue(double v) {
    if (dragging_) return;
    value_ = std::clamp<double>(v, min_, max_);
    update();
}

void GradientSlider::setTrackHeight(int height) {
    trackHeight_ = height;
    update();
}

double GradientSlider::xFor(double v) const {
    const double left = thumbRadius() + 2, right = width() - thumbRadius() - 2;
    const double t = max_ > min_ ? (v - min_) / double(max_ - min_) : 0;
    return left + (right - left) * t;
}

double GradientSlider::valueAtX(double x) const {
    const double left = thumbRadius() + 2, right = width() - thumbRadius() - 2;
    const double t = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0;
    return std::round(min_ + (max_ - min_) * t);
}

void GradientSlider::moveTo(double v) {
    value_ = std::clamp<double>(v, min_, max_);
    update();
    Q_EMIT moved(value_);
}

void GradientSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    const QRectF bar(thumbRadius(), cy - trackHeight_ / 2.0, width() - 2.0 * thumbRadius(), trackHeight_);
    paintGradientRectSliderTrack(p, bar, Qt::LeftToRight, theme_);
    p.setPen(QPen(theme_.thumbShadow, 1));
    p.setBrush(theme_.thumbFace);
    p.drawEllipse(QPointF(xFor(value_), cy), thumbRadius(), thumbRadius());
}

void GradientSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    moveTo(valueAtX(e->position().x()));
}

void GradientSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) moveTo(valueAtX(e->position().x()));
}

void GradientSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    Q_EMIT released(value_);
}

void GradientSlider::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Up) step = 1;
    else if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Down) step = -1;
    if (step == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    moveTo(std::round(value_) + step);
    Q_EMIT released(value_);
}

}  // namespace mahal
