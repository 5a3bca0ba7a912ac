#pragma once
// The road to the boards on the local network: one UDP socket through which
// the application sends its frames to boards and receives theirs. Received
// frames are matched to a board by the sender's address, except the login,
// ping and keep-alive replies, which are attributed by trying every board's
// key and comparing "boardId".

#include "protocol/communication.h"
#include "core/settings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QUdpSocket;

namespace mahal {

class BoardSessions;
class Command;
class KnxDevice;
class ReplyRoutes;
class Session;

inline const Setting<int> kUdpLocalPort{"udp.localPort", 50123, kPortLowest, kPortHighest};
inline const Setting<int> kUdpBoardPort{"udp.boardPort", 50123, kPortLowest, kPortHighest};
// Joined after the bind; empty: no group is joined.
inline const Setting<QString> kUdpMulticastGroup{"udp.multicastGroup", QStringLiteral("232.15.11.12")};
inline const Setting<QString> kUdpAccessPointAddress{"udp.accessPointAddress",
                                                     QStringLiteral("192.168.4.1")};
inline const Setting<QString> kUdpBroadcastAddress{"udp.broadcastAddress",
                                                   QStringLiteral("255.255.255.255")};
// The first and last of the four datagrams for a board without an address
// go to the multicast group; these override that destination (empty: the
// group). With no group and no override that datagram is left out.
inline const Setting<QString> kUdpFallbackFirstAddress{"udp.fallbackFirstAddress", QString()};
inline const Setting<QString> kUdpFallbackLastAddress{"udp.fallbackLastAddress", QString()};
// The pause between closing and re-binding after a board's reconnect request,
// and the delay of the one retry after a failed start.
inline const Setting<int> kUdpRestartPauseMs{"udp.restartPauseMs", 3000, 0, kDayMs};
inline const Setting<int> kUdpBindRetryMs{"udp.bindRetryMs", 10000, 10, kDayMs};

class LocalUDP : public QObject, public Communication {
    Q_OBJECT
public:
    // settings: ports and addresses; session: whose boards frames are
    // matched to; routes: where the boards' other frames go; sessions: the
    // boards' session logic (none: its frames are logged and dropped).
    LocalUDP(const Settings& settings, Session& session, ReplyRoutes& routes, BoardSessions* sessions,
             QObject* parent = nullptr);
    ~LocalUDP() override;

    // Starts listening.
    void initReceiver();
    // (Re)binds: a bound socket is closed and a new one bound after the
    // restart pause; a restart already under way is not started again.
    void startListening();
    void stopListening();

    bool isListening() const;
    bool restartPending() const { return restartTimer_.isActive(); }
    bool retryPending() const { return retryTimer_.isActive(); }
    // Runs a pending restart or retry now instead of when its timer fires.
    void finishRestartNow();
    void runRetryNow();
    quint16 localPort() const;
    bool networkErrorShown() const { return networkErrorShown_; }

    // Frames the command (enciphered unless the command says otherwise) and
    // sends it to the board; never throws, a failure is logged.
    void send(const Command& command, KnxDevice& board);
    // Ready bytes to the board's address, or to the fallback addresses while
    // it has none. accessPointOnly limits the fallback to the board's own
    // access point (a board that is not yet on any network).
    void sendDirectly(const QByteArray& bytes, const KnxDevice& board, bool accessPointOnly = false);
    // Plain frame / bytes as given, to an address at the board port. Throw
    // std::runtime_error when the datagram cannot be sent.
    void sendCommandToIp(const Command& command, const QHostAddress& address);
    void sendToIp(const QByteArray& bytes, const QHostAddress& address);

    // The destinations of a board without an address, in order.
    std::vector<QHostAddress> fallbackAddresses(bool accessPointOnly) const;

    // One received datagram; what the socket's read handler calls for each.
    void handleDatagram(const QByteArray& bytes, const QHostAddress& sender);

    // Collaborators that other parts of the program provide; unset ones are
    // skipped with a log line.
    struct Handlers {
        std::function<void(const Json&, const QHostAddress&)> tpRegistration;
        std::function<void(const Json&, const QHostAddress&)> tpFind;
        std::function<void(const QString&, const QString&)> ftpStart;  // text, board uid
        std::function<void(const QByteArray&, KnxDevice&)> ftpData;
    };
    Handlers& handlers() { return handlers_; }

    // Datagrams handled, and dropped as malformed or untrusted, since the
    // object was made.
    quint64 receivedCount() const { return received_; }
    quint64 droppedCount() const { return dropped_; }

Q_SIGNALS:
    // The start-up failure message (shown at most once per run).
    void networkError(const QString& title, const QString& text);
    void listeningChanged(bool listening);

private:
    bool bindNow();
    void onReadyRead();
    // Closes a socket and frees it once no read notice is on the stack.
    void retire(QUdpSocket* socket);
    void dispatch(const QByteArray& bytes, const QHostAddress& sender);
    void attributeSessionReply(const ReceivedCommand& command, const QHostAddress& sender);
    void handleReconnect(KnxDevice* board, const QHostAddress& sender);
    bool writeTo(const QByteArray& bytes, const QHostAddress& address);
    void noteDrop(const QString& why, const QHostAddress& sender);
    std::optional<QHostAddress> addressSetting(const Setting<QString>& setting) const;
    quint16 boardPort() const;

    const Settings& settings_;
    Session& session_;
    ReplyRoutes& routes_;
    BoardSessions* sessions_;
    QUdpSocket* socket_ = nullptr;
    bool networkErrorShown_ = false;
    QTimer restartTimer_;
    QTimer retryTimer_;
    Handlers handlers_;
    quint64 received_ = 0;
    quint64 dropped_ = 0;
    // Read notices on the stack (a handler's own event loop nests them),
    // and the sockets closed meanwhile.
    int reading_ = 0;
    std::vector<QUdpSocket*> retired_;
};

}  // namespace mahal
