#pragma once
// The Wi-Fi tab: the Wi-Fi state of the building's main board (its default
// network, whether it is connected, the networks it sees), from which the
// user joins the board to a network, edits its default network, asks it
// again and, while it is connected and reached on the local network,
// disconnects it. Each command goes on both roads; the tab takes the
// replies of its main board only, and only while it is the tab shown.
#include "ui/settings/settings_tab.h"
#include "ui/settings/wifi_views.h"

#include <QMetaObject>
#include <QPointer>

namespace mahal {

class WifiTab : public SettingsTab {
    Q_OBJECT
public:
    WifiTab(std::int64_t buildingId, SettingsTabHost& dialog);
    ~WifiTab() override;

    SettingPages page() const override { return SettingPages::Wifi; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("wifiTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;

    // Asks the main board for its Wi-Fi state.
    void query();
    void refresh();
    void disconnectBoard();
    void editDefault();

    const WifiState& state() const { return state_; }
    WifiStatePage* statePage() const { return page_; }

private:
    KnxDevice* mainBoard() const;
    void onInfo(KnxDevice* board, const COMM_SYS_WIFI_INFO& info);
    void stopListening();

    WifiState state_;
    QMetaObject::Connection listening_;
    QPointer<WifiStatePage> page_;
};

}  // namespace mahal
