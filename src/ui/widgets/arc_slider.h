#pragma once
// A circular slider: an arc from 150 degrees (clockwise from the right,
// lower left) over 240 degrees to the lower right, with a progress bar
// along it up to the value and a thumb at its end. A press on the ring
// jumps to the place and dragging follows the finger (the gap under the
// ring snaps to its nearer end); the arrow keys move it a unit. It reads
// the same in both directions. A centre view (setCenter) sits inside the
// ring and takes its own presses.
//
// While it moves, moved() reports each position; released() reports the
// last one once the finger is lifted (or a key has moved it), which is when
// the owner acts.
#include <QWidget>

namespace mahal {

class ThemeManager;

class ArcSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStartDegrees = 150;
    static constexpr double kSweepDegrees = 240;

    ArcSlider(double minimum, double maximum, double value, const ThemeManager& theme, QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows v (clamped), unless the user is dragging the slider.
    void setValue(double v);
    bool dragging() const { return dragging_; }
    void setProgressWidth(int width);
    void setCenter(QWidget* center);
    QWidget* center() const { return center_; }

    // The value at a point of the slider, and where a value sits on the ring.
    double valueAt(QPointF point) const;
    QPointF pointFor(double v) const;

    QSize sizeHint() const override { return {220, 220}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

Q_SIGNALS:
    void moved(double value);
    void released(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRectF ring() const;
    void moveTo(double v);

    const ThemeManager& theme_;
    double min_, max_, value_;
    int progressWidth_ = 10;
    bool dragging_ = false;
    QWidget* center_ = nullptr;
};

}  // namespace mahal
