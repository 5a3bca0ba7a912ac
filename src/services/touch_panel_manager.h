#pragma once
// The engine's touch-panel manager. As a panel, the program
// announces itself every 5 s with a find to the find address and takes a
// find naming its own uid, from this machine only, as the sign that it is
// a panel. As a building user's program it hands its panels' finds to their
// touch-panel items, which answer them. Registration datagrams go to the
// registration page while it is shown.
#include "core/json_fwd.h"
#include "core/settings.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace mahal {

class Auth;
class Command;
class LocalUDP;

inline const Setting<QString> kTouchPanelFindAddress{"touchpanel.findAddress", QStringLiteral("255.255.255.255")};

class TouchPanelManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kPingIntervalMs = 5000;
    using Handler = std::function<void(const Json& message, const QHostAddress& sender)>;

    // auth: the panel's identity and flag, the user whose panels' finds are
    // taken, and the login whose ping hook starts this manager's ping.
    TouchPanelManager(QString findAddress, Auth& auth, QObject* parent = nullptr);
    ~TouchPanelManager() override;
    const QString& findAddress() const { return findAddress_; }

    // Takes the receiver's touch-panel datagrams and sends through it; the
    // login state's ping hook starts this manager's ping.
    void attach(LocalUDP& udp);

    // (Re)starts the 5 s find ping; the first find leaves one period later.
    void touchPanelPingStart();
    bool pingRunning() const { return pingTimer_.isActive(); }
    QTimer& pingTimer() { return pingTimer_; }
    // One tick of the ping: {"uid": own uid, "fromTP": true}.
    void sendPing();

    void handleTPFind(const Json& message, const QHostAddress& sender);
    // The first touch-panel item on the board with the message's uid, in
    // each building of the user, gets the message with the sender as "ip".
    void updateTouchPanelItem(Json message, const QHostAddress& sender);
    void handleRegistrationCommand(const Json& message, const QHostAddress& sender);

    // The registration page's handler while it is shown; owner's going
    // removes it too.
    void setRegistrationHandler(const QObject* owner, Handler handler);
    void clearRegistrationHandler(const QObject* owner);
    bool hasRegistrationHandler() const { return registrationHandler_ && registrationOwner_; }

    // How datagrams leave (the local receiver's plain sends once attached).
    // Both may throw.
    std::function<void(const Command& command, const QHostAddress& to)> sendCommandToIp;
    std::function<void(const QByteArray& bytes, const QHostAddress& to)> sendToIp;
    // Whether an address is this machine's own; only a find from one may
    // say that this program is the panel it names.
    std::function<bool(const QHostAddress&)> isOwnAddress = &TouchPanelManager::isThisMachine;
    static bool isThisMachine(const QHostAddress& address);

private:
    Auth& auth_;
    QString findAddress_;
    QTimer pingTimer_;
    Handler registrationHandler_;
    QPointer<const QObject> registrationOwner_;
};

}  // namespace mahal
