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

class ThemeManager;

// The colours are the theme's sliderTrackStart, sliderTrackMiddle and sliderTrackEnd.
QLinearGradient gradientTrackBrush(const QRectF& bar, Qt::LayoutDirection direction, const ThemeManager& theme);
void paintGradientRectSliderTrack(QPainter& p, const QRectF& bar, Qt::LayoutDirection direction,
                                  const ThemeManager& theme);

}  // namespace mahal
