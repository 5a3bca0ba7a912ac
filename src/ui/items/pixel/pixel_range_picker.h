#pragma once
// Choosing a range of pixels on a strip.
//
// PixelRangeSlider: two thumbs, the start and the end of a range, on a
// track from a lower to an upper bound cut into equal divisions, laid out
// left to right in every language (pixel numbers grow to the right, as
// along the strip). A press moves the nearer thumb there and a drag moves
// it on; the thumbs never pass each other. From the keyboard, Tab goes
// from the start thumb to the end thumb (Shift+Tab back) before it leaves
// the slider, and the arrows move the thumb in hand a division, Page Up and
// Page Down ten, Home and End as far as it can go. A value outside the
// bounds is drawn at the nearest bound and stays as it is until its thumb
// is moved.
//
// PixelRangePickerDialog ("Adjust Pixels"): the range pixel by pixel, a
// plus and a minus button at each end beside the slider; the check mark
// hands the start and end back, the close button drops them.
#include "ui/dialogs/base_dialog_structure.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace mahal {

class PixelRangeSlider : public QWidget {
    Q_OBJECT
public:
    enum Thumb { Start, End };

    PixelRangeSlider(double lower, double upper, int divisions, double start, double end, QWidget* parent = nullptr);

    double lower() const { return lower_; }
    double upper() const { return upper_; }
    int divisions() const { return divisions_; }
    double start() const { return start_; }
    double end() const { return end_; }
    // Shows a new range (as it is; drawn within the bounds).
    void setRange(double start, double end);
    // The thumb the keys move.
    Thumb activeThumb() const { return active_; }
    void setActiveThumb(Thumb t);

    // Where a value sits along the track, in the slider's own coordinates
    // (clamped to the bounds), and the division nearest to a place.
    double xFor(double v) const;
    double valueAtX(double x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user moved a thumb; both values as they stand now.
    void moved(double start, double end);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    double step() const;
    double snap(double v) const;
    double shown(double v) const;  // within the bounds
    double trackLeft() const;
    double trackRight() const;
    // Moves a thumb to v (snapped, kept on its side of the other thumb).
    void moveThumb(Thumb t, double v);
    // Whether the thumb in hand is known by the finger at x (two thumbs at
    // one place are told apart by the way it first moves).
    bool decide(double x);

    double lower_, upper_;
    int divisions_;
    double start_, end_;
    Thumb active_ = Start;
    bool dragging_ = false;
    bool undecided_ = false;
    double pressX_ = 0;
};

class PixelRangePickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    PixelRangePickerDialog(double lower, double upper, double start, double end,
                           std::function<void(double start, double end)> chosen);

    // The window's width but at most 600, by its height but at most 170.
    static QSize dialogSize(QSize window);

    double start() const { return start_; }
    double end() const { return end_; }
    PixelRangeSlider* slider() const { return slider_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* startPlus() const { return startPlus_; }
    QPushButton* startMinus() const { return startMinus_; }
    QPushButton* endPlus() const { return endPlus_; }
    QPushButton* endMinus() const { return endMinus_; }
    QLabel* startText() const { return startText_; }
    QLabel* endText() const { return endText_; }

protected:
    QWidget* initialFocus() const override;

private:
    void redraw();

    double lower_, upper_, start_, end_;
    PixelRangeSlider* slider_;
    QPushButton* confirm_;
    QPushButton *startPlus_, *startMinus_, *endPlus_, *endMinus_;
    QLabel *startText_, *endText_;
};

}  // namespace mahal
