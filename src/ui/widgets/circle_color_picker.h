#pragma once
// A colour chosen by hue and lightness: a hue ring with a thumb to drag, a
// disk in the middle that shows the colour, and a lightness bar under it.
// Every colour it reports is fully saturated (HSL saturation 1, opaque). It
// starts at the hue and lightness of the colour given (its saturation is
// ignored; a grey starts at hue 0) and reports every change at once, also
// during a drag: callers that send the colour on debounce it themselves.
//
// Hue angles grow clockwise from the right on the screen, as the ring's
// colours do: straight right is 0 (red), straight below 90, above 270.
//
// The picker is a square ring of side s over a box s + 70 high, s being the
// smaller of the width and the height less 70. The mouse drags the ring's
// thumb (a press anywhere on the ring's square but the bar) or the bar's
// (lightness = x ÷ width, clamped). The keyboard: Left and Right turn the
// hue 5° anticlockwise and clockwise, Up and Down raise and lower the
// lightness by 0.05; Page Up and Page Down by 0.5.
#include <QColor>
#include <QWidget>

#include <functional>

namespace mahal {

class ThemeManager;

class CircleColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExtraHeight = 70;  // under the ring's square

    CircleColorPicker(const QColor& initial, const ThemeManager& theme, std::function<void(const QColor&)> onChange = {},
                      QWidget* parent = nullptr);

    // The hue (degrees) and lightness a colour starts the picker at.
    static double initialHue(const QColor& c);
    static double initialLightness(const QColor& c);
    // The hue (degrees, 0 to 360) of a point, seen from a centre.
    static double hueAt(QPointF point, QPointF centre);

    double hue() const { return hue_; }
    double lightness() const { return lightness_; }
    // hue, saturation 1, the lightness, opaque.
    QColor color() const;
    // Clamped to 0..360 and 0..1, as the controls do; reported when changed.
    void setHue(double degrees);
    void setLightness(double lightness);

    // Geometry, in the picker's own coordinates, for its size now.
    int side() const;
    QRectF ringBox() const;  // the hue picker's square
    QPointF ringCentre() const;
    double thumbTrackRadius() const;  // where the hue thumb's centre runs
    QPointF hueThumbCentre() const;
    QRectF previewDisk() const;
    QRectF lightnessBox() const;  // the bar with its thumb, 26 high
    QPointF lightnessThumbCentre() const;
    // How far the thumbs are drawn (0.9 while dragged, else 1).
    double thumbScale() const { return dragging_ == Drag::None ? 1.0 : 0.9; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Drag { None, Hue, Lightness };
    void follow(QPointF at);
    void changed();
    void drawThumb(QPainter& p, QPointF centre, double size, const QColor& colour) const;

    const ThemeManager& theme_;
    std::function<void(const QColor&)> onChange_;
    double hue_;
    double lightness_;
    Drag dragging_ = Drag::None;
};

}  // namespace mahal
