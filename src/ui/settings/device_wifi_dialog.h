#pragma once
// The Wi-Fi state of one board of a building (not only its main board): its
// default network, whether it is connected and the networks it sees, as on
// the settings' Wi-Fi tab. From it the user joins the board to a network,
// edits its default network (with the building's main board to pass it
// on), asks it again and disconnects it. Each command goes on both roads;
// the dialog takes its own board's replies only, and an appended reply
// continues the list.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/settings/wifi_views.h"

#include <QPointer>

class QVariantAnimation;

namespace mahal {

class Auth;
class UserMessages;
class WifiModuleManager;

class DeviceWifiDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // auth: whose buildings hold the board; messages: what the manual
    // connection tells; wifi: where the boards' answers come in.
    DeviceWifiDialog(Auth& auth, UserMessages& messages, WifiModuleManager& wifi, KnxDevice& board,
                     KnxDevice* mainBoard);

    void query();
    void refresh();
    void disconnectBoard();
    void editDefault();

    const WifiState& state() const { return state_; }
    WifiStatePage* statePage() const { return page_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    QPushButton* refreshButton() const { return refresh_; }

private:
    KnxDevice* board() const;
    KnxDevice* mainBoard() const;
    void onInfo(KnxDevice* from, const COMM_SYS_WIFI_INFO& info);

    Auth& auth_;
    UserMessages& messages_;
    WifiModuleManager& wifi_;
    std::int64_t buildingId_;
    std::int64_t boardId_;
    std::int64_t mainId_ = 0;
    bool hasMain_ = false;
    WifiState state_;
    WifiStatePage* page_;
    QPushButton* disconnect_;
    QPushButton* refresh_;
    QVariantAnimation* turn_;
};

}  // namespace mahal
