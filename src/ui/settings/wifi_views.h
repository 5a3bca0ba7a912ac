#pragma once
// What the Wi-Fi screens of a board share (the settings dialog's Wi-Fi tab
// and the board Wi-Fi dialog): the state a board reports and how a reply
// changes it, the sending of a Wi-Fi command on both roads, the network
// entry with its signal indicator, and the page that shows the state.
#include "protocol/commands/sys/wifi_commands.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace mahal {

class Command;
class KnxDevice;
class UserMessages;

// Finds a view's board when it is needed (a synchronisation may replace the
// record); none when it has gone.
using WifiBoardLookup = std::function<KnxDevice*()>;

// A Wi-Fi command goes to the board forced to the local network and then
// again forced through the broker, so it reaches the board however it is
// connected.
void sendOnBothRoads(KnxDevice& board, const Command& command);

// A board's Wi-Fi as its replies report it.
struct WifiState {
    bool connected = false;
    QString statusText;        // the board's "mac"; a starting text before
    QString connectedNetwork;  // "ssid"; "Not connected" before
    QString defaultName;       // "ssid"
    QString defaultPass;       // "pass"
    std::vector<WifiItem> networks;

    // statusStart: the status text before any reply.
    static WifiState starting(const QString& statusStart);
    // A reply marked append adds its networks at the end and changes nothing
    // else; any other replaces the whole state.
    void apply(const COMM_SYS_WIFI_INFO& info);
};

// A four-level fan of a network's signal over -100 (empty) to 0 (full).
class WifiSignalIndicator : public QWidget {
    Q_OBJECT
public:
    explicit WifiSignalIndicator(std::int64_t signal, QWidget* parent = nullptr);
    static int levelOf(std::int64_t signal);
    int level() const { return levelOf(signal_); }
    QSize sizeHint() const override { return {28, 24}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::int64_t signal_;
};

// One network a board sees, as a button; a press asks for the password of a
// secure network (8 characters at least) or confirms joining an open one,
// then connects the board to it.
class WifiItemView : public QPushButton {
    Q_OBJECT
public:
    // A signal below -100 is raised to -100 in the record. The password
    // entry tells its refusals through messages.
    WifiItemView(UserMessages& messages, WifiItem item, WifiBoardLookup board, QWidget* parent = nullptr);

    const WifiItem& item() const { return item_; }
    WifiSignalIndicator* indicator() const { return indicator_; }
    // Sends the connect command for this network with the password.
    void connect(const QString& password);

private:
    void pressed();

    UserMessages& messages_;
    WifiItem item_;
    WifiBoardLookup board_;
    WifiSignalIndicator* indicator_;
};

// The page of a board's Wi-Fi: the default network card (info and edit
// buttons), the status card, the caption and the list of networks.
class WifiStatePage : public QWidget {
    Q_OBJECT
public:
    // edit: the default network's edit button; messages: the entries'.
    WifiStatePage(UserMessages& messages, std::function<void()> edit, QWidget* parent);
    // Shows the state; the entries connect the board.
    void display(const WifiState& state, const WifiBoardLookup& board);

    QLabel* defaultName() const { return defaultName_; }
    QLabel* statusText() const { return status_; }
    QLabel* connectedNetwork() const { return network_; }
    QLabel* connectedIcon() const { return networkIcon_; }
    QPushButton* infoButton() const { return info_; }
    QPushButton* editButton() const { return edit_; }
    std::vector<WifiItemView*> entries() const;

private:
    UserMessages& messages_;
    QLabel* defaultName_;
    QLabel* status_;
    QLabel* network_;
    QLabel* networkIcon_;
    QPushButton* info_;
    QPushButton* edit_;
    QVBoxLayout* list_;
};

}  // namespace mahal
