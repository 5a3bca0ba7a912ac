#pragma once
// Picks a whole number on a slider laid out left to right in every
// language. The slider runs from the minimum to the maximum in as many
// divisions as the maximum's whole part (so −20 to 20 moves in steps of 2,
// 0 to 100 in steps of 1); a maximum of 0 or less leaves it continuous. Its
// position, rounded, is the value; "Ok" closes the dialog, then reports it.
// The value starts at the initial one, brought into the range.
#include "ui/dialogs/base_dialog_structure.h"

namespace mahal {

class StepSlider;

class SliderPickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    SliderPickerDialog(const QString& title, int initial, double minimum, double maximum,
                       std::function<void(int)> result);

    // min(0.8 × window width, 500) × min(0.5 × window height, 200).
    static QSize dialogSize(QSize window);
    // The divisions of a range ending at maximum.
    static int divisionsFor(double maximum);

    int value() const { return value_; }
    StepSlider* slider() const { return slider_; }
    QPushButton* okButton() const { return ok_; }

protected:
    QWidget* initialFocus() const override;

private:
    int value_;
    StepSlider* slider_;
    QPushButton* ok_;
};

}  // namespace mahal
