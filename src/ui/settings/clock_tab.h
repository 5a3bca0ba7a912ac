#pragma once
// The Clock tab: the account server's clock beside the main board's, each a
// running analog clock, and the synchronize button (shown once the board has
// answered) that sets the board's clock from the server's (the computer's
// when the server could not be read) and asks the board again two seconds
// later. The tab takes the clock answers of its building's main board only,
// and only while it is the tab shown.
#include "ui/settings/settings_tab.h"

#include "core/json_fwd.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QTimer;

namespace mahal {

class AnalogClock;
class ClockTabMain;

class ClockTab : public SettingsTab {
    Q_OBJECT
public:
    static constexpr int kAskAgainMs = 2000;

    ClockTab(std::int64_t buildingId, SettingsTabHost& dialog);
    ~ClockTab() override;

    SettingPages page() const override { return SettingPages::Clock; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("clockTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;

    // Asks the main board and the server for their time; done runs when the
    // server has answered (or failed).
    void fillClocks(std::function<void()> done = nullptr);
    void synchronize();
    // Sends the delayed time requests that are due on the program's clock.
    void tick();

    bool serverClockUnknown() const { return serverClockUnknown_; }
    QDateTime serverClock() const { return serverClock_; }
    std::optional<QDateTime> deviceClock() const { return deviceClock_; }

private:
    void onBoardTime(const QString& uid, const Json& reply);
    void stopListening();

    bool serverClockUnknown_ = true;
    QDateTime serverClock_;
    std::optional<QDateTime> deviceClock_;
    QMetaObject::Connection listening_;
    std::vector<qint64> askAt_;  // program-clock times of the delayed requests
    QTimer* timer_;
    QPointer<ClockTabMain> page_;
};

class ClockTabMain : public QWidget {
    Q_OBJECT
public:
    explicit ClockTabMain(QWidget* parent);
    // Shows the tab's three values.
    // A clock starts again only when its time is a new one.
    void display(bool serverUnknown, const QDateTime& server, const std::optional<QDateTime>& device);

    AnalogClock* serverClock() const { return server_; }
    AnalogClock* deviceClock() const { return device_; }
    QLabel* serverTitle() const { return serverTitle_; }
    QLabel* notAvailable() const { return notAvailable_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QBoxLayout* panels_;
    QLabel* serverTitle_;
    AnalogClock* server_;
    AnalogClock* device_;
    QLabel* notAvailable_;
    std::optional<QDateTime> shownServer_, shownDevice_;
    bool shownUnknown_ = true;
};

}  // namespace mahal
