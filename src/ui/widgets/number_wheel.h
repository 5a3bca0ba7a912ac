#pragma once
// A vertical wheel of whole numbers, from a first to a last value in steps:
// three rows show, the middle one is the chosen value. Turned by dragging,
// by the mouse wheel (a notch a step), by the arrow keys (Up and Down a
// step, Page Up and Page Down five, Home and End the ends) and by a click on
// the row above or below. Its rows are at most ThemeMetrics::wheelRow high
// and shrink when the wheel has less than three of those. Digits are
// centred, so the wheel reads the same in both directions.
#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace mahal {

class ThemeManager;

class NumberWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 3;

    // A last value below the first offers the first only; a step below 1 is 1.
    NumberWheel(int from, int to, int step, const ThemeManager& theme, QWidget* parent = nullptr);

    int value() const { return valueAt(index_); }
    // The offered value nearest v.
    void setValue(int v);
    int from() const { return from_; }
    int to() const { return valueAt(count_ - 1); }  // the last value offered
    int step() const { return step_; }
    int count() const { return count_; }
    QList<int> values() const;
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A wheel of its own look: every number in one face (the chosen one in
    // its own colour, not bolder) in rows of a fixed height.
    struct Look {
        QFont font;
        QColor chosen;
        int rowHeight = 0;
        int width = 0;
    };
    void setLook(const Look& look);

Q_SIGNALS:
    // The chosen value changed by the user.
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int valueAt(int index) const { return from_ + index * step_; }
    int nearestIndex(int v) const;
    // Moves to index (clamped), emitting valueChanged when it changes.
    void choose(int index);

    const ThemeManager& theme_;
    int from_, step_, count_;
    int index_ = 0;
    double shown_ = 0;  // the row at the centre, fractional while dragging
    bool dragging_ = false;
    bool moved_ = false;
    double pressY_ = 0;
    double pressShown_ = 0;
    int wheelRest_ = 0;  // a partial notch of a fine-grained wheel
    std::optional<Look> look_;
};

}  // namespace mahal
