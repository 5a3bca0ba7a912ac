/*
 * Picks a strip's picture from its state and type, and paints a tinted centre over what the base
 * class draws for a colour strip that is on. The strip is held weakly: once it is gone, the view
 * falls back to the off picture without a centre.
 */
#include "ui/items/pixel/pixel_view.h"

#include "model/items/pixel/pixel.h"
#include "ui/items/lighting/rgb/rgb_view.h"

#include <QPainter>

namespace mahal {

PixelView::PixelView(const std::shared_ptr<Pixel>& pixel, QWidget* parent)
    : ItemViewChild(pixel, parent), pixel_(pixel) {
    setObjectName(QStringLiteral("pixelView"));
}

std::optional<ImagesList> PixelView::picture() const {
    const auto s = pixel_.lock();
    if (!s || s->st == 0) return ImagesList::PixelOff;
    return s->type == PixelType::dim ? ImagesList::PixelDim : ImagesList::PixelColorful;
}

std::optional<QColor> PixelView::centreColour() const {
    const auto s = pixel_.lock();
    // A state such as 2 still gets the colourful picture, but no centre.
    if (!s || s->type != PixelType::rgb || s->st != 1) return std::nullopt;
    return QColor::fromRgba(s->color);
}

void PixelView::paintEvent(QPaintEvent* e) {
    ItemViewChild::paintEvent(e);
    const int side = qMin(width(), height());
    if (side <= 0) return;
    if (const auto c = centreColour()) {
        const QPixmap pm = tintedPixmap(ImagesList::PixelCenter, *c, QSize(side, side));
        // The size in logical units, because on a dense screen the pixmap's own pixel count would
        // put it off centre.
        const QSizeF drawn = pm.deviceIndependentSize();
        QPainter p(this);
        p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
    }
}

}  // namespace mahal
