#pragma once
// A Gaussian blur of a picture, made once (three box blurs in each
// direction, which come within a few per cent of the Gaussian of that sigma).
#include <QImage>
#include <QPixmap>

namespace mahal {

// sigma in the picture's own pixels; 0 or less gives the picture as it is.
QImage blurredImage(const QImage& image, qreal sigma);
// sigma in logical pixels: the picture's device pixel ratio is applied.
QPixmap blurredPixmap(const QPixmap& pixmap, qreal sigma);

}  // namespace mahal
