#pragma once
// A horizontal slider over a range cut into equal divisions, with its label
// in a bubble over the thumb. Moved by dragging (a press jumps to the
// place), by the mouse wheel (a notch a division), and by the keys: the
// arrows move the thumb the way they point (Up raises), Page Up and Page
// Down five divisions, Home and End the ends. It runs from the start edge:
// in a right-to-left layout the minimum is at the right.
#include <QWidget>

namespace mahal {

class ThemeManager;

class StepSlider : public QWidget {
    Q_OBJECT
public:
    // Divisions below 1 leave the slider continuous (the keys and the wheel
    // then move it by 1). A maximum below the minimum is the minimum.
    StepSlider(double minimum, double maximum, int divisions, const ThemeManager& theme, QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows v (clamped to the range) as it is, on a division or not.
    void setValue(double v);
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    int divisions() const { return divisions_; }
    // The value of a division, or 0 when continuous.
    double divisionSize() const;
    // The text of the bubble over the thumb; none when empty.
    void setLabel(const QString& label);
    QString label() const { return label_; }

    // Where a value sits along the track, in the slider's own coordinates.
    double xFor(double v) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Moved by the user, to a division (or anywhere when continuous).
    void valueChanged(double value);
    // A move by the user has ended: the finger lifted, or a key or a wheel
    // notch moved it.
    void released(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    double trackLeft() const;
    double trackRight() const;
    double trackY() const;
    // The value under x, on the nearest division.
    double valueAtX(double x) const;
    double snap(double v) const;
    // The division count steps away from v (whole divisions; from between
    // two divisions the first step lands on the next one).
    double stepped(double v, int steps) const;
    void move(double v);

    const ThemeManager& theme_;
    double min_, max_;
    int divisions_;
    double value_;
    QString label_;
    bool dragging_ = false;
    int wheelRest_ = 0;
};

}  // namespace mahal
