#pragma once
// The two steps that make a new schedule for an on/off light, once for
// each switching point: ScheduleStateDialog (what the output does: on or
// off, the sensor link, the key link) and then ScheduleTimeDialog (the
// week days, and a clock time or a prayer or solar event with an offset).
// After the first point the user saves or goes on to a second one. They
// edit the given schedule in place and send nothing: the finished schedule
// goes to the callback. A cancel drops it. Persian texts in every language
// but the continue button.
#include "core/schedule.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <array>
#include <memory>

class QBoxLayout;
class QLabel;
class QStackedWidget;

namespace mahal {

class ChoiceRoller;
class NumberWheel;
class PictureBox;
class PageIndicator;
class Swl;
class WeekView;

enum class ScheduleStep { One, Two };
QString toString(ScheduleStep step);  // "ScheduleStep.One"

using ScheduleDone = std::function<void(const Schedule&)>;

// The frame both share: the title between a cancel and a next control in a
// card across the top (with their words in a landscape window), and the
// content side by side in landscape, one above the other in portrait.
class ScheduleStepDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* nextButton() const { return next_; }
    // 0.9 × 0.95 of the window.
    static QSize dialogSize(QSize window);

protected:
    ScheduleStepDialog(const QString& title, std::shared_ptr<Swl> item, std::shared_ptr<Schedule> schedule,
                       ScheduleStep step, ScheduleDone done);
    ScheduleProgram& point() { return step_ == ScheduleStep::One ? schedule_->first : schedule_->next; }
    void resizeEvent(QResizeEvent* e) override;
    virtual void onNext() = 0;
    virtual void orientationChanged(bool landscape) { (void)landscape; }
    QBoxLayout* body() const { return body_; }
    bool landscape() const { return landscape_; }

    std::shared_ptr<Swl> item_;
    std::shared_ptr<Schedule> schedule_;
    ScheduleStep step_;
    ScheduleDone done_;

private:
    QPushButton* cancel_;
    QPushButton* next_;
    QBoxLayout* body_;
    bool landscape_ = true;
};

class ScheduleStateDialog : public ScheduleStepDialog {
    Q_OBJECT
public:
    ScheduleStateDialog(std::shared_ptr<Swl> item, std::shared_ptr<Schedule> schedule, ScheduleStep step,
                        ScheduleDone done);
    // The two positions of the output, sensor and key cards (0 and 1).
    QPushButton* position(int card, int value) const { return positions_[card][value]; }
    PictureBox* lamp() const { return lamp_; }
    QLabel* cardLabel(int card) const { return labels_[card]; }

protected:
    void onNext() override;
    void orientationChanged(bool landscape) override;

private:
    void redraw();
    std::array<std::array<QPushButton*, 2>, 3> positions_{};
    std::array<QLabel*, 3> labels_{};
    PictureBox* lamp_;
};

class ScheduleTimeDialog : public ScheduleStepDialog {
    Q_OBJECT
public:
    ScheduleTimeDialog(std::shared_ptr<Swl> item, std::shared_ptr<Schedule> schedule, ScheduleStep step,
                       ScheduleDone done);

    int mode() const { return mode_; }
    QString description() const { return description_; }
    void showPage(int index);
    QStackedWidget* pager() const { return pager_; }
    PageIndicator* indicator() const { return indicator_; }
    NumberWheel* hourWheel() const { return hour_; }
    NumberWheel* minuteWheel() const { return minute_; }
    ChoiceRoller* eventRoller() const { return event_; }
    ChoiceRoller* signRoller() const { return sign_; }
    NumberWheel* minutesWheel() const { return minutes_; }
    WeekView* weekView() const { return landscape() ? upright_ : lying_; }
    int days() const { return days_; }

protected:
    void onNext() override;
    void orientationChanged(bool landscape) override;

private:
    void changed();  // rebuilds the description
    void fillSchedule();

    int mode_ = 0, hourValue_ = 0, minuteValue_ = 0, signValue_ = 0, eventValue_ = 0, minutesValue_ = 1;
    int days_ = 0;
    QString description_;
    std::array<QLabel*, 2> descriptions_{};
    QStackedWidget* pager_;
    PageIndicator* indicator_;
    NumberWheel* hour_;
    NumberWheel* minute_;
    ChoiceRoller* event_;
    ChoiceRoller* sign_;
    NumberWheel* minutes_;
    QLabel* minutesLabel_;
    WeekView* upright_;
    WeekView* lying_;
};

}  // namespace mahal
