#include "ui/widgets/gradient_track.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace mahal {

QLinearGradient gradientTrackBrush(const QRectF& bar, Qt::LayoutDirection direction) {
    const bool rtl = direction == Qt::RightToLeft;
    QLinearGradient g(rtl ? bar.topRight() : bar.topLeft(), rtl ? bar.topLeft() : bar.topRight());
    g.setColorAt(0.0, QColor(0x81, 0xD4, 0xFA));  // light blue
    g.setColorAt(0.5, Qt::white);
    g.setColorAt(1.0, QColor(0xFF, 0x98, 0x00));  // orange
    return g;
}

void paintGradientRectSliderTrack(QPainter& p, const QRectF& bar, Qt::LayoutDirection direction) {
    QPainterPath path;
    const qreal r = bar.height() / 2;
    path.addRoundedRect(bar, r, r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, gradientTrackBrush(bar, direction));
    p.restore();
}

}  // namespace mahal
