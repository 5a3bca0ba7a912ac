#pragma once
// The slider track of the light and fan-coil dialogs: one rounded bar
// (corner radius half its height) filled with a horizontal gradient from
// light blue through white to orange, reversed right to left; the thumb's
// position does not change it.
#include <QRectF>
#include <Qt>

class QPainter;
class QLinearGradient;

namespace mahal {

QLinearGradient gradientTrackBrush(const QRectF& bar, Qt::LayoutDirection direction);
void paintGradientRectSliderTrack(QPainter& p, const QRectF& bar, Qt::LayoutDirection direction);

}  // namespace mahal
