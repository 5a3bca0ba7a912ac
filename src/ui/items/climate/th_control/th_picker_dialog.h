#pragma once
// The picker of a controller's limit: a wheel of whole numbers, a point, a
// wheel of tenths and the unit, always left to right, in seven segments.
// "Ok" closes it and passes the value on; closing it any other way passes
// nothing.
//
// A negative value keeps its sign in the tenths: -3.5 with the tenth 2 is
// -3.2. Turning the whole wheel keeps the tenths and takes the sign of the
// whole number chosen, so -3.5 turned to -4 is -4.5 and 2.5 turned to -1 is
// -1.5 (turned to 0, the old sign stays: -0.5).
#include "ui/dialogs/base_dialog_structure.h"

#include <functional>

class QPushButton;

namespace mahal {

class NumberWheel;

// The whole part (the fraction dropped) and the tenth the wheels show.
int thPickerWhole(double value);
int thPickerTenth(double value);
// The value with the whole wheel at whole, or the tenths wheel at tenth.
double thPickerWithWhole(double value, int whole);
double thPickerWithTenth(double value, int tenth);

class THPickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    THPickerDialog(bool humidity, double value, int lowest, int highest, std::function<void(double)> onConfirm);

    static QSize dialogSize(QSize window);

    double value() const { return value_; }
    NumberWheel* wholeWheel() const { return whole_; }
    NumberWheel* tenthWheel() const { return tenth_; }
    QPushButton* okButton() const { return ok_; }

private:
    double value_;
    NumberWheel* whole_ = nullptr;
    NumberWheel* tenth_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace mahal
