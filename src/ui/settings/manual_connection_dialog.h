#pragma once
// The form in which the user tells a board which Wi-Fi network to join:
// network name, password and security mode, or, for a board that is not
// its building's main board, to take the main board's settings. The
// connect command goes to the board and, when a main board is given (and is
// another board), to the main board too, each on both roads; the dialog
// waits 2 s (on the program's clock) for a board to confirm, and closes
// with "done successfully" when the board or its main board does.
//
// The network name sent last is remembered per building, in memory only,
// and fills the field next time when the opener gives none; the password
// is never remembered. A board of no building (one found on the network)
// is held by the dialog itself.
#include "protocol/commands/sys/wifi_commands.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

namespace mahal {

class Auth;
class BusyIndicator;
class KnxDevice;
class UserMessages;
class WifiModuleManager;

class ManualConnectionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 2000;
    static constexpr int kPasswordLength = 8;

    // board: of a building, or a free board, which the dialog then keeps.
    // auth: whose buildings hold the board; messages: where the connection
    // is told done; wifi: where the boards' answers come in.
    ManualConnectionDialog(Auth& auth, UserMessages& messages, WifiModuleManager& wifi, const QString& ssid,
                           const QString& pass, KnxDevice& board, KnxDevice* mainBoard,
                           std::shared_ptr<KnxDevice> freeBoard = {});

    // min(0.9 × window width, 500) × min(0.9 × window height, 300).
    static QSize dialogSize(QSize window);
    // Whether the entry may be sent.
    static bool canContinue(bool useMain, const QString& ssid, WifiSecurity security, const QString& pass);

    // Sends the entry (without the no-password question).
    void connectToWifi();
    // Ends the wait once its time has come on the program's clock.
    void tick();

    bool waiting() const { return waiting_; }
    bool useMain() const { return useMain_; }
    bool passwordHidden() const { return hidden_; }
    QLineEdit* ssidField() const { return ssid_; }
    QLineEdit* passwordField() const { return pass_; }
    QPushButton* revealButton() const { return reveal_; }
    QComboBox* securityBox() const { return security_; }
    QCheckBox* useMainBox() const { return useMainBox_; }
    QPushButton* confirmButton() const { return confirm_; }
    BusyIndicator* progress() const { return progress_; }
    WifiSecurity security() const;

private:
    KnxDevice* board() const;
    KnxDevice* mainBoard() const;
    void confirmPressed();
    void onConnected(KnxDevice* from);
    void refresh();

    Auth& auth_;
    UserMessages& messages_;
    std::int64_t buildingId_ = 0;
    std::int64_t boardId_ = 0, mainId_ = 0;
    QString boardUid_, mainUid_;
    bool hasMain_ = false;
    std::shared_ptr<KnxDevice> freeBoard_;

    bool hidden_ = true;
    bool reveal_ok_ = false;
    bool useMain_ = false;
    bool waiting_ = false;
    qint64 waitEndsMs_ = 0;

    QWidget* ssidRow_;
    QWidget* passRow_;
    QWidget* securityRow_;
    QLineEdit* ssid_;
    QLineEdit* pass_;
    QPushButton* reveal_;
    QComboBox* security_;
    QCheckBox* useMainBox_ = nullptr;
    QPushButton* confirm_;
    BusyIndicator* progress_;
    QTimer* timer_;
};

}  // namespace mahal
