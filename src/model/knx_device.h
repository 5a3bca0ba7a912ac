#pragma once
// One gateway board of a building: its identity as the account server knows
// it, what the application learns at run time, and its connection state
// (three flags and the ConnectionMode derived from them). Each board runs a
// 5 s liveness timer from its creation; the tick can be called directly and
// every decision reads mahal::Clock.

#include "core/json_fwd.h"
#include "core/settings.h"
#include "model/connection_mode.h"
#include "model/reply_routes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace mahal {

class Building;
class Item;
class Session;
struct Version;

// The fixed 8-hex-digit text that follows the uid in the board key. It is
// shared with the boards' firmware and set per installation; the compiled-in
// value is only a placeholder.
inline const Setting<QString> kBoardKeySuffix{"board.keySuffix", QStringLiteral("00000000")};
// The maker's web address at the start of a board's registration link.
inline const Setting<QString> kMakerWebAddress{"maker.webAddress",
                                               QStringLiteral("https://maker.invalid/")};

// The boards' part of the engine: notified whenever any board of its
// session's buildings recomputes its connection mode (connection-status views
// rebuild on changed()), and holder of the board records' own routes in the
// reply table (knx_device::subscribeBoardRecords). It is the session's
// ModelRoads::boards while it lives.
class KnxDeviceController : public QObject {
    Q_OBJECT
public:
    KnxDeviceController(ReplyRoutes& routes, Session& session);
    ~KnxDeviceController() override;


    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    Session& session_;
    std::vector<ReplyRoutes::Subscription> boardRecords_;
};

class KnxDevice {
public:
    static constexpr int kLivenessIntervalMs = 5000;
    static constexpr int kCounterCap = 21;

    // Starts the liveness timer at once.
    explicit KnxDevice(std::int64_t address = 0, std::int64_t id = 0, QString uid = {});
    ~KnxDevice();
    KnxDevice(const KnxDevice&) = delete;
    KnxDevice& operator=(const KnxDevice&) = delete;

    // "id", "uid", "address" required; throws JsonTypeError.
    static std::unique_ptr<KnxDevice> fromJson(const Json& j);
    Json toJson() const;
    Json toJsonDb() const;

    // Connection flags; every write recomputes the mode.
    bool networkConnected() const { return networkConnected_; }
    bool serverConnected() const { return serverConnected_; }
    bool userBlocked() const { return userBlocked_; }
    void setNetworkConnected(bool value);
    void setServerConnected(bool value);
    void setUserBlocked(bool value);
    ConnectionMode connectionMode() const { return connectionMode_; }
    void changeConnectionMode();

    const std::optional<QHostAddress>& ip() const { return ip_; }
    void setIp(std::optional<QHostAddress> address) { ip_ = std::move(address); }

    // Liveness timer.
    void timerDisconnectStart();
    void timerDisconnectStop();
    bool timerRunning() const;
    void timerDisconnectTick();

    // Paced logins (local at most every 4 s, broker every 3 s).
    void sendLogin();
    void sendMQTTLogin(bool ignoreTime = false);

    std::int64_t configTick() const;
    QString setDeviceType() const;  // "/Building" or "/Music"
    std::vector<Item*> items() const;
    const Version* getVersion() const;
    QString hv() const;
    std::optional<std::int64_t> versionDefaultCode() const;
    QString qrLink() const;
    QString generateEncryptionKey() const;

    // Identity (account server record).
    std::int64_t address = 0;
    QString uid;
    QString qr_code;
    QString pk;
    std::int64_t id = 0;
    std::int64_t dv = 0;
    std::int64_t version_default_id = 0;
    std::int64_t installed_version = 0;
    std::int64_t version_id = 0;

    // Learnt at run time.
    std::int64_t boardDv = 0;
    std::int64_t sv = 0;
    bool isLinked = true;
    DeviceMode deviceMode = DeviceMode::None;
    Building* building = nullptr;  // the owner, set when linked
    // The session of a board of no building (a free board a search found),
    // which its commands leave through.
    Session* freeSession = nullptr;
    // The owner's session (a board of no building: its free session, if any).
    Session* session() const;
    std::optional<QDateTime> lastLoginTime;
    std::optional<QDateTime> lastMqttLoginTime;
    int disconnectLocalCounter = 0;
    int disconnectServerCounter = 0;
    bool rescueConfigured = false;
    bool localLoginAccepted = false;
    std::int64_t boardTick = 0;
    std::int64_t tickReceivedAt = 0;
    // A session reply can be captured and sent again from anywhere, so a
    // board's address moves only on evidence that the reply is fresh: it is
    // a ping whose "tick" is newer than any this board sent before, in this
    // run or an earlier one (kept in the store), or it answers a local login
    // sent to the board within kLoginAnswerWindowMs (until this Clock time;
    // 0: none awaited) while the board was never heard before. A login
    // answer carries nothing a replay lacks, so once a board is known its
    // address comes from its fresh pings, and the login follows them.
    static constexpr int kLoginAnswerWindowMs = 10000;
    qint64 loginAwaitedUntilMs = 0;
    // The newest local ping tick (0: none heard, here or in an earlier run).
    std::int64_t newestPingTick() const;
    // Keeps tick when it is newer than the newest; false when it is not.
    bool notePingTick(std::int64_t tick);
    ConnectionMode devicesInfoMode = ConnectionMode::NotConnected;
    QString brokerName;
    std::int64_t connType = 0;
    std::int64_t signal = 0;
    // Runs once, on this board's next COMM_SYS_CANCEL_SUPPORT answer (it is
    // emptied before it runs).
    std::function<void()> onCancelSupport;
    std::optional<QByteArray> defaultDbData;
    bool dbUploaded = false;
    std::function<void()> onDevicesInfo;

private:
    void tickUnguarded();

    bool networkConnected_ = false;
    bool serverConnected_ = false;
    bool userBlocked_ = false;
    ConnectionMode connectionMode_ = ConnectionMode::NotConnected;
    std::optional<QHostAddress> ip_;
    std::unique_ptr<QTimer> timer_;
    mutable std::optional<std::int64_t> pingTick_;  // read from the store once
};

}  // namespace mahal
