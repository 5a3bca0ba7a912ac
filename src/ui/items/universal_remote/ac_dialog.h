#pragma once
// The page of an air conditioner (a remote of view type 9): its display and
// its controls, sending the learned code of the state the user chose
// through the remote's transmitter. Opening asks the board for the air
// conditioner's state; the board's state report and every later report of
// the transmitter redraw the page (its handlers are held with the page: a
// closed page changes nothing).
//
// A remote with brand buttons (acButtons) runs in multi mode: every control
// moves only to a combination of swing, mode, fan speed and temperature
// the remote has a code for, and the page redraws on the item's next
// report rather than at once. A taught remote (its code record) runs in
// single mode: power, the temperatures 16 to 32 of its one mode and fan
// speed, and eight presets; a send keeps the page busy until it went, 4 s
// at most (on the program's clock), while power and temperature are
// ignored. A preset that is not taught, or a long press, opens the preset
// dialog (ac_remote_dialogs.h); a guest, who uses remotes but does not
// change them, is told the preset has no code instead.
#include "core/json_fwd.h"
#include "ui/items/universal_remote/ac_lcd_view.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace mahal {

class Building;
class RemoteKeyButton;
class UniversalRemote;
class URProgressView;
class URRemote;
struct ShellContext;

// Pushes the page of remote over owner's window (the dialogs over the page
// go first).
void openACPage(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, QWidget* owner);

// The air conditioners' screens in ctx's table: a tile opens the page, Edit
// the edit dialog, and a new air conditioner goes through its name and the
// wizard.
void installAcRemoteScreens(ShellContext& ctx);

class ACDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("/acRemote");
    static constexpr qint64 kBusyMs = 4000;

    ACDialog(ShellContext& ctx, UniversalRemote* item, std::shared_ptr<URRemote> remote, Building& building,
             QWidget* parent = nullptr);
    ~ACDialog() override;

    // createState's rule: brand buttons make multi mode.
    static bool isMultiMode(const URRemote& remote);
    bool multiMode() const { return multi_; }
    const std::shared_ptr<URRemote>& remote() const { return remote_; }

    // The page's state (what the next redraw shows).
    std::int64_t temperature() const { return temp_; }
    bool off() const { return off_; }
    bool swing() const { return swing_; }
    std::int64_t mode() const { return mode_; }
    std::int64_t fan() const { return fan_; }
    bool formatOk() const { return formatOk_; }
    bool busy() const { return busy_; }

    QLabel* titleLabel() const { return title_; }
    URProgressView* progressView() const { return progress_; }
    ACLCDView* display() const { return display_; }
    QLabel* message() const { return message_; }
    RemoteKeyButton* minusButton() const { return minus_; }
    RemoteKeyButton* plusButton() const { return plus_; }
    RemoteKeyButton* powerButton() const { return power_; }
    QPushButton* modeButton() const { return modeButton_; }
    QPushButton* swingButton() const { return swingButton_; }
    QPushButton* fanButton() const { return fanButton_; }
    // Preset n (1 to 8).
    RemoteKeyButton* presetButton(int n) const;
    // Side by side (the window wider than high) or one above the other.
    bool sideBySide() const;

    // The controls.
    void temperatureUp();
    void temperatureDown();
    void powerSwitch();
    void modeChange();
    void fanChange();
    void swingChange();
    void presetPress(int n);
    void presetLongPress(int n);

    // The board's air-conditioner state ("ac" of its report).
    void applyState(const Json& ac);
    // Draws the page's state.
    void redraw();
    // Ends the busy time when it is due on the program's clock.
    void busyTick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void layOut();
    // Multi mode.
    std::optional<std::vector<std::int64_t>> codeFor(bool swing, std::int64_t mode, std::int64_t fan,
                                                     std::int64_t temp) const;
    void sendMulti(bool isOff, std::int64_t temp);
    void stepTemperature(int delta);
    // Single mode.
    struct SingleSend {
        std::optional<std::int64_t> fan, mode, temperature;
        std::optional<bool> isOff;
        bool test = false;
    };
    void sendSingle(const std::vector<std::int64_t>& code, SingleSend options);
    void setBusy(bool busy);
    void openPreset(int n);

    ShellContext& ctx_;
    QPointer<UniversalRemote> item_;
    std::shared_ptr<URRemote> remote_;
    Building* building_;
    bool multi_;

    std::int64_t temp_ = 16;
    bool off_ = false;
    bool swing_ = false;
    std::int64_t mode_ = 0;
    std::int64_t fan_ = 0;
    bool formatOk_ = true;
    bool busy_ = false;
    bool longPressAllowed_ = true;
    QTimer busyTimer_;
    qint64 busyUntil_ = 0;

    QLabel* title_ = nullptr;
    URProgressView* progress_ = nullptr;
    QWidget* body_ = nullptr;
    QBoxLayout* bodyLayout_ = nullptr;
    ACLCDView* display_ = nullptr;
    QLabel* message_ = nullptr;
    RemoteKeyButton* minus_ = nullptr;
    RemoteKeyButton* plus_ = nullptr;
    RemoteKeyButton* power_ = nullptr;
    QPushButton* modeButton_ = nullptr;
    QPushButton* swingButton_ = nullptr;
    QPushButton* fanButton_ = nullptr;
    std::vector<RemoteKeyButton*> presets_;  // by number - 1
};

}  // namespace mahal
