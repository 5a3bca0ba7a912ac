#pragma once
// Someone asks for the Bluetooth of a building's music player; the player's
// board has sent them a code. The building's user either types that code
// and grants access, or refuses; the answer goes back to the board
// (COMM_AUDIO_BT_KEY_RESPONSE with the request's port). Closing the dialog
// any other way sends nothing.
//
// The field takes a leading run of at most six digits (Persian and
// Arabic-Indic digits become ASCII ones); Ok stays disabled while it is
// empty. The done callback runs exactly once, however the dialog ends.
//
// showBluetoothRequests() opens one for each request the service manager
// reports, over the application window.
#include "core/json.h"
#include "ui/dialogs/base_dialog_structure.h"

class QLineEdit;

namespace mahal {

class Building;
class KnxDevice;
class ServiceManager;
class Session;

class BluetoothRequestDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kCodeDigits = 6;

    BluetoothRequestDialog(const Session& session, const Building& building, std::function<void()> done,
                           const Json& request, const KnxDevice& board);
    ~BluetoothRequestDialog() override;

    // 350 × 300 in both orientations.
    static QSize dialogSize(QSize window);
    // The leading run of at most six digits of a text, in ASCII digits.
    static QString filterCode(const QString& text);
    // The message for a request's name and the player's name.
    static QString message(const QString& name, const QString& player);

    QLabel* messageLabel() const { return message_; }
    QLineEdit* codeField() const { return code_; }
    QPushButton* grantButton() const { return grant_; }
    QPushButton* refuseButton() const { return refuse_; }

protected:
    QWidget* initialFocus() const override;

private:
    void answer(bool accept);
    void finish();

    const Session& session_;
    std::function<void()> done_;
    std::int64_t buildingId_;
    std::int64_t boardId_;
    std::int64_t port_;
    QLabel* message_;
    QLineEdit* code_;
    QPushButton* grant_;
    QPushButton* refuse_;
};

// Opens a BluetoothRequestDialog over window for every request the service
// manager reports while window is the application's window; a request that
// cannot be shown is ended at once. The connection goes with window.
void showBluetoothRequests(QWidget* window, ServiceManager& services, const Session& session);

}  // namespace mahal
