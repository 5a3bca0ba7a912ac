#pragma once
// Sets a duration on up to five wheels: days, hours, minutes, seconds and
// milliseconds (in steps of 20). The wheels and their names run right to
// left in every language (read from the left: day, hour, minute, second,
// millisecond). The dialog edits the Time it is given in place: turning a
// wheel writes its unit at once; units without a wheel keep their values;
// the total is left for the receiver to recompute. "Ok" closes the dialog,
// then reports that same Time.
//
// A wheel runs from 0 to maxTime's value of its unit, or to the unit's own
// bound (30 days, 23 hours, 59 minutes, 59 seconds, 980 ms) where that is 0.
// A unit outside its wheel's values opens at the nearest one, which is
// written back, so the Time reported is the one shown.
#include "core/duration.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <array>
#include <memory>

namespace mahal {

class NumberWheel;

class PersianTimePickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    enum Unit { Millisecond, Second, Minute, Hour, Day };

    struct Options {
        bool hasDay = false;
        bool hasHour = true;
        bool hasMinutes = true;
        bool hasSecond = true;
        bool hasMilliSecond = false;
        Time maxTime = defaultMaxTime();
    };
    // 30 days, 23 hours, 59 minutes, 59 seconds and 980 ms.
    static Time defaultMaxTime();

    PersianTimePickerDialog(std::function<void(Time&)> result, std::shared_ptr<Time> time, Options options);
    PersianTimePickerDialog(std::function<void(Time&)> result, std::shared_ptr<Time> time)
        : PersianTimePickerDialog(std::move(result), std::move(time), Options{}) {}

    // min(0.5 × window width, 500) × min(0.8 × window height, 300).
    static QSize dialogSize(QSize window);
    // The last value of a unit's wheel for a maxTime, and its step.
    static int wheelEnd(Unit unit, const Time& maxTime);
    static int wheelStep(Unit unit) { return unit == Millisecond ? 20 : 1; }

    // The wheel of a unit, or null when it is not shown.
    NumberWheel* wheel(Unit unit) const { return wheels_[unit]; }
    QLabel* unitName(Unit unit) const { return names_[unit]; }
    QPushButton* okButton() const { return ok_; }
    const std::shared_ptr<Time>& time() const { return time_; }

protected:
    QWidget* initialFocus() const override;

private:
    std::shared_ptr<Time> time_;
    std::array<NumberWheel*, 5> wheels_{};
    std::array<QLabel*, 5> names_{};
    QPushButton* ok_;
};

}  // namespace mahal
