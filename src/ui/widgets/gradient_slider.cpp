/*
 * Paints a straight slider, the gradient bar first and the round thumb over it at the current
 * value; the value and its range are kept by the base class.
 */
#include "ui/widgets/gradient_slider.h"

#include "ui/theme/theme_manager.h"
#include "ui/widgets/gradient_track.h"

#include <QPainter>

namespace mahal {

GradientSlider::GradientSlider(int minimum, int maximum, double value, const ThemeManager& theme, QWidget* parent)
    : LineSlider(minimum, maximum, value, true, parent), theme_(theme) {
    setObjectName(QStringLiteral("gradientSlider"));
    setMinimumHeight(2 * thumbRadius() + 8);
}

void GradientSlider::setTrackHeight(int height) {
    trackHeight_ = height;
    update();
}

void GradientSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    // The bar is inset by the thumb's radius at both ends: at a width of 240 it runs from 12 to
    // 228.
    const QRectF bar(thumbRadius(), cy - trackHeight_ / 2.0, width() - 2.0 * thumbRadius(), trackHeight_);
    paintGradientRectSliderTrack(p, bar, Qt::LeftToRight, theme_);
    p.setPen(QPen(theme_.thumbShadow, 1));
    p.setBrush(theme_.thumbFace);
    p.drawEllipse(QPointF(xFor(value_), cy), thumbRadius(), thumbRadius());
}

}  // namespace mahal
