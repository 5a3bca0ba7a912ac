#include "comm/local_udp.h"

#include "core/json.h"
#include "comm/board_lookup.h"
#include "comm/board_sessions.h"
#include "core/log/categories.h"
#include "protocol/command.h"
#include "core/drop_log.h"
#include "model/knx_device_replies.h"
#include "core/cipher.h"
#include "core/clock.h"
#include "core/l10n/texts_udp.h"
#include "model/knx_device.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace mahal {
namespace {

// A decoded JSON object, or none.
std::optional<Json> decodeObject(const QString& text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// An enciphered payload is whole AES blocks; anything else cannot be a
// board's frame.
bool wholeBlocks(const QByteArray& frame) {
    return static_cast<std::uint8_t>(frame[0]) != 1 || (frame.size() - 3) % 16 == 0;
}

}  // namespace

LocalUDP::LocalUDP(const Settings& settings, Session& session, ReplyRoutes& routes, BoardSessions* sessions,
                   QObject* parent)
    : QObject(parent), settings_(settings), session_(session), routes_(routes), sessions_(sessions) {
    restartTimer_.setSingleShot(true);
    retryTimer_.setSingleShot(true);
    connect(&restartTimer_, &QTimer::timeout, this, [this] { bindNow(); });
    connect(&retryTimer_, &QTimer::timeout, this, [this] { startListening(); });
}

LocalUDP::~LocalUDP() = default;

std::optional<QHostAddress> LocalUDP::addressSetting(const Setting<QString>& setting) const {
    const QString text = setting.get(settings_).trimmed();
    if (text.isEmpty()) return std::nullopt;
    QHostAddress a;
    if (!a.setAddress(text)) {
        qCWarning(lcComm) << "setting" << setting.key << "is not an address:" << text;
        return std::nullopt;
    }
    return a;
}

quint16 LocalUDP::boardPort() const { return static_cast<quint16>(kUdpBoardPort.get(settings_)); }

void LocalUDP::initReceiver() { startListening(); }

bool LocalUDP::isListening() const {
    return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

quint16 LocalUDP::localPort() const { return socket_ ? socket_->localPort() : 0; }

void LocalUDP::startListening() {
    if (restartTimer_.isActive()) {
        qCInfo(lcComm) << "a restart of the listener is already under way";
        return;
    }
    if (socket_) {
        retire(socket_);
        socket_ = nullptr;
        Q_EMIT listeningChanged(false);
        restartTimer_.start(std::max(0, kUdpRestartPauseMs.get(settings_)));
        return;
    }
    bindNow();
}

void LocalUDP::finishRestartNow() {
    if (!restartTimer_.isActive()) return;
    restartTimer_.stop();
    bindNow();
}

void LocalUDP::runRetryNow() {
    if (!retryTimer_.isActive()) return;
    retryTimer_.stop();
    startListening();
}

bool LocalUDP::bindNow() {
    auto* s = new QUdpSocket(this);
    bool ok = s->bind(QHostAddress::AnyIPv4, static_cast<quint16>(kUdpLocalPort.get(settings_)),
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    QString error = ok ? QString() : s->errorString();
    if (ok) {
        s->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
        if (const auto group = addressSetting(kUdpMulticastGroup)) {
            // Without a multicast route (no network yet, a namespace) the
            // listener still hears unicast and broadcast replies.
            errno = 0;
            if (!s->joinMulticastGroup(*group)) {
                // Qt often has no text of its own here ("Unknown error"); the
                // system's reason is what helps.
                const int reason = errno;
                const QString why = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason))
                                  : s->error() != QAbstractSocket::UnknownSocketError ? s->errorString()
                                                                                      : QStringLiteral("no reason given");
                qCWarning(lcComm).noquote() << QStringLiteral(
                                                  "the local listener did not join multicast group %1 (%2); it "
                                                  "hears unicast and broadcast only")
                                                  .arg(group->toString(), why);
            }
        }
    }
    if (!ok) {
        qCWarning(lcComm).noquote() << "starting the local listener failed:" << error;
        s->deleteLater();
        if (!networkErrorShown_) {
            networkErrorShown_ = true;
            Q_EMIT networkError(AppLocalizations::current().text(texts::udpStartFailedTitle),
                                AppLocalizations::current().text(texts::udpStartFailedText));
            retryTimer_.start(std::max(0, kUdpBindRetryMs.get(settings_)));
        }
        return false;
    }
    socket_ = s;
    connect(s, &QUdpSocket::channelReadyRead, this, &LocalUDP::onReadyRead);
    qCInfo(lcComm) << "listening on port" << s->localPort();
    Q_EMIT listeningChanged(true);
    return true;
}

void LocalUDP::stopListening() {
    restartTimer_.stop();
    retryTimer_.stop();
    if (!socket_) return;
    retire(socket_);
    socket_ = nullptr;
    Q_EMIT listeningChanged(false);
}

// ---- sending --------------------------------------------------------------

bool LocalUDP::writeTo(const QByteArray& bytes, const QHostAddress& address) {
    if (!socket_) {
        qCWarning(lcComm) << "not listening; datagram to" << address.toString() << "dropped";
        return false;
    }
    if (socket_->writeDatagram(bytes, address, boardPort()) < 0) {
        qCWarning(lcComm).noquote() << "sending to" << address.toString() << "failed:"
                                    << socket_->errorString();
        return false;
    }
    return true;
}

std::vector<QHostAddress> LocalUDP::fallbackAddresses(bool accessPointOnly) const {
    std::vector<QHostAddress> out;
    if (accessPointOnly) {
        if (auto ap = addressSetting(kUdpAccessPointAddress)) out.push_back(*ap);
        return out;
    }
    const auto group = addressSetting(kUdpMulticastGroup);
    auto first = addressSetting(kUdpFallbackFirstAddress);
    auto last = addressSetting(kUdpFallbackLastAddress);
    if (!first) first = group;
    if (!last) last = group;
    for (const auto& a : {first, addressSetting(kUdpAccessPointAddress),
                          addressSetting(kUdpBroadcastAddress), last})
        if (a) out.push_back(*a);
    return out;
}

void LocalUDP::sendDirectly(const QByteArray& bytes, const KnxDevice& board, bool accessPointOnly) {
    if (const auto& ip = board.ip()) {
        // A board recorded at the broadcast address is reached through the
        // configured broadcast address.
        if (*ip == QHostAddress::Broadcast) {
            if (auto b = addressSetting(kUdpBroadcastAddress)) writeTo(bytes, *b);
            return;
        }
        writeTo(bytes, *ip);
        return;
    }
    for (const auto& a : fallbackAddresses(accessPointOnly))
        if (!writeTo(bytes, a)) return;
}

void LocalUDP::send(const Command& command, KnxDevice& board) {
    QByteArray frame;
    try {
        const bool enc = command.isEncrypted();
        frame = prepareMessage(command, enc ? board.generateEncryptionKey() : QString(), enc);
    } catch (const std::exception& e) {
        qCWarning(lcComm) << "cannot frame" << commandTypeName(command.commandType()) << "for board"
                          << board.id << ":" << e.what();
        return;
    }
    // A Wi-Fi connect travels plain; for a board not yet on any network it
    // goes only to the board's own access point, never to the whole network.
    const bool apOnly = command.commandType() == CommandTypes::COMM_SYS_WIFI_CONNECT;
    sendDirectly(frame, board, apOnly);
}

void LocalUDP::sendCommandToIp(const Command& command, const QHostAddress& address) {
    sendToIp(prepareMessage(command, QString(), false), address);
}

void LocalUDP::sendToIp(const QByteArray& bytes, const QHostAddress& address) {
    if (!socket_) throw std::runtime_error("the local listener is not running");
    if (socket_->writeDatagram(bytes, address, boardPort()) < 0)
        throw std::runtime_error(socket_->errorString().toStdString());
}

// ---- receiving ------------------------------------------------------------

void LocalUDP::onReadyRead() {
    // Each datagram is handled as it is read, in the socket's own notice.
    // The notice is taken from channelReadyRead, which Qt emits again when
    // it comes while an earlier one is still being handled (readyRead is
    // not): a handler that runs an event loop of its own (a dialog, a
    // wait) has the next datagrams read and handled inside that loop,
    // instead of leaving them unread and the socket, which no longer
    // notices while a datagram it announced waits, deaf until it returns.
    // Every notice reads at least one datagram, for the same reason. A
    // burst is read in slices (the notice comes again while the queue holds
    // more), so that a flood cannot hold the event loop: the socket's own
    // queue bounds what waits, and the kernel drops past it.
    QUdpSocket* const s = socket_;
    if (!s) return;
    constexpr int kSlice = 256;
    struct Reading {
        LocalUDP& udp;
        explicit Reading(LocalUDP& u) : udp(u) { ++udp.reading_; }
        ~Reading() {
            if (--udp.reading_ > 0) return;
            // Sockets let go of while a notice was on the stack are freed
            // once none is.
            for (QUdpSocket* old : udp.retired_) old->deleteLater();
            udp.retired_.clear();
        }
    } reading(*this);
    for (int n = 0; n < kSlice && socket_ == s; ++n) {
        if (n > 0 && !s->hasPendingDatagrams()) break;
        const QNetworkDatagram dg = s->receiveDatagram();
        if (!dg.isValid()) break;
        handleDatagram(dg.data(), dg.senderAddress());
    }
}

void LocalUDP::retire(QUdpSocket* socket) {
    socket->close();
    socket->disconnect(this);
    if (reading_ > 0) retired_.push_back(socket);
    else socket->deleteLater();
}

void LocalUDP::noteDrop(const QString& why, const QHostAddress& sender) {
    ++dropped_;
    drop_log::note(lcComm(), QStringLiteral("datagram from %1 dropped: %2").arg(sender.toString(), why));
}

void LocalUDP::handleDatagram(const QByteArray& bytes, const QHostAddress& sender) {
    ++received_;
    try {
        dispatch(bytes, sender);
    } catch (const std::exception& e) {
        noteDrop(QString::fromUtf8(e.what()), sender);
    }
}

void LocalUDP::dispatch(const QByteArray& bytes, const QHostAddress& sender) {
    const ReceivedCommand command = commandParser(bytes);
    const CommandTypes type = command.commandType();  // throws for < 3 bytes
    if (!wholeBlocks(bytes)) {
        noteDrop(QStringLiteral("enciphered payload is not whole blocks"), sender);
        return;
    }
    // Announcements, board-search answers and touch-panel frames travel in
    // clear; an enciphered one cannot be read without a board.
    const bool plainOnly = type == CommandTypes::COMM_SYS_GET_INFO || type == CommandTypes::COMM_SEARCH_BOARD ||
                           type == CommandTypes::COMM_TP_REGISTER || type == CommandTypes::COMM_TP_FIND;
    if (plainOnly && static_cast<std::uint8_t>(bytes[0]) == 1) {
        noteDrop(QStringLiteral("%1 enciphered, where it travels in clear").arg(QString::fromLatin1(commandTypeName(type))),
                 sender);
        return;
    }
    KnxDevice* board = board_lookup::byAddress(session_, sender);
    auto session = [&]() -> BoardSessions& {
        if (!sessions_) throw std::runtime_error("no session logic to take it");
        return *sessions_;
    };

    switch (type) {
    case CommandTypes::COMM_SYS_GET_INFO: {
        const auto map = decodeObject(messageParser(bytes, QString()));
        if (!map) throw std::runtime_error("get-info body is not a JSON object");
        session().handleGetInfoCommand(*map, sender);
        return;
    }
    case CommandTypes::COMM_SYS_LOGIN:
    case CommandTypes::COMM_SYS_EXTEND_CONNECTION:
    case CommandTypes::COMM_SYS_PING:
        attributeSessionReply(command, sender);
        return;
    case CommandTypes::COMM_SYS_RECONNECT:
        handleReconnect(board, sender);
        return;
    case CommandTypes::COMM_FTP_START:
        if (!board) return;
        if (handlers_.ftpStart)
            handlers_.ftpStart(messageParser(bytes, board->generateEncryptionKey()), board->uid);
        else
            drop_log::line(lcComm(), QtInfoMsg,
                           QStringLiteral("file-transfer start from board %1 with no transfer running").arg(board->id));
        return;
    case CommandTypes::COMM_FTP_FILE_DATA:
        if (!board) return;
        if (handlers_.ftpData) handlers_.ftpData(bytes, *board);
        return;
    case CommandTypes::COMM_SEARCH_BOARD: {
        const auto map = decodeObject(messageParser(bytes, QString()));
        if (!map) throw std::runtime_error("board-search body is not a JSON object");
        session().handleSearchBoardCommand(*map);
        return;
    }
    case CommandTypes::COMM_TP_REGISTER:
    case CommandTypes::COMM_TP_FIND: {
        const auto map = decodeObject(messageParser(bytes, QString()));
        if (!map) throw std::runtime_error("touch-panel body is not a JSON object");
        const auto& h = type == CommandTypes::COMM_TP_FIND ? handlers_.tpFind : handlers_.tpRegistration;
        if (h) h(*map, sender);
        else
            drop_log::line(lcComm(), QtInfoMsg,
                           QStringLiteral("touch-panel frame from %1 with nobody to take it").arg(sender.toString()));
        return;
    }
    default:
        if (!board) return;  // an unknown sender's reports are not ours
        // Reports that teach boards' addresses count only when they come
        // enciphered under the sending board's key.
        if ((type == CommandTypes::COMM_SYS_NET_DEVICES || type == CommandTypes::COMM_SYS_DEVICES_INFO) &&
            static_cast<std::uint8_t>(bytes[0]) != 1) {
            noteDrop(QStringLiteral("address report sent in clear"), sender);
            return;
        }
        knx_device::commandParser(routes_, *board, command, messageParser(bytes, board->generateEncryptionKey()));
        return;
    }
}

void LocalUDP::attributeSessionReply(const ReceivedCommand& command, const QHostAddress& sender) {
    const QByteArray& bytes = command.bytes();
    if (bytes.size() < 3) throw std::out_of_range("frame has no header");
    const bool enciphered = static_cast<std::uint8_t>(bytes[0]) == 1;
    // Only a frame that deciphered under a board's own key, and names that
    // board, is that board's reply; a plain frame proves nothing about who
    // sent it.
    if (!enciphered) {
        noteDrop(QStringLiteral("session reply sent in clear"), sender);
        return;
    }
    // The board at the sender's address is tried first (the usual case:
    // one decipher, one parse); only when it is not that board are the
    // others' keys tried.
    KnxDevice* atSender = board_lookup::byAddress(session_, sender);
    auto tryBoard = [&](KnxDevice& board) {
        QString text;
        try {
            text = cipher_trim::json(Cipher::forKey(board.generateEncryptionKey()).decrypt(bytes.mid(3)));
        } catch (const std::exception&) {
            return false;  // this board's key does not fit
        }
        const auto map = decodeObject(text);
        if (!map) return false;
        const auto it = map->find("boardId");
        if (it == map->end() || !it->is_string()) return false;
        if (toQString(it->get<std::string>()) != board.uid) return false;
        if (!sessions_) throw std::runtime_error("no session logic to take it");
        sessions_->handleCommand(board, command, *map, sender);
        return true;
    };
    if (atSender && tryBoard(*atSender)) return;
    for (KnxDevice* board : board_lookup::userBoards(session_)) {
        if (board == atSender) continue;
        if (tryBoard(*board)) return;
    }
}

void LocalUDP::handleReconnect(KnxDevice* board, const QHostAddress& sender) {
    // A reconnect request restarts the listener; only a board we know, at
    // its recorded address, may ask for that.
    if (!board) {
        noteDrop(QStringLiteral("reconnect request from an address no board has"), sender);
        return;
    }
    if (restartTimer_.isActive()) {
        drop_log::line(lcComm(), QtInfoMsg,
                       QStringLiteral("reconnect request from board %1 while a restart is under way").arg(board->id));
        return;
    }
    try {
        if (sessions_) sessions_->handleReconnectCommand(*board);
    } catch (const std::exception& e) {
        drop_log::line(lcComm(), QtWarningMsg,
                       QStringLiteral("reconnect of board %1 failed: %2").arg(board->id).arg(QString::fromUtf8(e.what())));
    }
    startListening();
}

}  // namespace mahal
