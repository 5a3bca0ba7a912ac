#pragma once
// One channel of a colour (red, green or blue) on a straight slider from 0
// to 255, laid out left to right in every language: a track from black to
// the channel's full colour, a white round thumb, and the value (rounded)
// at the track's end. Dragging (a press jumps to the place) moves it
// continuously and reports moved(); lifting the finger reports released().
// The arrow keys move it a unit and report both.
#include "ui/widgets/line_slider.h"

namespace mahal {

class ThemeManager;

class ColorChannelSlider : public LineSlider {
    Q_OBJECT
public:
    enum class Channel { Red, Green, Blue };
    static constexpr int kMaximum = 255;

    ColorChannelSlider(Channel channel, double value, const ThemeManager& theme, QWidget* parent = nullptr);

    Channel channel() const { return channel_; }
    // The value as the slider shows it.
    QString valueText() const;

    QSize sizeHint() const override { return {260, 40}; }
    QSize minimumSizeHint() const override { return {120, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;
    double trackLeft() const override;
    double trackRight() const override;

private:
    Channel channel_;
    const ThemeManager& theme_;
};

}  // namespace mahal
