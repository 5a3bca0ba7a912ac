#pragma once
// The Bluetooth receiver of a music player's board: its PIN (shown masked
// until revealed), its name, whether pairing needs the PIN, and the paired
// devices, each routed to one player of the board or to all of them. All of
// it is read from the board and changed by the player's Bluetooth commands;
// what shows changes only with the board's next configuration report, taken
// from the player's own board and output through the player's signal. A
// change the board takes ("r" 0) is followed by a fresh read. Nothing is
// timed: the refresh button asks again.
#include "ui/dialogs/base_dialog_structure.h"

#include "core/json.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace mahal {

class MusicPlayer;
class UserMessages;

// Where a paired device's sound goes: one player (its output number minus
// 1) or every player of the board (2).
struct BluetoothMusicRegions {
    std::int64_t source = 0;
    QString name;
};

// The choices for a player's board: each music player of the building on
// that board, in the building's order, then all of them (their names joined
// by " و ").
std::vector<BluetoothMusicRegions> bluetoothRegions(const MusicPlayer& player);
// What a device routed to source shows.
QString bluetoothRegionName(const MusicPlayer& player, std::int64_t source);
// A new PIN: exactly six digits.
bool isBluetoothPin(const QString& text);

// A PIN the dialog refuses is told through messages.
void openBluetoothConfig(UserMessages& messages, const std::shared_ptr<MusicPlayer>& player, QWidget* owner);

class BluetoothConfigDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    BluetoothConfigDialog(UserMessages& messages, std::shared_ptr<MusicPlayer> player);

    // min(width, 400) × min(height, 800).
    static QSize dialogSize(QSize window);

    void loadConfig();
    // A board report handed on by the player.
    void updateView(const Json& report);

    const std::optional<Json>& config() const { return config_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* pinButton() const { return pin_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* nameButton() const { return name_; }
    QPushButton* secureButton() const { return secure_; }
    QCheckBox* secureBox() const { return secureBox_; }
    QList<QPushButton*> deviceRows() const { return rows_; }
    QList<QPushButton*> deviceDeletes() const { return deletes_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    void routeDevice(int row);
    void removeDevice(int row);
    void askName();
    void askPin();
    void switchSecurity();
    bool secure() const;
    QString configText(const char* key) const;
    Json device(int row) const;

    UserMessages& messages_;
    std::shared_ptr<MusicPlayer> player_;
    std::optional<Json> config_;
    bool revealed_ = false;
    QVariantAnimation* turn_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QWidget* settingsBox_ = nullptr;
    QPushButton* pin_ = nullptr;
    QLabel* pinText_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* name_ = nullptr;
    QLabel* nameText_ = nullptr;
    QPushButton* secure_ = nullptr;
    QCheckBox* secureBox_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QList<QPushButton*> rows_;
    QList<QPushButton*> deletes_;
};

}  // namespace mahal
