#pragma once
// The numeric read-outs of the climate views: the number in the embedded
// seven-segment face ("SevenSegment", bold), its unit after it in the
// theme's face, always left to right, scaled to fill a box.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace mahal {

// The seven-segment face at pixelSize, registered on first use; the
// theme's face when the embedded one is missing.
QFont sevenSegmentFont(int pixelSize);
bool sevenSegmentFontLoaded();

// Draws number and unit centred in box, as large as fits.
void drawSevenSegmentReadout(QPainter& p, const QRect& box, const QString& number, const QString& unit,
                             const QColor& color);

}  // namespace mahal
