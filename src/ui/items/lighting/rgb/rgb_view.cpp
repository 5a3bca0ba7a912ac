/*
 * Paints the light as two layers: a disk in the light's colour, drawn only while it is on, and the
 * base class's picture over it. The light is held weakly, so a view that outlives it simply draws
 * no disk.
 */
#include "ui/items/lighting/rgb/rgb_view.h"

#include "model/items/lighting/rgb/rgb.h"

#include <QPainter>
#include <QPixmap>

namespace mahal {

QPixmap tintedPixmap(ImagesList image, const QColor& colour, const QSize& size) {
    QPixmap pm = imagePixmap(image, size);
    QPainter p(&pm);
    // SourceIn keeps the picture's alpha and replaces its colour, so the fill takes the picture's
    // shape, soft edges included.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), pm.deviceIndependentSize()), colour);
    return pm;
}

RgbView::RgbView(const std::shared_ptr<Rgb>& rgb, QWidget* parent) : ItemViewChild(rgb, parent), rgb_(rgb) {
    setObjectName(QStringLiteral("rgbView"));
}

std::optional<QColor> RgbView::diskColour() const {
    const auto l = rgb_.lock();
    if (!l || l->st() != 1) return std::nullopt;
    return QColor::fromRgba(l->color);
}

void RgbView::paintEvent(QPaintEvent* e) {
    const int side = qMin(width(), height());
    if (side > 0 && item())
        if (const auto disk = diskColour()) {
            const QPixmap pm = tintedPixmap(ImagesList::Circle, *disk, QSize(side, side));
            const QSizeF drawn = pm.deviceIndependentSize();
            QPainter p(this);
            p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
        }
    // Must come last, or the disk would cover the ring. The painter above has already ended with
    // its block, as a widget allows one active painter at a time.
    ItemViewChild::paintEvent(e);
}

}  // namespace mahal
