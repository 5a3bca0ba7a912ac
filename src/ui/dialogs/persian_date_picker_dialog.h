#pragma once
// A day picked on the Persian (Jalali) calendar: a month grid of Qt's
// calendar widget over the Jalali calendar, the week from Saturday, the
// month names and digits in Persian in every language. It offers the days
// from first to last only; an initial day outside them opens at the
// nearest one. The check mark (or Enter, or a double click on a day)
// closes the picker, then reports the chosen day (a QDate, which is the
// same day in every calendar); closed any other way it reports nothing.
#include "ui/dialogs/base_dialog_structure.h"

#include <QDate>

#include <functional>

class QCalendarWidget;

namespace mahal {

class PersianDatePickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    PersianDatePickerDialog(QDate initial, QDate first, QDate last, std::function<void(QDate)> picked);

    // min(0.9 × window width, 420) × min(0.9 × window height, 420).
    static QSize dialogSize(QSize window);
    // 1 Farvardin and 29 Esfand of the Persian year the day is in.
    static QDate firstOfPersianYear(QDate day);
    static QDate lastOfPersianYear(QDate day);

    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* okButton() const { return ok_; }

protected:
    QWidget* initialFocus() const override;

private:
    void confirm();

    std::function<void(QDate)> picked_;
    QCalendarWidget* calendar_;
    QPushButton* ok_;
};

}  // namespace mahal
