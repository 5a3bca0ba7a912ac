#pragma once
// A straight slider over a whole-number range on the gradient track (light
// blue to orange), laid out left to right in every language, with a white
// round thumb. Dragging (a press jumps to the place) moves it a unit at a
// time and reports moved(); lifting the finger reports released(). The
// arrow keys move it a unit and report both.
#include <QWidget>

namespace mahal {

class ThemeManager;

class GradientSlider : public QWidget {
    Q_OBJECT
public:
    GradientSlider(int minimum, int maximum, double value, const ThemeManager& theme, QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows v (clamped; a value outside the range sits at its end), unless
    // the user is dragging.
    void setValue(double v);
    bool dragging() const { return dragging_; }
    void setTrackHeight(int height);
    int thumbRadius() const { return 12; }
    double xFor(double v) const;

    QSize sizeHint() const override { return {240, 40}; }
    QSize minimumSizeHint() const override { return {80, 32}; }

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
    double valueAtX(double x) const;
    void moveTo(double v);

    const ThemeManager& theme_;
    int min_, max_;
    double value_;
    int trackHeight_ = 8;
    bool dragging_ = false;
};

}  // namespace mahal
