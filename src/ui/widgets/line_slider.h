#pragma once
// What the program's straight sliders share: a value over a range on a
// track laid out left to right in every language. Dragging (a press jumps
// to the place) reports moved(); lifting the finger reports released(); the
// arrow keys move a unit and report both. A slider of whole steps rounds
// what the finger points at. Each slider draws itself and says where its
// track lies.
#include <QWidget>

namespace mahal {

class LineSlider : public QWidget {
    Q_OBJECT
public:
    double value() const { return value_; }
    // Shows v (clamped; a value outside the range sits at its end), unless
    // the user is dragging.
    void setValue(double v);
    bool dragging() const { return dragging_; }
    // The place of a value on the track, and the value under a place.
    double xFor(double v) const;
    double valueAtX(double x) const;

Q_SIGNALS:
    void moved(double value);
    void released(double value);

protected:
    LineSlider(double minimum, double maximum, double value, bool wholeSteps, QWidget* parent);
    // The track's ends, in the slider's own coordinates.
    virtual double trackLeft() const = 0;
    virtual double trackRight() const = 0;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    double min_, max_;
    double value_;

private:
    void moveTo(double v);

    bool wholeSteps_;
    bool dragging_ = false;
};

}  // namespace mahal
