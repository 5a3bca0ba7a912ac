#pragma once
// A straight slider over a whole-number range on the gradient track (light
// blue to orange), laid out left to right in every language, with a white
// round thumb. Dragging (a press jumps to the place) moves it a unit at a
// time and reports moved(); lifting the finger reports released(). The
// arrow keys move it a unit and report both.
#include "ui/widgets/line_slider.h"

namespace mahal {

class ThemeManager;

class GradientSlider : public LineSlider {
    Q_OBJECT
public:
    GradientSlider(int minimum, int maximum, double value, const ThemeManager& theme, QWidget* parent = nullptr);

    void setTrackHeight(int height);
    int thumbRadius() const { return 12; }

    QSize sizeHint() const override { return {240, 40}; }
    QSize minimumSizeHint() const override { return {80, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;
    double trackLeft() const override { return thumbRadius() + 2; }
    double trackRight() const override { return width() - thumbRadius() - 2; }

private:
    const ThemeManager& theme_;
    int trackHeight_ = 8;
};

}  // namespace mahal
