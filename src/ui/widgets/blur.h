#pragma once
// A Gaussian blur of a picture, made once (three box blurs in each
// direction, which come within a few per cent of the Gaussian of that sigma;
// a large picture's passes shared out over the thread pool).
#include <QImage>
#include <QPixmap>

namespace mahal {

// sigma in the picture's own pixels; 0 or less gives the picture as it is.
QImage blurredImage(const QImage& image, qreal sigma);
// sigma in logical pixels: the picture's device pixel ratio is applied. A
// blur of kHalvedFromSigma device pixels or more over a picture of at least
// twice kHalvedFromSide each way is made on the picture at half its size
// and drawn back up (within a level or two of the full-size blur, at a
// quarter of its cost).
inline constexpr qreal kHalvedFromSigma = 4;
inline constexpr int kHalvedFromSide = 32;
QPixmap blurredPixmap(const QPixmap& pixmap, qreal sigma);
// The two halves of blurredPixmap: the picture blurred (sigma in its own
// pixels), which any thread may do, and the pixmap of it, made on the
// screens' thread without a copy.
QImage blurredPicture(const QImage& image, qreal sigma);
QPixmap pixmapOfBlurred(QImage blurred);

}  // namespace mahal
