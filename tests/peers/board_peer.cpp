/*
 * Speaks a board's datagram protocol over UDP, leaving the content of the answers to BoardLogic.
 * An arriving datagram is decoded, recorded, announced by frameReceived and then, unless the peer
 * is silent, handed to the logic, whose replies are encoded and sent back to the sender. Frames
 * the board sends of its own accord go to the application last heard from, or to the configured
 * address before that. start() must have bound the socket first: without a socket nothing is sent.
 */
#include "peers/board_peer.h"

#include "core/json.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "support/reference_aes.h"

#include <cctype>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPeer, "mahal.peer.board")

namespace mahal::test {
namespace board_frame {
namespace {

// One pass of AES-ECB. With pad, PKCS7 is added (encrypt); without, the
// input must be whole blocks and nothing is added or removed.
QByteArray ecb(const QByteArray& key, const QByteArray& in, bool encrypt, bool pad) {
    // The three key lengths AES knows. decode() turns this exception into its error text, while
    // encode() lets it pass to the caller.
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw std::runtime_error("board key must be 16, 24 or 32 bytes");
    return keptReferenceEcb(key, in, encrypt, pad);
}

// True for an empty text as well, so the caller checks the length first. The cast to unsigned char
// is needed because isxdigit must not be given a negative value.
bool allHex(const QString& s) {
    for (QChar ch : s)
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1()))) return false;
    return true;
}

}  // namespace

// 32 hex digits are read as 16 raw bytes; other text is used as its UTF-8 bytes. So 32 ASCII
// characters with one non-hex letter among them make a 32-byte key, not a 16-byte one.
QByteArray keyBytes(const QString& keyText) {
    if (keyText.size() == 32 && allHex(keyText)) return QByteArray::fromHex(keyText.toLatin1());
    return keyText.toUtf8();
}

// An empty key means a plain frame with flag 0. The three header bytes are never enciphered. With
// a key, the 7 bytes of {"a":1} are padded to 16, which makes a datagram of 19.
QByteArray encode(std::uint8_t group, std::uint8_t command, const std::string& json,
                  const QByteArray& key) {
    QByteArray payload = QByteArray::fromStdString(json);
    const bool enc = !key.isEmpty();
    if (enc) payload = ecb(key, payload, true, true);
    QByteArray out;
    out.append(static_cast<char>(enc ? 1 : 0));
    out.append(static_cast<char>(group));
    out.append(static_cast<char>(command));
    out.append(payload);
    return out;
}

Decoded decode(const QByteArray& datagram, const QByteArray& key) {
    Decoded d;
    if (datagram.size() < 3) {
        d.error = "shorter than the three-byte header";
        return d;
    }
    // Flag 1 alone means enciphered; any other value is read as plain.
    d.encrypted = static_cast<std::uint8_t>(datagram[0]) == 1;
    d.group = static_cast<std::uint8_t>(datagram[1]);
    d.command = static_cast<std::uint8_t>(datagram[2]);
    QByteArray payload = datagram.mid(3);
    if (d.encrypted) {
        if (payload.size() % 16 != 0 || key.isEmpty()) {
            d.error = "enciphered payload is not whole blocks";
            return d;
        }
        try {
            payload = ecb(key, payload, false, false);
        } catch (const std::exception& e) {
            d.error = e.what();
            return d;
        }
    }
    std::string text = payload.toStdString();
    // The padding is still there after deciphering, so the text is cut after its last brace:
    // {"a":1} followed by nine padding bytes becomes 7 characters again. Without a brace the
    // result is empty.
    const auto last = text.rfind('}');
    d.json = last == std::string::npos ? std::string() : text.substr(0, last + 1);
    // Says that the frame could be taken apart, not that its JSON is valid: deciphering with the
    // wrong key usually gets here too. Readers of json must check it themselves.
    d.ok = true;
    return d;
}

}  // namespace board_frame

using Json = nlohmann::ordered_json;

BoardPeer::BoardPeer(BoardPeerConfig config, QObject* parent)
    : BoardPeer(std::move(config), std::make_shared<BoardLogic>(), parent) {}

BoardPeer::BoardPeer(BoardPeerConfig config, std::shared_ptr<BoardLogic> logic, QObject* parent)
    : QObject(parent), config_(std::move(config)), key_(board_frame::keyBytes(config_.keyText)),
      logic_(std::move(logic)) {
    // Gives the logic this board's identity before the first frame. It is dereferenced here, so
    // logic must not be null.
    syncedLogic();
}

BoardPeer::~BoardPeer() = default;

bool BoardPeer::start() {
    // A second start() drops the old socket first, which frees its port for the new bind. On the
    // first call the pointer is null and delete does nothing.
    delete socket_;
    socket_ = new QUdpSocket(this);
    if (!socket_->bind(config_.bindAddress, config_.port, QUdpSocket::ShareAddress)) {
        qCWarning(lcPeer) << "board" << config_.uid << "cannot bind" << config_.bindAddress
                          << config_.port << socket_->errorString();
        return false;
    }
    connect(socket_, &QUdpSocket::readyRead, this, &BoardPeer::onReadyRead);
    qCInfo(lcPeer) << "board" << config_.uid << "listening on" << config_.bindAddress.toString()
                   << socket_->localPort();
    return true;
}

// Asks the socket and not the configuration, since a configured port of 0 lets the system choose
// one.
quint16 BoardPeer::port() const { return socket_ ? socket_->localPort() : 0; }

int BoardPeer::count(std::uint8_t group, std::uint8_t command) const {
    int n = 0;
    for (const auto& f : frames_)
        if (f.decoded.ok && f.decoded.group == group && f.decoded.command == command) ++n;
    return n;
}

void BoardPeer::setItemState(std::int64_t id, Json state) { logic_->setItemState(id, std::move(state)); }

std::optional<Json> BoardPeer::itemState(std::int64_t id) const { return logic_->itemState(id); }

// Tests change the configuration between frames; the answers follow it.
BoardLogic& BoardPeer::syncedLogic() {
    // Starts from the present identity and overwrites the configured fields, so the others
    // survive.
    BoardIdentity id = logic_->identity();
    id.uid = config_.uid.toStdString();
    id.sv = config_.sv;
    id.dv = config_.dv;
    id.uv = config_.uv;
    id.loginResult = config_.loginResult;
    id.isLinked = config_.isLinked;
    logic_->setIdentity(std::move(id));
    return *logic_;
}

void BoardPeer::onReadyRead() {
    // One readyRead can stand for several datagrams, so the queue is emptied. Handlers of
    // frameReceived run inside this loop, hence the new look at socket_ on every turn.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram dg = socket_->receiveDatagram();
        PeerFrame f;
        f.from = dg.senderAddress();
        f.fromPort = static_cast<quint16>(dg.senderPort());
        f.bytes = dg.data();
        f.decoded = board_frame::decode(f.bytes, key_);
        qCInfo(lcPeer).noquote() << "board" << config_.uid << "got" << f.bytes.size() << "bytes from"
                                 << f.from.toString() << "flag" << int(f.decoded.encrypted)
                                 << "type" << int(f.decoded.group) << int(f.decoded.command)
                                 << (!f.decoded.ok ? QString::fromStdString(f.decoded.error)
                                     : Json::accept(f.decoded.json) ? QString::fromStdString(f.decoded.json)
                                                                    : QStringLiteral("(not readable under this board's key)"));
        frames_.push_back(f);
        // A datagram that could not be decoded is recorded but does not change where the board
        // sends its own frames.
        if (f.decoded.ok) {
            lastApp_ = f.from;
            lastAppPort_ = f.fromPort;
        }
        Q_EMIT frameReceived(static_cast<int>(frames_.size() - 1));
        if (!silent_ && f.decoded.ok) answer(f);
    }
}

void BoardPeer::answer(const PeerFrame& f) {
    const auto& d = f.decoded;
    // A free board answers just command 3 of group 6 and commands 29 to 31 of group 1.
    const bool searchOrWifi = (d.group == 6 && d.command == 3) || (d.group == 1 && d.command >= 29 && d.command <= 31);
    if (config_.freeBoard && !searchOrWifi) return;
    // A file-data frame is binary, no JSON, and no logic answers it: the
    // file side (BoardPeerFtp) takes it.
    if (d.group == 3 && d.command == 2) return;
    // Parsing with exceptions off gives a discarded value for bad text. It is replaced by an empty
    // object, so the logic still sees the command, as one without fields.
    Json body = Json::parse(d.json, nullptr, false);
    if (!body.is_object()) body = Json::object();
    for (const BoardReply& r : syncedLogic().answer(d.group, d.command, body)) {
        if (!socket_) return;
        // Replies go to the sender of this very frame, not to lastApp_, and one marked plain is
        // sent unenciphered even if the board has a key.
        socket_->writeDatagram(board_frame::encode(r.group, r.command, r.body.dump(), r.plain ? QByteArray() : key_),
                               f.from, f.fromPort);
    }
}

void BoardPeer::send(const BoardReply& frame) { sendFrame(frame.group, frame.command, frame.body); }

void BoardPeer::sendFrame(std::uint8_t group, std::uint8_t command, const Json& body, bool encrypt) {
    if (!socket_) return;
    const QByteArray dg = board_frame::encode(group, command, body.dump(), encrypt ? key_ : QByteArray());
    sendRaw(dg);
}

void BoardPeer::sendRaw(const QByteArray& bytes) {
    // Port 0 means that no decodable frame has come yet.
    const bool known = lastAppPort_ != 0;
    sendRawTo(bytes, known ? lastApp_ : config_.appAddress, known ? lastAppPort_ : config_.appPort);
}

void BoardPeer::sendRawTo(const QByteArray& bytes, const QHostAddress& to, quint16 port) {
    if (!socket_) return;
    socket_->writeDatagram(bytes, to, port);
}

void BoardPeer::sendPing() { send(syncedLogic().ping()); }

void BoardPeer::sendExtendConnection() { send(syncedLogic().extendConnection()); }

void BoardPeer::sendReconnect() { send(logic_->reconnect()); }

void BoardPeer::sendItemReport(const Json& packets) { send(logic_->itemReport(packets)); }

}  // namespace mahal::test
