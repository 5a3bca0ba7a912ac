#pragma once
// The on/off light's control dialog, for one light or a group of them: the
// lamp that switches every output to the opposite of the master's state,
// the shared sensor page (status, sensor, time-out) and key page, and, for
// a single light whose output can hold schedules, the programs page: add a
// schedule (the two-step schedule dialogs), read one, delete one. While the
// programs page is shown the face shows the schedule read last, its days,
// its switching points and its active switch.
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;
class ItemGroup;
class Swl;
class WeekView;

// The face: the lamp, or the schedule view.
class SwlFace : public QWidget {
    Q_OBJECT
public:
    SwlFace(std::shared_ptr<Swl> master, bool single, QWidget* parent = nullptr);
    void setScheduleView(bool on);
    bool scheduleView() const { return scheduleView_; }
    void refresh();

    QPushButton* lampButton() const { return lamp_; }
    // The schedule view's parts; rebuilt at each refresh (none while not shown).
    QLabel* heading() const { return heading_; }
    QLabel* emptyText() const { return empty_; }
    QPushButton* activeButton() const { return active_; }
    QPushButton* inactiveButton() const { return inactive_; }
    WeekView* weekView() const { return week_; }
    QLabel* firstCard() const { return first_; }
    QLabel* nextCard() const { return next_; }

Q_SIGNALS:
    void lampPressed();
    void activeChosen(bool on);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuildSchedule();

    std::shared_ptr<Swl> master_;
    bool single_;
    bool scheduleView_ = false;
    QStackedWidget* stack_;
    QPushButton* lamp_;
    QWidget* lampView_;
    QWidget* schedulePage_;
    QWidget* scheduleBody_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* active_ = nullptr;
    QPushButton* inactive_ = nullptr;
    WeekView* week_ = nullptr;
    QLabel* first_ = nullptr;
    QLabel* next_ = nullptr;
};

ItemDialog* openSwlDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Swl>& swl);
// None when the group has no on/off light.
ItemDialog* openSwlGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group);

}  // namespace mahal
