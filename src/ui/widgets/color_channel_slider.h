#pragma once
// One channel of a colour (red, green or blue) on a straight slider from 0
// to 255, laid out left to right in every language: a track from black to
// the channel's full colour, a white round thumb, and the value (rounded)
// at the track's end. Dragging (a press jumps to the place) moves it
// continuously and reports moved(); lifting the finger reports released().
// The arrow keys move it a unit and report both.
#include <QWidget>

namespace mahal {

class ThemeManager;

class ColorChannelSlider : public QWidget {
    Q_OBJECT
public:
    enum class Channel { Red, Green, Blue };
    static constexpr int kMaximum = 255;

    ColorChannelSlider(Channel channel, double value, const ThemeManager& theme, QWidget* parent = nullptr);

    Channel channel() const { return channel_; }
    double value() const { return value_; }
    // Shows v (clamped), unless the user is dragging.
    void setValue(double v);
    bool dragging() const { return dragging_; }
    // The track's ends, in the slider's own coordinates, and the value
    // under a point of it.
    double xFor(double v) const;
    double valueAtX(double x) const;
    // The value as the slider shows it.
    QString valueText() const;

    QSize sizeHint() const override { return {260, 40}; }
    QSize minimumSizeHint() const override { return {120, 32}; }

Q_SIGNALS:
    void moved(double value);
    void released(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void moveTo(double v);
    double trackLeft() const;
    double trackRight() const;

    Channel channel_;
    const ThemeManager& theme_;
    double value_;
    bool dragging_ = false;
};

}  // namespace mahal
