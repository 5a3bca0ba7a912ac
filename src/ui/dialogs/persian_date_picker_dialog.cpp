/*
 * Wraps Qt's calendar widget, set to the Jalali calendar, in a framed dialog with a check button.
 * The constructor limits and places the selection, then the button and the calendar's own
 * activation both lead to confirm(), which closes the dialog and reports the selected day. Two
 * static helpers turn a day into bounds of its Persian year for callers that need a range.
 */
#include "ui/dialogs/persian_date_picker_dialog.h"

#include "core/l10n/texts_program_editor.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace date_picker_ui {
using theme_metrics::m;
const QCalendar& jalaliCalendar() {
    // Built at the first call and shared from then on, by the helpers and the widget alike.
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}
}  // namespace date_picker_ui

using namespace date_picker_ui;

QSize PersianDatePickerDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 420), capped(window.height(), 0.9, 420)};
}

QDate PersianDatePickerDialog::firstOfPersianYear(QDate day) {
    // The year is read in the Persian calendar and the date built in it too: 1 June 2024 falls in
    // 1403, so the result is 20 March 2024.
    return QDate(jalaliCalendar().partsFromDate(day).year, 1, 1, jalaliCalendar());
}

QDate PersianDatePickerDialog::lastOfPersianYear(QDate day) {
    return QDate(jalaliCalendar().partsFromDate(day).year, 12, 29, jalaliCalendar());
}

PersianDatePickerDialog::PersianDatePickerDialog(QDate initial, QDate first, QDate last,
                                                 std::function<void(QDate)> picked)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::program_editor::selectDate),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      picked_(std::move(picked)) {
    setObjectName(QStringLiteral("persianDatePicker"));
    const ThemeManager& t = theme();
    ok_ = page::barButton(lineIcon(LineIcon::check, t.textColor, m.iconButton - 6), QString(),
                          QStringLiteral("datePickerOk"), this);
    leftBar()->addWidget(ok_);
    connect(ok_, &QPushButton::clicked, this, &PersianDatePickerDialog::confirm);

    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    calendar_ = new QCalendarWidget(content());
    calendar_->setObjectName(QStringLiteral("persianCalendar"));
    calendar_->setCalendar(jalaliCalendar());
    calendar_->setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    calendar_->setLayoutDirection(Qt::RightToLeft);
    calendar_->setFirstDayOfWeek(Qt::Saturday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The Persian short names are whole words: one letter a day keeps
    // the seven columns in a phone's width.
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setGridVisible(false);
    // The limits count only as a valid, ordered pair; otherwise the widget keeps its own default
    // range.
    if (first.isValid() && last.isValid() && first <= last) calendar_->setDateRange(first, last);
    QDate start = initial.isValid() ? initial : first;
    // The same test again, because std::clamp is undefined when first is after last. With a range
    // of 10 to 20 March, an initial 25 March opens at the 20th; an invalid initial day has already
    // become first.
    if (first.isValid() && last.isValid() && first <= last) start = std::clamp(start, first, last);
    calendar_->setSelectedDate(start);
    calendar_->setPalette(t.palette());
    // Qt gives the calendar's navigation bar this object name, so the rules reach that bar and its
    // tool buttons and leave the day grid to the palette.
    calendar_->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar{background:%1;border-radius:%2px;}"
                                            "#qt_calendar_navigationbar QToolButton{color:%3;background:transparent;}")
                                 .arg(ThemeManager::css(t.fieldBackground))
                                 .arg(m.barRadius)
                                 .arg(ThemeManager::css(t.textColor)));
    QTextCharFormat weekend;  // Friday is the week's rest day: no red Saturday and Sunday
    weekend.setForeground(t.textColor);
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    col->addWidget(calendar_, 1);
    // The date the signal carries is ignored: confirm() reads the selection itself, so both ways
    // of accepting share one path.
    connect(calendar_, &QCalendarWidget::activated, this, [this] { confirm(); });
}

QWidget* PersianDatePickerDialog::initialFocus() const { return calendar_; }

void PersianDatePickerDialog::confirm() {
    const QDate day = calendar_->selectedDate();
    // The callback and the day are copied before closing, so the report does not depend on the
    // dialog or its calendar.
    closeThen([picked = picked_, day] {
        if (picked) picked(day);
    });
}

}  // namespace mahal
