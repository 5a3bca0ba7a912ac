#pragma once
// A Gaussian blur of a picture, made once (three box blurs in each
// direction, which come within a few per cent of the Gaussian of that sigma;
// a large picture's passes shared out over the thread pool).
#include <QColor>
#include <QImage>
#include <QPixmap>

namespace mahal {

// sigma in the picture's own pixels; 0 or less gives the picture as it is.
QImage blurredImage(const QImage& image, qreal sigma);
// sigma in logical pixels: the picture's device pixel ratio is applied.
QPixmap blurredPixmap(const QPixmap& pixmap, qreal sigma);
// The two halves of blurredPixmap: the picture blurred (sigma in its own
// pixels), which any thread may do, and the pixmap of it, made on the
// screens' thread without a copy. A valid `over` is laid over the blurred
// picture (a dialog's shade over its backdrop), drawn with it in one pass.
//
// A wide blur is made on the picture reduced by reductionFor(sigma): a
// power of two up to kMostReduced that leaves a sigma of at least
// kReducedSigma, over a picture of at least twice kReducedFromSide each way
// at that size; then drawn back up. It comes within a level or two of the
// full-size blur (the block means and the drawing up are themselves
// blurs of under a third of the sigma) at a small part of its cost.
inline constexpr qreal kReducedSigma = 1.25;
inline constexpr int kMostReduced = 8;
inline constexpr int kReducedFromSide = 16;
int reductionFor(qreal sigma, QSize size);
QImage blurredPicture(const QImage& image, qreal sigma, const QColor& over = QColor());
// Gives a picture the blur made back once it is no longer drawn, for the
// next blur to write into (a picture still held elsewhere is let go).
void keepForBlurs(QImage picture);
QPixmap pixmapOfBlurred(QImage blurred);

}  // namespace mahal
