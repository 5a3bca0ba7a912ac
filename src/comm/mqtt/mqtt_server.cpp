/*
 * Runs the broker clients: builds them from the server settings, gives each connection its
 * subscriptions and board logins, and publishes enciphered board frames. Settings enter through
 * initialize, which replaces the clients and connects them; a client's connected signal then leads
 * to subscribeAll and the logins. Outbound commands are framed, enciphered with a header taken
 * from the board and the directory, and handed to publishAsync. That method also remembers what
 * was sent, so isOwnEcho can recognise the copy a broker returns.
 */
#include "comm/mqtt/mqtt_server.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/command.h"
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_frame.h"
#include "core/cipher.h"
#include "core/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QUuid>

namespace mahal {

namespace {

// Both limits bound the echo memory: entries older than 10 seconds go when isOwnEcho runs, and
// publishAsync drops the oldest once more than 64 are held.
constexpr qint64 kEchoWindowMs = 10000;
constexpr size_t kEchoMemory = 64;

}  // namespace

QString MQTTServer::caFilePath() const
{
    const QString configured = kMqttCaFile.get(settings_);
    if (QDir::isAbsolutePath(configured))
        return configured;
    // A relative setting is resolved against the executable's directory, so the working directory
    // the program was started from does not matter.
    return QDir(QCoreApplication::applicationDirPath()).filePath(configured);
}

MQTTServer::MQTTServer(const Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {}


MQTTServer::~MQTTServer()
{
    // The clients are created without a QObject parent, so this list owns them and must delete
    // them here.
    for (MqttClient* c : clients_)
        delete c;
}

MqttClient* MQTTServer::client(const QString& name) const
{
    for (MqttClient* c : clients_)
        if (c->name() == name)
            return c;
    return nullptr;
}

bool MQTTServer::anyConnected() const
{
    for (MqttClient* c : clients_)
        if (c->isConnected())
            return true;
    return false;
}

// ---------------------------------------------------------------- clients

void MQTTServer::initialize(const std::optional<Json>& serverSettings)
{
    // Every client is taken down first, even when no new settings come. The existing clients are
    // then kept and connected again by the loop below, each with a fresh client id.
    for (MqttClient* c : clients_)
        c->disconnectFromBroker();
    if (serverSettings)
        fillWithServerSettings(*serverSettings);
    for (MqttClient* c : clients_)
        if (!c->isConnected())
            connectClient(c);
    Q_EMIT connectionStateChanged();
}

void MQTTServer::fillWithServerSettings(const Json& settings)
{
    for (MqttClient* c : clients_) {
        // Cutting the signals first keeps the disconnect below from reaching this object. Deletion
        // is left to the event loop because one of the client's own signals may still be on the
        // call stack.
        c->disconnect(this);
        c->disconnectFromBroker();
        c->deleteLater();
    }
    clients_.clear();
    if (!settings.is_object()) {
        qCWarning(lcCommMqtt) << "server settings are not an object; no broker client";
        return;
    }
    struct Pair {
        const char* mqtt;
        const char* wss;
        const char* name;
    };
    // The main broker is built before the backup, and the first error ends the loop. A bad backup
    // entry therefore leaves the main client alone in the list, while a bad main entry leaves no
    // client at all.
    for (const Pair& p : {Pair{"mqtt", "wss", kMainName}, Pair{"mqtt_backup", "wss_backup", kBackupName}}) {
        try {
            // The message names the missing key: with "mqtt" present and "wss" absent it says
            // "wss"; with both absent it says "mqtt".
            if (!settings.contains(p.mqtt) || !settings.contains(p.wss))
                throw JsonTypeError(std::string("no \"") + (settings.contains(p.mqtt) ? p.wss : p.mqtt) + "\" object");
            const Json& mqtt = json_read::requireObject(settings.at(p.mqtt), p.mqtt);
            const Json& wss = json_read::requireObject(settings.at(p.wss), p.wss);
            json_read::text(wss, "url");  // read for its type only; not used to connect
            json_read::integer(wss, "port", 0);
            const QString host = json_read::text(mqtt, "url", kMqttDefaultHost.get(settings_));
            const std::int64_t port = json_read::integer(mqtt, "port", kMqttDefaultPort.get(settings_));
            // Checked while still 64 bits wide, since the narrowing to int below could turn a huge
            // value into a plausible port. 1 and 65535 pass; 0 and 65536 do not.
            if (port <= 0 || port > 65535)
                throw JsonTypeError("\"port\" is out of range");
            clients_.push_back(createClient(QString::fromLatin1(p.name),
                                            host.isEmpty() ? kMqttDefaultHost.get(settings_) : host,
                                            int(port), json_read::text(mqtt, "username"),
                                            json_read::text(mqtt, "password")));
        } catch (const std::exception& e) {
            // The message names the key, never a value.
            qCWarning(lcCommMqtt).noquote() << "server settings: broker" << p.name << "not built:" << e.what();
            break;
        }
    }
}

// Leaves the client unconnected and without a client id; connectClient supplies the id. The caller
// takes ownership by putting the pointer into clients_.
MqttClient* MQTTServer::createClient(const QString& name, const QString& host, int port,
                                     const QString& username, const QString& password)
{
    auto* c = new MqttClient(name);
    MqttClientOptions o;
    o.host = host;
    o.port = port;
    o.username = username;
    o.password = password;
    o.tls = true;
    o.caFile = caFilePath();
    o.keepAliveSeconds = kMqttKeepAliveSeconds.get(settings_);
    o.connectTimeoutMs = kMqttConnectTimeoutMs.get(settings_);
    o.reconnectMinMs = kMqttReconnectMinMs.get(settings_);
    o.reconnectMaxMs = kMqttReconnectMaxMs.get(settings_);
    c->setOptions(o);
    // Exactly one handler per client, made once with the client.
    QObject::connect(c, &MqttClient::connected, this, [this, c] { onClientConnected(c); });
    QObject::connect(c, &MqttClient::disconnected, this, [this] { Q_EMIT connectionStateChanged(); });
    QObject::connect(c, &MqttClient::messageReceived, this,
                     [this, c](const QString& topic, const QByteArray& payload) {
                         // The serial counter is shared by all clients, so deliveries are numbered
                         // in the order they arrive, whichever broker they came from.
                         handleMessages(MqttDelivery{topic, payload, c, nextSerial_++});
                     });
    return c;
}

void MQTTServer::connectClient(MqttClient* c)
{
    // The old connection is closed before the options change, and the id must be set before
    // connecting. Reconnects the client makes by itself do not pass through here.
    c->disconnectFromBroker();
    MqttClientOptions o = c->options();
    o.clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);  // new for every connect
    c->setOptions(o);
    c->connectToBroker();
}

void MQTTServer::stopListening()
{
    // The clients stay in the list, so a later initialize without settings can connect them again.
    for (MqttClient* c : clients_)
        c->disconnectFromBroker();
    Q_EMIT connectionStateChanged();
}

void MQTTServer::onClientConnected(MqttClient* c)
{
    // A clean session holds no subscriptions: every (re)connection subscribes
    // the whole list again and logs in to the boards again.
    subscribeAll(c);
    // Subscribing may have cost the connection, hence the check. On a client's first connection,
    // boards already marked as server-connected are skipped; from its second on, every reachable
    // board is logged in to again.
    if (c->isConnected())
        sendLoginForAllDevices(c->connectionCount() > 1);
    Q_EMIT connectionStateChanged();
}

void MQTTServer::subscribeAll(MqttClient* c)
{
    QStringList all = topics();
    // Topics added through subscribeTo are merged in without duplicates, which is how they survive
    // a reconnect.
    for (const QString& t : extraTopics_)
        if (!all.contains(t))
            all.append(t);
    for (const QString& t : all) {
        if (!c->subscribe(t, 0)) {
            qCWarning(lcCommMqtt).noquote() << c->name() << ": subscribing failed; the client dropped";
            return;
        }
    }
}

void MQTTServer::subscribeTo(const QString& topic)
{
    // Remembered even with no client connected; subscribeAll picks the topic up at the next
    // connection.
    if (!extraTopics_.contains(topic))
        extraTopics_.append(topic);
    for (MqttClient* c : clients_)
        if (c->isConnected())
            c->subscribe(topic, 0);
}

void MQTTServer::unsubscribeFrom(const QString& topic)
{
    extraTopics_.removeAll(topic);
    for (MqttClient* c : clients_)
        if (c->isConnected())
            c->unsubscribe(topic);
}

QStringList MQTTServer::topics() const
{
    QStringList list;
    if (!directory_ || !directory_->hasUser())
        return list;
    const QString userId = QString::number(directory_->userId());
    // Added before the buildings check, so a waiting guest who has no buildings list still hears
    // about the building asked for.
    if (directory_->isWaitingGuest())
        list << QStringLiteral("server/building/") + QString::number(directory_->guestBuildingId());
    const std::optional<std::vector<std::int64_t>> buildings = directory_->buildingIds();
    if (!buildings)
        return list;
    for (MqttBoard* b : directory_->boards()) {
        if (!b || !b->reachableThroughBroker() || !b->hasBuilding() || !b->internetAccess())
            continue;
        const QString uid = b->uid();
        // For uid "ab" and user 7 this gives ab/GuestManager, ab/Building, ab/Music, ab/Users and
        // ab/Users/7.
        list << uid + QStringLiteral("/GuestManager") << uid + QStringLiteral("/Building")
             << uid + QStringLiteral("/Music") << uid + QStringLiteral("/Users")
             << uid + QStringLiteral("/Users/") + userId;
    }
    list << QStringLiteral("server/user/") + userId;
    for (std::int64_t id : *buildings)
        list << QStringLiteral("server/building/") + QString::number(id);
    if (directory_->isStaff())
        list << QStringLiteral("notifications");
    if (const std::optional<QString> panel = directory_->touchPanelUid())
        list << *panel + QStringLiteral("/TouchPanel") << *panel + QStringLiteral("/TouchPanelSync");
    return list;
}

void MQTTServer::sendLoginForAllDevices(bool force)
{
    if (!directory_)
        return;
    QStringList uids;
    for (MqttBoard* b : directory_->boards()) {
        if (!b || !b->reachableThroughBroker())
            continue;
        if (force || !b->serverConnected())
            b->sendMqttLogin();
        // Boards skipped above are listed too: retryLogins tests the connection state when it
        // fires, so one that has dropped by then still gets a login. The retry happens once and is
        // never forced.
        uids << b->uid();
    }
    if (uids.isEmpty())
        return;
    // Looked up again by uid when the retry fires: a synchronisation may have
    // replaced the board records meanwhile.
    QTimer::singleShot(loginRetryDelayMs_, this, [this, uids] { retryLogins(uids); });
}

void MQTTServer::retryLogins(const QStringList& uids)
{
    for (const QString& uid : uids)
        if (MqttBoard* b = findBoard(uid); b && b->reachableThroughBroker() && !b->serverConnected())
            b->sendMqttLogin();
}

MqttBoard* MQTTServer::findBoard(const QString& uid) const
{
    if (!directory_ || uid.isEmpty())
        return nullptr;
    for (MqttBoard* b : directory_->boards())
        if (b && b->uid() == uid)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------- outbound

void MQTTServer::send(const Command& command, MqttBoard& board)
{
    QByteArray frame;
    try {
        frame = Communication::prepareMessage(command, QString(), false);
    } catch (const std::exception& e) {
        qCWarning(lcCommMqtt) << "cannot frame a command for" << board.uid() << ":" << e.what();
        return;
    }
    sendEncrypted(frame, board);
}

void MQTTServer::sendDirectly(const QByteArray& frame, MqttBoard& board)
{
    sendEncrypted(frame, board);
}

void MQTTServer::sendEncrypted(const QByteArray& frame, MqttBoard& board)
{
    try {
        // Throwing here joins the path of a refused key: the catch below logs the reason and
        // nothing is published.
        if (!directory_ || !directory_->hasUser())
            throw std::runtime_error("no logged-in user");
        MqttHeader header;
        header.id = directory_->userId();
        header.tick = board.configTick();
        // Without a building, uv and dv keep their default of 0.
        if (board.hasBuilding()) {
            header.uv = board.usersVersion();
            header.dv = board.dv();
        }
        const QByteArray payload = mqtt_frame::build(header, frame, board.encryptionKey());
        publishAsync(board.uid() + board.topicSuffix(), payload, &board);
    } catch (const std::exception& e) {
        qCWarning(lcCommMqtt) << "frame for board" << board.uid() << "dropped:" << e.what();
    }
}

void MQTTServer::publishAsync(const QString& topic, const QByteArray& payload, const MqttBoard* board)
{
    const qint64 now = Clock::nowMs();
    // Recorded before publishing because this client may itself be subscribed to the topic: boards
    // publish under "/Building" or "/Music", and topics() subscribes to both.
    recentlySent_.push_back(Sent{topic, payload, now});
    while (recentlySent_.size() > kEchoMemory)
        recentlySent_.pop_front();

    // The broker the board last answered on is preferred. With no board, no known broker name or
    // that client offline, the payload goes to every connected client.
    if (board) {
        const QString name = board->brokerName();
        if (!name.isEmpty())
            if (MqttClient* c = client(name); c && c->isConnected()) {
                c->publish(topic, payload, 0);
                return;
            }
    }
    for (MqttClient* c : clients_)
        if (c->isConnected() && !c->publish(topic, payload, 0))
            qCWarning(lcCommMqtt).noquote() << c->name() << ": publishing failed on" << topic;
}

void MQTTServer::sendString(const QString& topic, const QString& text)
{
    // The text bypasses the board framing and goes out as Base64 of its UTF-8 bytes, so "ab" is
    // sent as "YWI=".
    const QByteArray payload = text.toUtf8().toBase64();
    for (MqttClient* c : clients_)
        if (c->isConnected())
            c->publish(topic, payload, 2);
}

bool MQTTServer::isOwnEcho(const QString& topic, const QByteArray& payload)
{
    const qint64 now = Clock::nowMs();
    // Entries are in sending order, so trimming can stop at the first recent one. One exactly
    // 10000 ms old still counts.
    while (!recentlySent_.empty() && now - recentlySent_.front().atMs > kEchoWindowMs)
        recentlySent_.pop_front();
    for (const Sent& s : recentlySent_)
        if (s.topic == topic && s.payload == payload)
            return true;
    return false;
}

}  // namespace mahal
