#pragma once
// The meters' views, drawn from the item at each paint:
//   - MultiMeterView: a 240° gauge from 0 to the full scale, its band in the
//     quantity's colour and a needle at the reading (held at the nearer end
//     outside the scale); the main form adds the axis with ticks and labels
//     and the reading with its unit under the dial.
//   - LevelMeterView: a rounded tank, lighter before a reading, filled from
//     the bottom to the level; the main form adds the level under it.
//   - LuxMeterView: the dial, its pointer turned by lux × 270 / 100 degrees
//     and the level along the bottom.
//   - RangeMeterView: the meter's picture.
#include "ui/items/item_view_child.h"

namespace mahal {

class MultiMeter;
class LevelMeter;
class LuxMeter;
class RangeMeter;
class ThemeManager;

class MultiMeterView : public ItemViewChild {
    Q_OBJECT
public:
    MultiMeterView(const std::shared_ptr<MultiMeter>& meter, bool mainForm, QWidget* parent = nullptr);
    // The needle's angle in degrees, counter-clockwise from 3 o'clock as Qt
    // draws arcs: 210° at 0, −30° at the full scale.
    static double needleAngle(double value, double fullScale);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool main_;
};

class LevelMeterView : public ItemViewChild {
    Q_OBJECT
public:
    LevelMeterView(const std::shared_ptr<LevelMeter>& meter, bool mainForm, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool main_;
};

// A tank of the given outline size, its fill clipped to its inside: used by
// the level meter's view and dialog. The level is held to 0–100 for the
// fill.
void paintTank(QPainter& p, const QRectF& tank, double radius, std::optional<std::int64_t> level, double opacity,
               const ThemeManager& theme);

class LuxMeterView : public ItemViewChild {
    Q_OBJECT
public:
    explicit LuxMeterView(const std::shared_ptr<LuxMeter>& meter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class RangeMeterView : public ItemViewChild {
    Q_OBJECT
public:
    explicit RangeMeterView(const std::shared_ptr<RangeMeter>& meter, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override { return ImagesList::RangeMeter; }
};

}  // namespace mahal
