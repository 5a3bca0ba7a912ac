#pragma once
// The broker road: two broker clients (main "Corvello" and backup "Mirabond")
// built from the server settings, the topic list of the logged-in user, the
// MQTT logins to every board after each connection, the enciphered frames to
// board topics and the dispatch of everything the broker delivers.

#include "protocol/communication.h"
#include "comm/mqtt/mqtt_model.h"
#include "core/json.h"
#include "core/settings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class Command;
class MqttClient;

// Installation settings of the broker road.
inline const Setting<QString> kMqttDefaultHost{"mqtt.defaultHost", QStringLiteral("broker.mahal.invalid")};
inline const Setting<int> kMqttDefaultPort{"mqtt.defaultPort", 7516, kPortLowest, kPortHighest};
// The certificates the broker's chain must end in; relative paths are taken
// from the program's folder.
inline const Setting<QString> kMqttCaFile{"mqtt.caFile", QStringLiteral("assets/key.pem")};
inline const Setting<int> kMqttKeepAliveSeconds{"mqtt.keepAliveSeconds", 120, 5, 65535};
inline const Setting<int> kMqttConnectTimeoutMs{"mqtt.connectTimeoutMs", 5000, 100, kDayMs};
inline const Setting<int> kMqttReconnectMinMs{"mqtt.reconnectMinMs", 1000, 10, kDayMs};
inline const Setting<int> kMqttReconnectMaxMs{"mqtt.reconnectMaxMs", 60000, 10, kDayMs};

// The commands the server sends on its topics.
enum class ServerCommandTypes { Tickets, Notifications, GuestLoginConfirmation, NewQrCode,
                                AdminConfirmation, AppSyncRequest };
// The command number of a type (18 to 23) and the type of a number.
int serverCommandNumber(ServerCommandTypes type);
std::optional<ServerCommandTypes> serverCommandFromNumber(std::int64_t number);

// A guest asking to be let into a building, for the admin to answer.
struct GuestAdmissionRequest {
    std::int64_t buildingId = 0;
    QString question;   // the dialog's title
    QString guestName;  // prefilled into the input
    Json id;            // passed back unchanged
};

// One message as a client delivered it.
struct MqttDelivery {
    QString topic;
    QByteArray payload;
    QPointer<MqttClient> client;
    std::uint64_t serial = 0;  // unique per delivery
};

class MQTTServer : public QObject, public Communication {
    Q_OBJECT
public:
    static constexpr const char* kMainName = "Corvello";
    static constexpr const char* kBackupName = "Mirabond";

    // settings: the broker defaults and the clients' timings.
    explicit MQTTServer(const Settings& settings, QObject* parent = nullptr);
    ~MQTTServer() override;

    void setDirectory(MqttDirectory* directory) { directory_ = directory; }
    MqttDirectory* directory() const { return directory_; }

    // Rebuilds the clients from the settings (kept as they are without
    // settings) and connects every client that is not connected.
    void initialize(const std::optional<Json>& serverSettings);
    // Disconnects every client (they stay in the list); used at logout.
    void stopListening();

    const std::vector<MqttClient*>& clients() const { return clients_; }
    MqttClient* client(const QString& name) const;
    bool anyConnected() const;

    QStringList topics() const;
    // One more topic on every client (and again after every reconnection).
    void subscribeTo(const QString& topic);
    // Takes a topic of subscribeTo off every client (and off the list that
    // reconnections subscribe again).
    void unsubscribeFrom(const QString& topic);
    // The topics of subscribeTo still held.
    const QStringList& extraTopics() const { return extraTopics_; }

    // Outbound.
    void send(const Command& command, MqttBoard& board);
    void sendDirectly(const QByteArray& frame, MqttBoard& board);
    void sendEncrypted(const QByteArray& frame, MqttBoard& board);
    void publishAsync(const QString& topic, const QByteArray& payload, const MqttBoard* board);
    void sendString(const QString& topic, const QString& text);

    // Inbound (the clients call this; tests may too).
    void handleMessages(const MqttDelivery& message);
    void handleServerCommands(const QString& topic, const Json& message);
    void handleGuestLoginRequest(std::int64_t buildingId, const Json& value);
    // The admin's answer to a GuestAdmissionRequest.
    void answerGuestAdmission(const GuestAdmissionRequest& request, const QString& name);

    // The logins after a connection; the retry is a tick callable directly.
    // With force, boards already marked connected are logged in again too
    // (after a reconnection their flag may be stale).
    void sendLoginForAllDevices(bool force = false);
    void retryLogins(const QStringList& uids);
    void setLoginRetryDelayMs(int ms) { loginRetryDelayMs_ = ms; }

    // Callbacks installed by screens and services; each may be empty.
    std::function<void(const QString& topic, const QString& json)> onTicketMessage;
    std::function<void(std::int64_t buildingUserId, const QString& uuid)> onNewQrCode;
    std::function<void()> onForceSync;
    // The login service's synchronisation: calls done when it succeeded.
    std::function<void(std::function<void()> done)> synchronize;
    // Posts the admin's answer to the account server (body as given).
    std::function<void(const Json& body)> guestAdmissionSender;
    // Board traffic handed to the file transfer.
    std::function<void(const QByteArray& frame, MqttBoard& board)> onFtpData;
    std::function<void(const QString& text, const QString& uid)> onFtpStart;

Q_SIGNALS:
    void connectionStateChanged();
    void shareItemMessage(const QString& topic, const QString& text);
    void touchPanelToken(const QString& token);
    void touchPanelSyncRequested();
    void staffNotification(const QString& title, const QString& body);
    // A short message for the user (title, text).
    void notice(const QString& title, const QString& text);
    void guestAdmissionRequested(const GuestAdmissionRequest& request);
    // A waiting guest was admitted and synchronised (its code).
    void guestAdmitted(const QString& uuid);
    void navigateToDashboard();

private:
    void fillWithServerSettings(const Json& settings);
    MqttClient* createClient(const QString& name, const QString& host, int port,
                             const QString& username, const QString& password);
    void connectClient(MqttClient* client);
    void onClientConnected(MqttClient* client);
    void subscribeAll(MqttClient* client);
    void handleBoardFrame(const MqttDelivery& message);
    bool isOwnEcho(const QString& topic, const QByteArray& payload);
    MqttBoard* findBoard(const QString& uid) const;
    QString caFilePath() const;

    const Settings& settings_;
    MqttDirectory* directory_ = nullptr;
    std::vector<MqttClient*> clients_;
    QStringList extraTopics_;
    int loginRetryDelayMs_ = 2000;
    std::uint64_t nextSerial_ = 1;
    // The last handled delivery (client and serial), for the repeat filter.
    QPointer<MqttClient> lastClient_;
    std::uint64_t lastSerial_ = 0;
    bool haveLast_ = false;
    // When a guest's admission began synchronising (0: none). The copy the
    // other broker client delivers meanwhile is not run a second time; a
    // synchronisation that never finishes blocks a new admission only for a
    // while.
    qint64 admittingSinceMs_ = 0;
    static constexpr qint64 kAdmissionHoldMs = 30000;
    // The server's synchronisation requests: one runs at a time (since this
    // Clock time; 0: none), at most one more waits (the building it was
    // asked for), and one that never finishes holds the next back only for
    // kAdmissionHoldMs.
    void requestSynchronization(std::int64_t buildingId);
    qint64 syncingSinceMs_ = 0;
    std::optional<std::int64_t> syncQueued_;
    // What we published lately: the broker hands our own frames back on the
    // board topics we also subscribe.
    struct Sent {
        QString topic;
        QByteArray payload;
        qint64 atMs;
    };
    std::deque<Sent> recentlySent_;
};

}  // namespace mahal

Q_DECLARE_METATYPE(mahal::GuestAdmissionRequest)
