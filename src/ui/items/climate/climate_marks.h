#pragma once
// The marks of the climate views drawn without picture files: the sun of
// heating and the snowflake of cooling, in the theme's colours; and the fan
// picture turning about its centre, with the running flag the views share;
// and the split of the tiles that show marks in a column beside a readout.
#include <QColor>
#include <QRect>
#include <QRectF>

class QPainter;
class QPixmap;
class QWidget;
class QVariantAnimation;
class QObject;

namespace mahal {

void drawSunMark(QPainter& p, const QRectF& box, const QColor& color);
void drawSnowflakeMark(QPainter& p, const QRectF& box, const QColor& color);

// A fan that turns once a second while its item runs. follow() at every
// redraw: running and not yet turning starts from 0; stopped while turning
// stops where it is. It turns for kSpinTurns turns after each redraw that
// finds it running, then rests upright until the next: an idle page draws
// nothing (turning() still tells that the item runs).
class TurningFan {
public:
    static constexpr int kSpinTurns = 3;
    explicit TurningFan(QObject* owner);
    void follow(bool running);
    bool turning() const { return running_; }
    double angle() const;
    QVariantAnimation* rotation() const { return rotation_; }

private:
    QVariantAnimation* rotation_;
    bool running_ = false;
};

// The split of the fan-coil and controller tiles: the widget's centred
// square, a mark column a quarter of it wide at the leading side (mirrored
// right to left) and the readout beside it, three times as wide.
struct ClimateTileSplit {
    int side = 0;
    int column = 0;
    QRect square, marks, readout;
    // The readout less a twentieth of the side at either end.
    QRect readoutBox() const { return readout.adjusted(side / 20, 0, -side / 20, 0); }
};
ClimateTileSplit climateTileSplit(const QWidget& view);

// pm centred across the mark column, its centre at share of the side down.
void drawInMarkColumn(QPainter& p, const ClimateTileSplit& split, const QPixmap& pm, double share);
// The air-conditioner fan at fan's angle, a column wide, in the column's
// lower half.
void drawTurningFanMark(QPainter& p, const ClimateTileSplit& split, const TurningFan& fan);

}  // namespace mahal
