/*
 * Turns board replies from the local network and the broker into connection state on the device
 * records: addresses, login and block flags, disconnect counters, clock ticks and versions.
 * Information replies come through the route subscription made in the constructor, session replies
 * from the transports. A synchronisation may replace the records, so delayed work and upload
 * callbacks carry a uid and look the board up again. Versions told by logins and pings end in
 * checkVersion, which either synchronises the application or sends the board a database through
 * updateDevice and uploadDatabase. A function installed in services_ goes before the built-in way
 * where both exist.
 */
#include "services/managers/authentication_management.h"
#include "core/json.h"
#include "services/navigator.h"

#include "comm/board_lookup.h"
#include "core/log/categories.h"
#include "protocol/command.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/sys/net_devices.h"
#include "core/clock.h"
#include "core/drop_log.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>


namespace mahal {
namespace {

// A device_id of 0 means the building names no main board, and then both tests are false. A
// secondary board is therefore hasMainBoard without isMainBoard, not simply a board that is not
// the main one. Either test being true also proves that building is not null.
bool hasMainBoard(const KnxDevice& b) { return b.building && b.building->device_id != 0; }
bool isMainBoard(const KnxDevice& b) { return hasMainBoard(b) && b.building->device_id == b.id; }


std::optional<Json> decodeObject(const QString& text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// A broker reply the board accepted ("r" 0), with the board's record in the
// model and the board clock it carries. Wrong-typed keys throw JsonTypeError.
struct AcceptedReply {
    KnxDevice* board = nullptr;
    std::int64_t tick = 0;
};

std::optional<AcceptedReply> acceptedReplyOf(Session& session, const KnxDevice& board, const QString& text) {
    const auto json = decodeObject(text);
    // A missing r reads as -1 and so counts as refused; a missing tick reads as 0.
    if (!json || json_read::integer(*json, "r", -1) != 0) return std::nullopt;
    const std::int64_t tick = json_read::integer(*json, "tick", 0);
    KnxDevice* b = board_lookup::byUid(session, board.uid);
    if (!b) return std::nullopt;
    return AcceptedReply{b, tick};
}

// Only the integer 1 counts: true, 1.0 and the text "1" give false, and a wrong type does not
// throw.
bool equalsOne(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() && it->get<std::int64_t>() == 1;
}

void applyLocation(Building& building, const Json& location) {
    json_read::requireObject(location, "location");
    // The coordinates are stored whatever valid says, 0.0 for a missing one; locationValid tells
    // whether they count.
    building.locationValid = json_read::integer(location, "valid", 0) == 1;
    building.location = GeoPoint{json_read::real(location, "latitude", 0.0),
                                 json_read::real(location, "longitude", 0.0)};
}

// Whether a session reply that came from address may stand for board b: it
// came from where b is recorded, or it shows itself fresh (see
// KnxDevice::loginAwaitedUntilMs). Anything else may be a captured reply
// sent again from another machine; it is dropped with a (rate-capped) line.
bool comesFromTheBoard(const KnxDevice& b, const QHostAddress& address, bool fresh, const char* what) {
    // A board without a recorded address cannot pass here, so its first reply depends on fresh.
    if (b.ip() && *b.ip() == address) return true;
    if (fresh) return true;
    drop_log::note(lcServicesManagers(), QStringLiteral("%1 of board %2 from %3 dropped: not the board's address, "
                                                "and nothing shows the reply is fresh")
                                     .arg(QString::fromLatin1(what))
                                     .arg(b.id)
                                     .arg(address.toString()));
    return false;
}

// 0 means no login is awaited. The deadline itself still counts: with 5000 recorded, a reply at
// 5000 is in time and one at 5001 is late.
bool loginAwaited(const KnxDevice& b) {
    return b.loginAwaitedUntilMs != 0 && Clock::nowMs() <= b.loginAwaitedUntilMs;
}

std::optional<QHostAddress> parseAddress(const QString& text) {
    QHostAddress a;
    if (!a.setAddress(text)) return std::nullopt;
    return a;
}

}  // namespace

void AuthenticationManagement::later(int ms, std::function<void()> fn) {
    if (services_.schedule) services_.schedule(ms, std::move(fn));
    else QTimer::singleShot(ms, this, std::move(fn));  // a call of a manager that has gone is dropped
}

// The board is looked up again when the time comes: a synchronisation may
// have replaced the records meanwhile.
void AuthenticationManagement::sendLater(int ms, const QString& uid, CommandTypes type) {
    later(ms, [this, uid, type] {
        KnxDevice* b = board_lookup::byUid(auth_.session(), uid);
        if (!b) return;
        // Every type but COMM_SYS_NET_DEVICES sends the item-state request, so another delayed
        // command needs its own branch here.
        if (type == CommandTypes::COMM_SYS_NET_DEVICES) CommandSender::dispatch(*b, COMM_SYS_NET_DEVICES());
        else CommandSender::dispatch(*b, COMM_BR_GET_ALL_ITEM_STATES());
    });
}

// The callback hands over no sender address, so replies by this road reach handleCommand with the
// address absent.
AuthenticationManagement::AuthenticationManagement(ReplyRoutes& routes, Auth& auth) : auth_(auth) {
    // The board information replies; the session replies come straight from
    // the transports.
    routes_ = routes.subscribe(
        {CommandTypes::COMM_SYS_GET_INFO, CommandTypes::COMM_SYS_RECONNECT, CommandTypes::COMM_SYS_RELOAD_DATABASE,
         CommandTypes::COMM_SYS_NET_DEVICES, CommandTypes::COMM_SYS_GET_TIME, CommandTypes::COMM_SYS_SET_LOCATION},
        QStringLiteral("authentication manager"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.command, reply.requireObject()); });
}

void AuthenticationManagement::appLog(const KnxDevice& board, const QString& text) {
    const std::int64_t buildingId = board.building ? board.building->id : 0;
    if (services_.appLog) services_.appLog(buildingId, text);
    else
        drop_log::line(lcServicesManagers(), QtDebugMsg,
                       QStringLiteral("%1 from board %2 of building %3").arg(text).arg(board.id).arg(buildingId));
}

void AuthenticationManagement::handleCommand(KnxDevice& board, const ReceivedCommand& command,
                                             const Json& json, const std::optional<QHostAddress>& address) {
    // The readers of json_read throw on wrong-typed or missing required keys. The catch drops that
    // one reply but keeps what the handler had already changed, so a handler should read its keys
    // before it touches the record.
    try {
        switch (command.commandType()) {
        case CommandTypes::COMM_SYS_LOGIN: handleLoginCommand(json, address); break;
        case CommandTypes::COMM_SYS_EXTEND_CONNECTION: handleExtendConnectionCommand(board, json); break;
        case CommandTypes::COMM_SYS_GET_INFO: handleGetInfoCommand(json); break;
        case CommandTypes::COMM_SYS_NET_DEVICES: handleNetDevices(board, json); break;
        case CommandTypes::COMM_SYS_RELOAD_DATABASE: break;
        case CommandTypes::COMM_SYS_RECONNECT: handleReconnectCommand(board); break;
        case CommandTypes::COMM_SYS_PING: handlePingCommand(board, json, address); break;
        case CommandTypes::COMM_SYS_GET_TIME:
            Q_EMIT boardTimeReceived(board.uid, json);
            break;
        case CommandTypes::COMM_SYS_SET_LOCATION:
            Q_EMIT boardLocationReceived(board.uid, json);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        drop_log::line(lcServicesManagers(), QtDebugMsg,
                       QStringLiteral("reply of board %1 not handled: %2").arg(board.id).arg(QString::fromUtf8(e.what())));
    }
}

void AuthenticationManagement::handleLoginCommand(const Json& json, const std::optional<QHostAddress>& address) {
    const std::int64_t r = json_read::integer(json, "r", -1);
    // The answer names its board itself, under boardId or, when that is not present, under uid;
    // the board handed to handleCommand plays no part.
    QString boardId = json_read::text(json, "boardId");
    if (json_read::presence(json, "boardId") != json_read::Presence::Present)
        boardId = json_read::text(json, "uid");
    const std::int64_t sv = json_read::integer(json, "sv", 0);
    const std::int64_t dv = json_read::integer(json, "dv", 0);
    const std::int64_t uv = json_read::integer(json, "uv", 0);

    if (address) {
        KnxDevice* b = board_lookup::byUid(auth_.session(), boardId);
        // A login answer shows nothing a captured one lacks: from elsewhere
        // than the board's address it is believed only while awaited from a
        // board never heard before; a known board is found by its pings.
        if (b && !comesFromTheBoard(*b, *address, loginAwaited(*b) && b->newestPingTick() == 0, "login answer"))
            return;
        // Cleared before the code is acted on, so a second answer from another address finds
        // nothing awaited. Other codes leave the wait running to its deadline.
        if (b && (r == 0 || r == 5 || r == 6)) b->loginAwaitedUntilMs = 0;  // one answer per login
    }
    if (r == 0) {
        Q_EMIT boardLoggedIn(boardId);
        // Looked up after the signal, because a slot connected to it may have replaced the
        // records.
        KnxDevice* b = board_lookup::byUid(auth_.session(), boardId);
        if (!b) return;
        // An upload still pending would make updateDevice return early. Cancelling it lets the
        // version check below decide anew.
        if (b->connectionMode() == ConnectionMode::Internet && services_.uploadPending &&
            services_.uploadPending(*b, QString::fromLatin1(kBoardDbPath)) && services_.cancelUpload)
            services_.cancelUpload(*b, QString::fromLatin1(kBoardDbPath));
        if (b->userBlocked()) b->setUserBlocked(false);
        if (!b->networkConnected()) b->setNetworkConnected(true);
        // With this set a later ping may mark the board connected again without a new login; code
        // 5 takes it back.
        b->localLoginAccepted = true;
        b->sv = sv;
        b->boardDv = dv;
        if (b->building) b->building->uv = uv;
        b->disconnectLocalCounter = 0;
        // Without the key the old value stays; with it, anything but 1 clears the flag.
        if (json.contains("isLinked")) b->isLinked = equalsOne(json, "isLinked");
        if (b->building) {
            const auto loc = json.find("location");
            // No location in the answer means the building has none now; the old coordinates stay
            // but are marked invalid.
            if (loc != json.end() && !loc->is_null()) applyLocation(*b->building, *loc);
            else b->building->locationValid = false;
        }
        // What follows needs the sender: the recorded address, the disconnect timer and the
        // version check are left alone by an answer without one.
        if (!address) return;
        b->setIp(*address);
        sendLater(3000, b->uid, CommandTypes::COMM_SYS_NET_DEVICES);
        CommandSender::dispatch(*b, COMM_BR_GET_ALL_ITEM_STATES());
        b->timerDisconnectStart();
        checkVersion(dv, *b);
        return;
    }
    // Both codes block the user. If the board's user list is behind the building's, say uv 3
    // against users_version 4, the login is simply sent again. With an up-to-date list code 6
    // stops here, while code 5 also withdraws localLoginAccepted, so pings no longer reconnect the
    // board by that flag, and then retries.
    if (r == 5 || r == 6) {
        KnxDevice* b = board_lookup::byUid(auth_.session(), boardId);
        if (!b) return;
        if (r == 6 && address) b->setIp(*address);
        b->setUserBlocked(true);
        if (b->building && uv < b->building->users_version) {
            b->sendLogin();
        } else if (r == 5) {
            b->localLoginAccepted = false;
            b->sendLogin();
        }
    }
}

void AuthenticationManagement::handlePingCommand(KnxDevice& board, const Json& json,
                                                 const std::optional<QHostAddress>& address) {
    KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid);
    if (!b) return;
    // All required keys are read before the record changes, so a ping lacking one is dropped
    // whole. The values of id, sv and boardId are checked but not used.
    const std::int64_t r = json_read::requiredInteger(json, "r");
    const std::int64_t dv = json_read::requiredInteger(json, "dv");
    const std::int64_t uv = json_read::requiredInteger(json, "uv");
    json_read::requiredInteger(json, "id");
    json_read::requiredInteger(json, "sv");
    json_read::requiredText(json, "boardId");
    if (r != 0) return;
    const std::int64_t tick = json_read::integer(json, "tick", 0);
    // With 100 as the newest tick, a ping from a new address passes with 101 and moves the board
    // there, while 100 is dropped. From the recorded address the tick does not matter. The
    // comparison has to stand before notePingTick.
    if (address && !comesFromTheBoard(*b, *address, tick > b->newestPingTick(), "ping")) return;
    b->notePingTick(tick);
    appLog(*b, QStringLiteral("Ping"));
    b->disconnectLocalCounter = 0;
    if (!b->networkConnected() && b->localLoginAccepted) b->setNetworkConnected(true);
    b->boardDv = dv;
    if (!address) return;
    b->setIp(*address);
    if (json.contains("isLinked")) b->isLinked = equalsOne(json, "isLinked");
    if (b->building) b->building->uv = uv;
    // Still not connected means no local login was accepted, so one is sent.
    if (!b->networkConnected()) b->sendLogin();
    // A secondary board counts as connected by its ping alone, without waiting for that login.
    if (hasMainBoard(*b) && !isMainBoard(*b)) b->setNetworkConnected(true);
    checkVersion(dv, *b);
}

void AuthenticationManagement::handleExtendConnectionCommand(KnxDevice& board, const Json& json) {
    if (json_read::integer(json, "r", -1) != 0) return;
    KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid);
    if (!b) return;
    b->disconnectLocalCounter = 0;
    b->setNetworkConnected(true);
}

void AuthenticationManagement::handleReconnectCommand(KnxDevice& board) {
    // With the address gone, the next reply can no longer match it and has to show itself fresh.
    board.setIp(std::nullopt);
    board.setNetworkConnected(false);
    board.sendLogin();
}

// ---- information replies ----------------------------------------------------

void AuthenticationManagement::handleGetInfoCommand(const Json& json,
                                                    const std::optional<QHostAddress>& plainSender) {
    if (json_read::integer(json, "r", -1) != 0) return;
    const QString boardId = json_read::requiredText(json, "boardId");
    const auto ip = parseAddress(json_read::requiredText(json, "ip"));
    if (!ip) {
        drop_log::line(lcServicesManagers(), QtInfoMsg, QStringLiteral("get-info announcement with an unreadable address ignored"));
        return;
    }
    // An announcement in clear may come from anyone: its address is taken
    // only when it names the sender itself.
    if (plainSender && !(*plainSender == *ip)) {
        drop_log::line(lcServicesManagers(), QtInfoMsg,
                       QStringLiteral("get-info announcement from %1 naming another address ignored")
                           .arg(plainSender->toString()));
        return;
    }
    const User* user = auth_.user();
    if (!user) return;
    for (const auto& building : user->buildings) {
        if (!building) continue;
        for (const auto& item : building->items) {
            // The announced id is compared with item names, not with board uids. Only the first
            // item of that name in a building counts, whatever its kind; the search then goes on
            // in the next building.
            if (!item || item->name() != boardId) continue;
            if (item->kind() == ItemTypes::MUSIC_PLAYER) {
                if (services_.setMusicPlayerAddress) services_.setMusicPlayerAddress(*item, *ip);
                else
                    drop_log::line(lcServicesManagers(), QtInfoMsg,
                                   QStringLiteral("music player %1 announced; no player to take its address").arg(item->id));
            }
            break;
        }
    }
}

void AuthenticationManagement::handleSearchBoardCommand(const Json& json) {
    // The exception goes to the caller, as this handler does not run under the catch of
    // handleCommand.
    if (!isSignalConnected(QMetaMethod::fromSignal(&AuthenticationManagement::boardSearchAnswered)))
        throw std::runtime_error("board search answer with nobody searching");
    Q_EMIT boardSearchAnswered(json);
}

namespace {
struct NetEntry {
    std::int64_t id = 0;
    QString ip;
};
// Reads a list of NetDevice entries (null entries left out); throws on a
// malformed entry.
std::optional<std::vector<NetEntry>> readNetList(const Json& json, const char* key) {
    const auto it = json.find(key);
    // An absent list and an empty one differ: handleNetDevices leaves the devices alone for the
    // first and clears all their addresses for the second.
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) json_read::typeError(key, "list", *it);
    std::vector<NetEntry> out;
    for (const Json& e : *it) {
        if (e.is_null()) continue;
        json_read::requireObject(e, key);
        NetEntry n;
        n.id = json_read::requiredInteger(e, "id");
        n.ip = json_read::requiredText(e, "ip");
        json_read::requiredBoolean(e, "connected");
        out.push_back(std::move(n));
    }
    return out;
}
// The first entry wins when an id comes twice. The pointer holds while the list does.
const NetEntry* findEntry(const std::vector<NetEntry>& list, std::int64_t id) {
    for (const auto& e : list)
        if (e.id == id) return &e;
    return nullptr;
}
// An entry with this text carries no usable address and is skipped, so a known address stays.
const QString kNoAddress = QStringLiteral("0.0.0.0");
}  // namespace

void AuthenticationManagement::handleNetDevices(KnxDevice& board, const Json& json) {
    KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid);
    if (!b || !b->building) return;
    if (json_read::integer(json, "r", -1) != 0) return;
    // Both lists are read before the model is touched, so a malformed entry in either changes
    // nothing.
    const auto devices = readNetList(json, "netDevices");
    const auto items = readNetList(json, "netItems");
    Building& building = *b->building;
    if (devices) {
        for (const auto& dev : building.devices) {
            if (!dev) continue;
            const NetEntry* e = findEntry(*devices, dev->id);
            if (!e) {
                // With devices 1, 2 and 3 in the building and only 1 and 2 listed, device 3 loses
                // its address; its connected flag is not touched here.
                dev->setIp(std::nullopt);
                continue;
            }
            if (e->ip == kNoAddress) continue;
            const auto ip = parseAddress(e->ip);
            if (!ip) continue;
            dev->setIp(*ip);
            if (!dev->networkConnected()) dev->setNetworkConnected(true);
            dev->disconnectLocalCounter = 0;
        }
    }
    if (items) {
        for (const auto& item : building.items) {
            if (!item) continue;
            const NetEntry* e = findEntry(*items, item->id);
            // An unlisted item changes nothing, unlike an unlisted device. The address goes to the
            // item's device, so among several items of one device the last in building order
            // decides.
            if (!e || e->ip == kNoAddress) continue;
            const auto ip = parseAddress(e->ip);
            KnxDevice* owner = item->getDevice();
            if (!ip || !owner) continue;
            if (!owner->networkConnected()) owner->setNetworkConnected(true);
            owner->setIp(*ip);
            owner->disconnectLocalCounter = 0;
        }
    }
}

void AuthenticationManagement::sendServerConfig(KnxDevice& board, std::function<void()> onDone) {
    try {
        const User* user = auth_.user();
        // Version 1 or lower sends nothing, and a configured board is not served twice. onDone
        // runs only when an upload has ended, so a caller must not count on it after these early
        // returns.
        if (!user || user->mqttVersion <= 1 || board.rescueConfigured) return;
        const std::optional<QString> text = services_.serverSettingsText ? services_.serverSettingsText() : std::nullopt;
        if (!text) return;
        const QString path = QString::fromLatin1(kServerConfigPath);
        if (services_.uploadPending && services_.uploadPending(board, path)) return;
        QString content = *text;
        if (const auto settings = decodeObject(*text)) {
            const QString deviceUrl = json_read::text(*settings, "deviceUrl");
            // Replaced as plain text, so the rest of the settings keeps its exact form. An empty
            // deviceUrl must be left out: replacing empty text would insert the address before
            // each character.
            if (!deviceUrl.isEmpty()) content.replace(deviceUrl, kFirmwareDownloadAddress.get(auth_.settings()));
        }
        if (!services_.upload) {
            qCWarning(lcServicesManagers) << "server configuration for board" << board.id << "not sent: no file transfer";
            return;
        }
        const QString uid = board.uid;
        services_.upload(board, content.toUtf8(), path, [this, uid, onDone = std::move(onDone)](int) {
            if (KnxDevice* b = board_lookup::byUid(auth_.session(), uid)) b->rescueConfigured = true;
            if (onDone) onDone();
        });
    } catch (const std::exception& e) {
        qCWarning(lcServicesManagers) << "server configuration for board" << board.id << "not sent:" << e.what();
    }
}

// ---- broker replies ---------------------------------------------------------

void AuthenticationManagement::handleMqttLogin(KnxDevice& board, const QString& text, const QString& client) {
    try {
        const auto json = decodeObject(text);
        if (!json) return;
        if (json_read::integer(*json, "r", 0) != 0) return;
        const std::int64_t sv = json_read::integer(*json, "sv", 0);
        const std::int64_t dv = json_read::integer(*json, "dv", 0);
        const std::int64_t uv = json_read::integer(*json, "uv", 0);
        const std::int64_t tick = json_read::integer(*json, "tick", 0);
        KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid);
        if (!b) return;
        appLog(*b, QStringLiteral("MQTT Login"));
        // Stands before setServerConnected, since the states are asked for only when the board was
        // not connected through the broker.
        if (!b->serverConnected()) sendLater(3000, b->uid, CommandTypes::COMM_BR_GET_ALL_ITEM_STATES);
        b->brokerName = client;
        b->setUserBlocked(false);
        if (!b->serverConnected()) b->setServerConnected(true);
        b->disconnectServerCounter = 0;
        b->boardTick = tick;
        b->isLinked = true;
        b->tickReceivedAt = Clock::nowMs();
        b->sv = sv;
        b->boardDv = dv;
        // A secondary board does not speak for the building's user list.
        if (isMainBoard(*b)) b->building->uv = uv;
        checkVersion(dv, *b);
        // Read last and under its own catch, so a malformed location spoils nothing else. Without
        // one the previous location stays, unlike in the local login.
        const auto loc = json->find("location");
        if (loc != json->end() && !loc->is_null() && b->building) {
            try {
                applyLocation(*b->building, *loc);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception& e) {
        drop_log::line(lcServicesManagers(), QtDebugMsg,
                       QStringLiteral("broker login reply not handled: %1").arg(QString::fromUtf8(e.what())));
    }
}

void AuthenticationManagement::handleMqttPing(KnxDevice& board, const QString& text, const QString& client) {
    const auto json = decodeObject(text);
    // This handler has no catch: text that is no object, wrong-typed keys and an unknown board all
    // throw to the caller, while a refused ping is dropped silently.
    if (!json) throw std::runtime_error("broker ping is not a JSON object");
    const auto r = json_read::optionalInteger(*json, "r");
    if (!r || *r != 0) return;
    const std::int64_t dv = json_read::integer(*json, "dv", 0);
    const std::int64_t uv = json_read::integer(*json, "uv", 0);
    const std::int64_t connType = json_read::integer(*json, "connType", 0);
    const std::int64_t signal = json_read::integer(*json, "signal", 0);
    const std::int64_t tick = json_read::integer(*json, "tick", 0);
    KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid);
    if (!b) throw std::runtime_error("broker ping from a board the user does not have");
    appLog(*b, QStringLiteral("MQTT Ping"));
    b->brokerName = client;
    b->connType = connType;
    b->signal = signal;
    b->boardTick = tick;
    b->boardDv = dv;
    b->isLinked = true;
    b->disconnectServerCounter = 0;
    if (!b->serverConnected()) b->setServerConnected(true);
    if (isMainBoard(*b)) b->building->uv = uv;
    b->tickReceivedAt = Clock::nowMs();
    if (hasMainBoard(*b) && !isMainBoard(*b)) {
        b->setServerConnected(true);
        b->disconnectServerCounter = 0;
    }
    checkVersion(dv, *b);
}

void AuthenticationManagement::handleMqttExtendConnection(KnxDevice& board, const QString& text) {
    try {
        const auto reply = acceptedReplyOf(auth_.session(), board, text);
        if (!reply) return;
        KnxDevice* b = reply->board;
        // The connected flag is left to login and ping.
        b->disconnectServerCounter = 0;
        b->setUserBlocked(false);
        b->boardTick = reply->tick;
        b->isLinked = true;
        b->tickReceivedAt = Clock::nowMs();
    } catch (const std::exception& e) {
        drop_log::line(lcServicesManagers(), QtDebugMsg,
                       QStringLiteral("broker extend reply not handled: %1").arg(QString::fromUtf8(e.what())));
    }
}

void AuthenticationManagement::handleMqttReconnect(KnxDevice& board, const QString& text) {
    try {
        const auto reply = acceptedReplyOf(auth_.session(), board, text);
        if (!reply) return;
        KnxDevice* b = reply->board;
        b->boardTick = reply->tick;
        b->tickReceivedAt = Clock::nowMs();
        // A secondary board only has its clock noted. For the main board the flag is cleared
        // first, so the login reply counts as a new connection and handleMqttLogin asks for the
        // item states again.
        if (hasMainBoard(*b)) {
            if (!isMainBoard(*b)) return;
            b->setServerConnected(false);
            b->isLinked = true;
        }
        b->sendMQTTLogin();
    } catch (const std::exception& e) {
        drop_log::line(lcServicesManagers(), QtDebugMsg,
                       QStringLiteral("broker reconnect not handled: %1").arg(QString::fromUtf8(e.what())));
    }
}

void AuthenticationManagement::handleMqttNotValid(KnxDevice& board) {
    // A later accepted login or broker extend reply lifts the block.
    if (KnxDevice* b = board_lookup::byUid(auth_.session(), board.uid)) b->setUserBlocked(true);
}

// ---- database version -------------------------------------------------------

void AuthenticationManagement::checkVersion(std::int64_t dv, KnxDevice& board) {
    if (!board.building) return;
    if (hasMainBoard(board) && !isMainBoard(board)) return;
    // A forced update goes before the comparison and sends the database even at equal versions;
    // uploadDatabase ends it once an upload succeeds.
    const bool force = services_.forceDbUpdate ? services_.forceDbUpdate() : auth_.forceDbUpdate();
    if (force) {
        updateDevice(board);
        return;
    }
    // dv is the board's version, board.dv the application's. Board 7 against 9 here uploads the
    // database; board 9 against 7 synchronises instead.
    if (dv == board.dv) return;
    if (dv > board.dv) {
        const bool synced = services_.syncedThisRun ? services_.syncedThisRun() : auth_.lastSync().has_value();
        // Without this stop a board still ahead after a synchronisation would start another with
        // each ping.
        if (synced) return;
        auto navigate = services_.navigateToDashboard;
        auto onDone = [this, navigate] {
            if (navigate) navigate();
            else auth_.navigate(routes::dashboard);
        };
        if (services_.synchronize) services_.synchronize(onDone);
        else auth_.synchronize(onDone);
        return;
    }
    updateDevice(board);
}

void AuthenticationManagement::updateDevice(KnxDevice& board) {
    const bool withDefault = board.defaultDbData.has_value();
    const QString path = QString::fromLatin1(withDefault ? kBoardDefaultDbPath : kBoardDbPath);
    if (services_.uploadPending && services_.uploadPending(board, QString::fromLatin1(kBoardDbPath))) return;
    // A secondary board is sent its default database or nothing.
    if (hasMainBoard(board) && !isMainBoard(board) && !withDefault) return;
    const QString uid = board.uid;
    // The record may be replaced during the delay and again during the shared-device lookup, so
    // both stages find it by uid and give up if it is gone.
    later(2000, [this, uid, path] {
        KnxDevice* b = board_lookup::byUid(auth_.session(), uid);
        if (!b) return;
        if (b->defaultDbData) {
            uploadDatabase(*b, *b->defaultDbData, path);
            return;
        }
        if (!b->building) return;
        // The database names the boards of items shared into the building,
        // so their lookup comes first.
        b->building->fillSharedDevices([this, uid, path] {
            KnxDevice* fresh = board_lookup::byUid(auth_.session(), uid);
            if (!fresh) return;
            std::optional<QByteArray> bytes;
            if (services_.buildDatabase) bytes = services_.buildDatabase(*fresh);
            if (!bytes) {
                qCWarning(lcServicesManagers) << "board" << fresh->id << "needs its database; it cannot be built yet";
                return;
            }
            uploadDatabase(*fresh, *bytes, path);
        });
    });
}

void AuthenticationManagement::uploadDatabase(KnxDevice& board, const QByteArray& bytes, const QString& path) {
    if (!services_.upload) {
        qCWarning(lcServicesManagers) << "board" << board.id << "needs its database; no file transfer to send it";
        return;
    }
    const QString uid = board.uid;
    services_.upload(board, bytes, path, [this, uid](int status) {
        // A failed upload leaves dbUploaded and a forced update as they were, so a later version
        // check can try again.
        if (status != 0) return;
        KnxDevice* done = board_lookup::byUid(auth_.session(), uid);
        if (done) done->dbUploaded = true;
        if (services_.forceDbUpdateDone) services_.forceDbUpdateDone();
        else auth_.forceDbUpdateDone();
        Q_EMIT databaseUploaded(uid);
    });
}

}  // namespace mahal
