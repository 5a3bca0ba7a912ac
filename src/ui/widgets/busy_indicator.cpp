/*
 * Draws a three-quarter arc that a timer turns clockwise, running only between the show and hide
 * events.
 */
#include "ui/widgets/busy_indicator.h"

#include <QPainter>

namespace mahal {

BusyIndicator::BusyIndicator(ThemeMetrics::Busy size, QColor color, QWidget* parent)
    : QWidget(parent), stroke_(size.stroke), color_(color) {
    setFixedSize(size.size, size.size);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 6 degrees every 16 ms make a full turn in 60 ticks, about a second.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, stroke_, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Half the stroke lies outside the arc's rectangle; this inset keeps it from being clipped.
    const qreal m = stroke_ / 2.0 + 1;
    p.drawArc(QRectF(m, m, width() - 2 * m, height() - 2 * m), -angle_ * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent*) { timer_.start(); }
void BusyIndicator::hideEvent(QHideEvent*) { timer_.stop(); }

}  // namespace mahal
