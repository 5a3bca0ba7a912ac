#include "peers/board_peer.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPeer, "mahal.peer.board")

namespace mahal::test {
namespace board_frame {
namespace {

const EVP_CIPHER* aesFor(qsizetype size) {
    if (size == 16) return EVP_aes_128_ecb();
    if (size == 24) return EVP_aes_192_ecb();
    if (size == 32) return EVP_aes_256_ecb();
    return nullptr;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One pass of AES-ECB. With pad, PKCS7 is added (encrypt); without, the
// input must be whole blocks and nothing is added or removed.
QByteArray ecb(const QByteArray& key, const QByteArray& in, bool encrypt, bool pad) {
    const EVP_CIPHER* c = aesFor(key.size());
    if (!c) throw std::runtime_error("board key must be 16, 24 or 32 bytes");
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    EVP_CipherInit_ex(ctx.get(), c, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                      nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(in.constData()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        throw std::runtime_error("AES failed (payload not whole blocks?)");
    out.resize(n1 + n2);
    return out;
}

bool allHex(const QString& s) {
    for (QChar ch : s)
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1()))) return false;
    return true;
}

}  // namespace

QByteArray keyBytes(const QString& keyText) {
    if (keyText.size() == 32 && allHex(keyText)) return QByteArray::fromHex(keyText.toLatin1());
    return keyText.toUtf8();
}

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
    const auto last = text.rfind('}');
    d.json = last == std::string::npos ? std::string() : text.substr(0, last + 1);
    d.ok = true;
    return d;
}

}  // namespace board_frame

using Json = nlohmann::ordered_json;

BoardPeer::BoardPeer(BoardPeerConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), key_(board_frame::keyBytes(config_.keyText)) {}

BoardPeer::~BoardPeer() = default;

bool BoardPeer::start() {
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

quint16 BoardPeer::port() const { return socket_ ? socket_->localPort() : 0; }

int BoardPeer::count(std::uint8_t group, std::uint8_t command) const {
    int n = 0;
    for (const auto& f : frames_)
        if (f.decoded.ok && f.decoded.group == group && f.decoded.command == command) ++n;
    return n;
}

void BoardPeer::setItemState(std::int64_t id, Json state) {
    state["id"] = id;
    items_[id] = std::move(state);
}

std::optional<Json> BoardPeer::itemState(std::int64_t id) const {
    auto it = items_.find(id);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

void BoardPeer::onReadyRead() {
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
    Json body = Json::parse(d.json, nullptr, false);
    if (!body.is_object()) body = Json::object();
    const std::string uid = config_.uid.toStdString();
    if (d.group == 1 && d.command == 2) {  // login
        // A login under another board's key deciphers to noise: not ours.
        if (!body.contains("uid") || body["uid"] != uid) return;
        Json r;
        r["r"] = config_.loginResult;
        r["boardId"] = uid;
        r["uid"] = uid;
        r["sv"] = config_.sv;
        r["dv"] = config_.dv;
        r["uv"] = config_.uv;
        r["isLinked"] = config_.isLinked;
        r["location"] = Json{{"valid", 0}, {"latitude", 0.0}, {"longitude", 0.0}};
        reply(1, 2, r, f.from, f.fromPort);
    } else if (d.group == 1 && d.command == 3) {  // extend connection
        reply(1, 3, Json{{"boardId", uid}, {"r", 0}}, f.from, f.fromPort);
    } else if (d.group == 1 && d.command == 24) {  // ping asked for
        sendPing();
    } else if (d.group == 2 && d.command == 3) {  // all item states
        Json packets = Json::array();
        for (const auto& [id, st] : items_) packets.push_back(st);
        reply(2, 3, Json{{"packets", packets}, {"r", 0}}, f.from, f.fromPort);
    } else if (d.group == 2 && d.command == 1) {  // telegrams
        Json changed = Json::array();
        if (body.contains("packets") && body["packets"].is_array()) {
            for (const auto& p : body["packets"]) {
                if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer()) continue;
                const auto id = p["id"].get<std::int64_t>();
                Json& st = items_[id];
                if (!st.is_object()) st = Json{{"id", id}};
                for (auto it = p.begin(); it != p.end(); ++it)
                    if (it.key() != "com") st[it.key()] = it.value();
                changed.push_back(st);
            }
        }
        if (!changed.empty()) reply(2, 2, Json{{"packets", changed}, {"r", 0}}, f.from, f.fromPort);
    }
}

void BoardPeer::reply(std::uint8_t group, std::uint8_t command, const Json& body,
                      const QHostAddress& to, quint16 port) {
    if (!socket_) return;
    const QByteArray dg = board_frame::encode(group, command, body.dump(), key_);
    socket_->writeDatagram(dg, to, port);
}

void BoardPeer::sendFrame(std::uint8_t group, std::uint8_t command, const Json& body, bool encrypt) {
    if (!socket_) return;
    const QByteArray dg = board_frame::encode(group, command, body.dump(), encrypt ? key_ : QByteArray());
    sendRaw(dg);
}

void BoardPeer::sendRaw(const QByteArray& bytes) {
    const bool known = lastAppPort_ != 0;
    sendRawTo(bytes, known ? lastApp_ : config_.appAddress, known ? lastAppPort_ : config_.appPort);
}

void BoardPeer::sendRawTo(const QByteArray& bytes, const QHostAddress& to, quint16 port) {
    if (!socket_) return;
    socket_->writeDatagram(bytes, to, port);
}

void BoardPeer::sendPing() {
    Json p;
    p["r"] = 0;
    p["tick"] = 0;
    p["dv"] = config_.dv;
    p["uv"] = config_.uv;
    p["id"] = 0;
    p["boardId"] = config_.uid.toStdString();
    p["sv"] = config_.sv;
    p["isLinked"] = config_.isLinked;
    sendFrame(1, 24, p);
}

void BoardPeer::sendExtendConnection() {
    sendFrame(1, 3, Json{{"boardId", config_.uid.toStdString()}, {"r", 0}});
}

void BoardPeer::sendReconnect() { sendFrame(1, 14, Json{{"r", 0}}); }

void BoardPeer::sendItemReport(const Json& packets) {
    sendFrame(2, 2, Json{{"packets", packets}, {"r", 0}});
}

}  // namespace mahal::test
