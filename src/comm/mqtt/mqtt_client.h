#pragma once
// One broker connection on libmosquitto, driven from the Qt event loop: the
// socket is watched by QSocketNotifiers, the library's housekeeping (keep-alive
// pings, QoS retries) runs on a QTimer, and lost or failed connections are
// retried with back-off on another QTimer. No library thread is ever started.
//
// Every attempt builds a fresh library object, so a half-open socket or a
// failed TLS handshake never leaks into the next attempt.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;
struct x509_store_ctx_st;

namespace mahal {

struct MqttClientOptions {
    QString host;
    int port = 0;
    QString clientId;
    QString username;  // empty: connect without credentials
    QString password;
    bool tls = true;
    QString caFile;    // the only certificates the broker's chain may end in
    int keepAliveSeconds = 120;
    int connectTimeoutMs = 5000;
    QString willTopic = QStringLiteral("willtopic");
    QByteArray willMessage = QByteArrayLiteral("My Will message");
    bool cleanSession = true;
    int reconnectMinMs = 1000;
    int reconnectMaxMs = 30000;
};

class MqttClient : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, WaitingToReconnect };

    explicit MqttClient(QString name, QObject* parent = nullptr);
    ~MqttClient() override;

    const QString& name() const { return name_; }
    const MqttClientOptions& options() const { return options_; }
    void setOptions(const MqttClientOptions& options) { options_ = options; }

    // Starts connecting (and keeps reconnecting until disconnectFromBroker).
    // False, with a log line, when the TLS trust file cannot be read: the
    // client then stays idle.
    bool connectToBroker();
    // Closes the connection and stops reconnecting.
    void disconnectFromBroker();

    State state() const { return state_; }
    bool isConnected() const { return state_ == State::Connected; }
    // Completed connections since construction (each one a CONNACK accepted).
    int connectionCount() const { return connectionCount_; }
    // Publications the library accepted since construction.
    int publishCount() const { return publishCount_; }

    // False when not connected or the library refuses.
    bool subscribe(const QString& topic, int qos);
    bool unsubscribe(const QString& topic);
    bool publish(const QString& topic, const QByteArray& payload, int qos, bool retain = false);

    // Tick functions of the timers, callable directly.
    void housekeeping();
    void reconnectNow();

Q_SIGNALS:
    void connected();
    // A connection that was up is gone (reconnection is already scheduled
    // unless disconnectFromBroker was called).
    void disconnected();
    // An attempt that did not reach the connected state.
    void connectFailed(const QString& reason);
    void messageReceived(const QString& topic, const QByteArray& payload);

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* msg);
    static void onLog(mosquitto*, void* self, int level, const char* text);
    static int onVerify(int preverifyOk, x509_store_ctx_st* ctx);

    // Puts onVerify in front of the library's certificate check of the
    // current TLS session (once per session), so a refused certificate is
    // named even when the library has dropped the session by the time the
    // failure is reported.
    void watchVerification();

    bool startAttempt();
    void watchSocket();
    void dropSocketWatch();
    void updateWriteInterest();
    void afterLoop(int rc, const char* what);
    void attemptFailed(const QString& reason);
    QString tlsFailureDetail();
    void connectionLost(const QString& reason);
    void scheduleReconnect();
    void destroyHandle();

    // What the library reported from inside its last call; acted on once the
    // call has returned, so no slot ever runs with the library on the stack.
    struct Pending {
        bool haveConnack = false;
        int connackRc = 0;
        bool disconnected = false;
        std::vector<std::pair<QString, QByteArray>> messages;
    };
    void runLibrary(int (*step)(mosquitto*, int), const char* what);

    QString name_;
    MqttClientOptions options_;
    Pending pending_;
    mosquitto* mosq_ = nullptr;
    State state_ = State::Idle;
    bool wanted_ = false;
    int connectionCount_ = 0;
    int publishCount_ = 0;
    int nextDelayMs_ = 0;
    int watchedFd_ = -1;
    QString lastLibraryError_;
    QString verifyFailure_;             // why the broker's certificate was refused
    const void* watchedSession_ = nullptr;
    int (*libraryVerify_)(int, x509_store_ctx_st*) = nullptr;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QTimer* miscTimer_ = nullptr;
    QTimer* reconnectTimer_ = nullptr;
    QTimer* connectTimer_ = nullptr;
};

}  // namespace mahal
