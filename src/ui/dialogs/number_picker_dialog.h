#pragma once
// Picks a whole number on a wheel, from a minimum to a maximum in steps of
// 1, on a plain card (no frame). "Ok" closes the dialog, then reports the
// wheel's value; the wheel starts at the initial value, brought into the
// range when outside it.
#include "ui/widgets/dialog_stack.h"

#include <functional>

class QLabel;
class QPushButton;

namespace mahal {

class NumberWheel;

class NumberPickerDialog : public DialogOverlay {
    Q_OBJECT
public:
    NumberPickerDialog(const QString& title, int initial, int minimum, int maximum, std::function<void(int)> result);

    // min(0.8 × window width, 350) × min(0.8 × window height, 250).
    static QSize dialogSize(QSize window);

    int value() const { return value_; }
    NumberWheel* wheel() const { return wheel_; }
    QLabel* title() const { return title_; }
    QPushButton* okButton() const { return ok_; }
    QWidget* card() const { return card_; }

protected:
    QRect dialogArea() const override;
    QWidget* initialFocus() const override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int value_;
    QWidget* card_;
    QLabel* title_;
    NumberWheel* wheel_;
    QPushButton* ok_;
};

}  // namespace mahal
