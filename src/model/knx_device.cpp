/*
 * Keeps the connection state of a board, ages it with a timer, and sends its logins. The local,
 * server and blocked flags feed changeConnectionMode, which derives a single mode from them and
 * notifies the session's board controller. Marking a route connected resets its silence counter,
 * while the timer raises both counters and drops a route that stays silent too long. The two login
 * methods keep separate minimum gaps and, where a building has a main board, send only from that
 * one. Building, user and version are looked up when needed, so a board can exist before it has
 * them.
 */
#include "model/knx_device.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/commands/mqtt/com_mqtt_extend_connection.h"
#include "protocol/commands/mqtt/com_mqtt_login.h"
#include "protocol/commands/sys/com_sys_login.h"
#include "core/clock.h"
#include "core/drop_log.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device_replies.h"
#include "model/model_error.h"
#include "model/user.h"
#include "model/session.h"

#include <QTimer>

namespace mahal {

KnxDeviceController::KnxDeviceController(ReplyRoutes& routes, Session& session)
    : session_(session), boardRecords_(knx_device::subscribeBoardRecords(routes)) {
    // Until this is set, changeConnectionMode finds no controller and notifies nobody.
    session_.roads().boards = this;
}

KnxDeviceController::~KnxDeviceController() {
    // Clears the entry only if it is still this controller, so destroying an older one does not
    // unhook its successor.
    if (session_.roads().boards == this) session_.roads().boards = nullptr;
}

KnxDevice::KnxDevice(std::int64_t address_, std::int64_t id_, QString uid_)
    : address(address_), uid(std::move(uid_)), id(id_) {
    // The timer runs from construction on, before the board has a building. Ticks in that time
    // throw in tickUnguarded and end as debug lines.
    timerDisconnectStart();
}

KnxDevice::~KnxDevice() = default;

// Asked anew on each call, so a board that joins a building switches from freeSession to the
// building's session.
Session* KnxDevice::session() const { return building ? building->session : freeSession; }

std::unique_ptr<KnxDevice> KnxDevice::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "board");
    const std::int64_t id = requiredInteger(j, "id");
    QString uid = requiredText(j, "uid");
    const std::int64_t address = requiredInteger(j, "address");
    // The constructor takes the address before the id; both are integers, so swapping them would
    // still compile.
    auto d = std::make_unique<KnxDevice>(address, id, std::move(uid));
    d->qr_code = text(j, "qr_code");
    d->pk = text(j, "pk");
    d->dv = integer(j, "dv", 0);
    optionalInteger(j, "force_update");  // checked, not kept
    d->version_default_id = integer(j, "version_default_id", 0);
    d->version_id = integer(j, "version_id", 0);
    d->installed_version = integer(j, "installed_version", 0);
    return d;
}

Json KnxDevice::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["uid"] = toStd(uid);
    j["qr_code"] = toStd(qr_code);
    j["pk"] = toStd(pk);
    j["dv"] = dv;
    j["version_id"] = version_id;
    j["installed_version"] = installed_version;
    j["version_default_id"] = version_default_id;
    j["address"] = address;
    return j;
}

// A shorter form with its own key names: "add" for the address and "v" for version_id. fromJson
// requires "address", so it cannot read this form back.
Json KnxDevice::toJsonDb() const {
    Json j = Json::object();
    j["id"] = id;
    j["uid"] = toStd(uid);
    j["pk"] = toStd(pk);
    j["dv"] = dv;
    j["add"] = address;
    j["v"] = version_id;
    return j;
}

void KnxDevice::setNetworkConnected(bool value) {
    networkConnected_ = value;
    // Only a connect resets the counter. Repeating true while already connected also restarts the
    // count, which is how a live route stays up.
    if (value) disconnectLocalCounter = 0;
    changeConnectionMode();
}

void KnxDevice::setServerConnected(bool value) {
    serverConnected_ = value;
    if (value) disconnectServerCounter = 0;
    changeConnectionMode();
}

void KnxDevice::setUserBlocked(bool value) {
    userBlocked_ = value;
    changeConnectionMode();
}

void KnxDevice::changeConnectionMode() {
    const ConnectionMode was = connectionMode_;
    // The order is the priority: blocked beats local, and local beats internet. The flags beneath
    // stay as they are, so unblocking returns the board to whichever route is still up.
    if (userBlocked_)
        connectionMode_ = ConnectionMode::Blocked;
    else if (networkConnected_)
        connectionMode_ = ConnectionMode::Local;
    else if (serverConnected_)
        connectionMode_ = ConnectionMode::Internet;
    else
        connectionMode_ = ConnectionMode::NotConnected;
    // One line per change (capped, as a datagram may cause it); the pings
    // and keep-alives that keep a mode are debug lines of their handlers.
    if (connectionMode_ != was && drop_log::allow(lcModel(), QtInfoMsg))
        qCInfo(lcModel).noquote() << "board" << id << "of building" << (building ? building->id : 0) << "now"
                                  << toString(connectionMode_) << "(was" << toString(was) + QStringLiteral(")");
    // Runs on every call, not only when the mode changes, so a server flag that changes behind a
    // local connection is announced too.
    if (ModelRoads* roads = roadsOf(session()); roads && roads->boards) roads->boards->notify();
}

void KnxDevice::timerDisconnectStart() {
    // Stopping first means a second start replaces the timer instead of adding another.
    timerDisconnectStop();
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(kLivenessIntervalMs);
    // The lambda holds a bare pointer to the board. The board owns the timer, so the connection
    // ends with it.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { timerDisconnectTick(); });
    timer_->start();
}

void KnxDevice::timerDisconnectStop() {
    if (timer_) {
        timer_->stop();
        timer_.reset();
    }
}

bool KnxDevice::timerRunning() const { return timer_ && timer_->isActive(); }

// Nothing may throw into Qt's event loop, so every exception stops here. It is logged at debug
// level because a lasting cause would repeat on each tick.
void KnxDevice::timerDisconnectTick() {
    try {
        tickUnguarded();
    } catch (const std::exception& e) {
        qCDebug(lcModel) << "liveness tick of board" << id << "failed:" << e.what();
    } catch (...) {
        qCDebug(lcModel) << "liveness tick of board" << id << "failed";
    }
}

void KnxDevice::tickUnguarded() {
    if (!building) throw ModelError("board has no building");

    // A board wired behind the main board follows the main board's flags.
    if (building->device_id != 0) {
        KnxDevice* main = building->getDevice();
        if (main != this) {
            if (!main) throw ModelError("main board not found");
            const Version* version = getVersion();
            // Without a known version the board neither follows the main board nor ages its own
            // counters on this tick.
            if (!version) return;
            // A board whose version communicates by ip falls through and is aged by its own
            // counters, like a main board.
            if (version->communication_mode != VersionCommunicationMode::ip) {
                // Local needs the board's own ip to be known as well. While the main board is
                // connected, these calls also reset this board's counters on each tick.
                setNetworkConnected(main->networkConnected() && ip_.has_value());
                setServerConnected(main->serverConnected());
                changeConnectionMode();
                return;
            }
        }
    }

    // The cap stops the counters from growing without end. It must be above 12, or the server
    // limit below would never be reached.
    if (disconnectLocalCounter < kCounterCap) ++disconnectLocalCounter;
    if (disconnectServerCounter < kCounterCap) ++disconnectServerCounter;

    // The fifth tick in a row without a local contact drops the local route.
    if (disconnectLocalCounter > 4 && networkConnected_) setNetworkConnected(false);

    // A broadcast address does not identify a single board, so the local route is dropped at once,
    // whatever the counter says.
    if (ip_ && *ip_ == QHostAddress(QHostAddress::Broadcast) && networkConnected_)
        setNetworkConnected(false);

    // Tests for exactly 8 so that the message goes out once per silent stretch. Ticks 9 to 12
    // leave time for setServerConnected(true) to reset the counter before the 13th drops the
    // route.
    if (disconnectServerCounter == 8 && deviceMode != DeviceMode::Dependent && !networkConnected_) {
        sendThrough(session(), *this, COMM_MQTT_EXTEND_CONNECTION(), ConnectionMode::Internet);
    }

    if (disconnectServerCounter > 12 && deviceMode != DeviceMode::Dependent) {
        serverConnected_ = false;
        changeConnectionMode();
    }
}

std::int64_t KnxDevice::newestPingTick() const {
    if (!pingTick_) {
        bool ok = false;
        const qint64 stored = SessionStore(session()).readString(store_keys::boardPingTick(uid)).toLongLong(&ok);
        // A missing, unreadable or non-positive stored value counts as 0. The result is cached, so
        // the store is read once per board object.
        pingTick_ = ok && stored > 0 ? stored : 0;
    }
    return *pingTick_;
}

bool KnxDevice::notePingTick(std::int64_t tick) {
    // Only a strictly newer tick passes: after 500, a second 500 is refused and 501 is accepted.
    // Ticks of 0 or less never pass.
    if (tick <= newestPingTick()) return false;
    pingTick_ = tick;
    // A failed write (a read-only store), or a board without a store (a
    // freestanding one), leaves the guard to this run.
    if (KeyValueStore* store = storeOf(session())) store->writeString(store_keys::boardPingTick(uid), QString::number(tick));
    return true;
}

namespace {
// The division drops the fraction, so 3.9 seconds count as 3.
qint64 wholeSecondsSince(const QDateTime& then) { return then.msecsTo(Clock::now()) / 1000; }
}  // namespace

void KnxDevice::sendLogin() {
    try {
        // Dating the first attempt four seconds back lets it pass the gap check below at once.
        if (!lastLoginTime) lastLoginTime = Clock::now().addSecs(-4);
        if (wholeSecondsSince(*lastLoginTime) <= 3) return;
        if (!building) throw ModelError("board has no building");
        const User* user = userOf(session());
        if (!user) throw ModelError("nobody is logged in");

        // A failed send is caught in here, so lastLoginTime is still set afterwards and the next
        // attempt waits its turn.
        auto login = [&] {
            COMM_SYS_LOGIN cmd(building->users_version, uid, user->id, building->isAdmin, user->mobile,
                               building->id);
            try {
                // Set before sending, so an answer that comes back during the send already falls
                // within the window.
                loginAwaitedUntilMs = Clock::nowMs() + kLoginAnswerWindowMs;
                sendThrough(session(), *this, cmd, ConnectionMode::Local);
            } catch (const std::exception& e) {
                qCWarning(lcModel) << "local login to board" << id << "failed:" << e.what();
            }
        };

        if (building->device_id != 0) {
            KnxDevice* main = building->getDevice();
            // A board behind a connected main board counts as locally connected without a login of
            // its own. It then returns before the time is noted, as only the main board logs in.
            if (main && main->networkConnected() && !networkConnected_) setNetworkConnected(true);
            if (main != this) return;
            if (!networkConnected_) login();
            lastLoginTime = Clock::now();
            return;
        }
        if (!networkConnected_) login();
        lastLoginTime = Clock::now();
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "local login of board" << id << "not sent:" << e.what();
    }
}

void KnxDevice::sendMQTTLogin(bool ignoreTime) {
    try {
        if (!lastMqttLoginTime) lastMqttLoginTime = Clock::now().addSecs(-4);
        if (!ignoreTime && wholeSecondsSince(*lastMqttLoginTime) <= 2) return;
        // Noted before the checks, so an attempt that fails for want of a building or user also
        // starts the gap. sendLogin differs: there such a failure leaves the time unchanged.
        lastMqttLoginTime = Clock::now();
        if (!building) throw ModelError("board has no building");
        const User* user = userOf(session());
        if (!user) throw ModelError("nobody is logged in");
        // Sends when the building names no main board or when this board is the main one.
        if (building->device_id == 0 || building->getDevice() == this) {
            sendThrough(session(), *this, COMM_MQTT_LOGIN(dv, user->id, building->users_version),
                        ConnectionMode::Internet);
        }
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "broker login of board" << id << "not sent:" << e.what();
    }
}

std::int64_t KnxDevice::configTick() const {
    const std::int64_t now = Clock::nowMs();
    if (tickReceivedAt == 0) return now;
    if (boardTick == 0) return 0;
    // Moves the board's tick on by the time since it arrived: tick 5000 received at 100000 and
    // asked for at 102500 gives 7500. Both clocks therefore have to count milliseconds.
    return boardTick + (now - tickReceivedAt);
}

QString KnxDevice::setDeviceType() const {
    if (deviceMode == DeviceMode::Building) return QStringLiteral("/Building");
    // One music player among the board's items is enough.
    for (const Item* item : items())
        if (item->kind() == ItemTypes::MUSIC_PLAYER) return QStringLiteral("/Music");
    return QStringLiteral("/Building");
}

// The pointers are borrowed from the building and last only as long as its items do.
std::vector<Item*> KnxDevice::items() const {
    std::vector<Item*> out;
    if (!building) return out;
    for (const auto& item : building->items)
        if (item && item->device_id == id) out.push_back(item.get());
    return out;
}

// Null when nobody is logged in or the user has no such version, so callers have to check.
const Version* KnxDevice::getVersion() const {
    const User* user = userOf(session());
    return user ? user->findVersion(version_id) : nullptr;
}

QString KnxDevice::hv() const {
    const Version* version = getVersion();
    return version ? version->type_name : QStringLiteral("نامشخص");
}

std::optional<std::int64_t> KnxDevice::versionDefaultCode() const {
    const User* user = userOf(session());
    if (!user) return std::nullopt;
    const VersionDefault* record = user->findVersionDefault(version_default_id);
    return record ? record->device_code : std::nullopt;
}

QString KnxDevice::qrLink() const {
    return settingOf(session(), kMakerWebAddress) + QStringLiteral("deviceRegister/") + qr_code;
}

QString KnxDevice::generateEncryptionKey() const {
    // Only a pk of exactly 16 characters is used as it is; any other length, empty included, falls
    // back to the uid with the suffix from the settings.
    if (pk.size() == 16) return pk;
    return uid + settingOf(session(), kBoardKeySuffix);
}

}  // namespace mahal
