#pragma once
// A program's repeat rule ("Repeat type") in two tabs: how often it may run
// within a day (RepeatInDayTab: once, every time, after a timeout since the
// last run, or one interval apart, which needs a time range among its
// triggers or conditions) and on which days (RepeatCustomTab: no rule,
// every n days from a start date, week days, or a list of dates). Every
// control writes the program's rule at once; the check mark closes the
// dialog, then reports the program; the frame's close undoes nothing.
//
// The start date shown on opening the second tab (now, when the rule has
// none) reaches the rule with the check mark only; a date picked there
// reaches it at once. The dates are picked on the Persian calendar, within
// the current Persian year; a start date of another year is shown and kept
// until another is picked.
#include "model/scenarios/repeat.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/dialogs/persian_time_picker_dialog.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace mahal {

class SmartScenario;
class WeekView;

// The label of a day rule, and the entries of the day period (1 to 30).
QString repeatTypeText(ScenarioRepeatType type);
QString dayPeriodText(std::int64_t everySomeDays);

class RepeatInDayTab : public QWidget {
    Q_OBJECT
public:
    RepeatInDayTab(std::shared_ptr<SmartScenario> program, QWidget* parent);
    // Shows the rule as it is now.
    void refresh();

    // The radio of a mode (0 to 3).
    QRadioButton* radio(std::int64_t mode) const;
    QPushButton* timeoutButton() const { return timeout_; }
    QPushButton* intervalButton() const { return interval_; }
    // The information sign of the interval row (shown while no time range).
    QPushButton* rangeInfo() const { return info_; }

private:
    void pickTimeout();
    void pickInterval();
    // A number of seconds of the rule, set on the picker's wheels.
    void pickSeconds(std::int64_t Repeat::*field, const PersianTimePickerDialog::Options& wheels);

    std::shared_ptr<SmartScenario> program_;
    QButtonGroup* modes_;
    QPushButton* timeout_;
    QPushButton* interval_;
    QPushButton* info_;
};

class RepeatCustomTab : public QWidget {
    Q_OBJECT
public:
    RepeatCustomTab(std::shared_ptr<SmartScenario> program, QWidget* parent);
    void refresh();

    // The start time the tab shows: the rule's, or the moment it was first
    // shown when the rule has none (0 before that).
    std::int64_t shownStartTime() const;
    // Writes the start time taken when the tab was first shown into a rule
    // that still has none.
    void keepStartTime();

    QComboBox* typeBox() const { return type_; }
    QComboBox* periodBox() const { return period_; }
    QPushButton* startButton() const { return start_; }
    WeekView* weekView() const { return week_; }
    QPushButton* addDateButton() const { return addDate_; }
    // The rows of the listed dates, in list order: their titles and delete
    // buttons.
    const std::vector<QLabel*>& dateTitles() const { return dateTitles_; }
    const std::vector<QPushButton*>& dateDeletes() const { return dateDeletes_; }
    // The section shown for the rule's type.
    QWidget* section() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pickStart();
    void addDate();
    void fillDates();

    std::shared_ptr<SmartScenario> program_;
    std::int64_t openedAt_ = 0;  // 0: not shown yet
    QComboBox* type_;
    QStackedWidget* sections_;
    QComboBox* period_;
    QPushButton* start_;
    WeekView* week_;
    QPushButton* addDate_;
    QVBoxLayout* dateRows_;
    std::vector<QLabel*> dateTitles_;
    std::vector<QPushButton*> dateDeletes_;
};

class RepeatDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    RepeatDialog(std::function<void(SmartScenario&)> onSave, std::shared_ptr<SmartScenario> program);

    // min(0.5 × window width, 400) × min(0.8 × window height, 800).
    static QSize dialogSize(QSize window);
    // The days the date pickers offer: the current Persian year.
    static QDate firstDay();
    static QDate lastDay();

    QPushButton* doneButton() const { return done_; }
    QTabBar* tabBar() const { return tabs_; }
    RepeatInDayTab* inDayTab() const { return inDay_; }
    RepeatCustomTab* customTab() const { return custom_; }

private:
    std::shared_ptr<SmartScenario> program_;
    QPushButton* done_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    RepeatInDayTab* inDay_;
    RepeatCustomTab* custom_;
};

}  // namespace mahal
