#include "peers/broker_board_peer.h"

#include <mosquitto.h>
#include <openssl/evp.h>

#include <QUuid>

#include <chrono>
#include <mutex>

namespace mahal::test {

namespace {

const EVP_CIPHER* ecbFor(int keyLength)
{
    switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: return nullptr;
    }
}

QByteArray aesEcb(const QByteArray& in, const QByteArray& key, bool encrypt)
{
    const EVP_CIPHER* cipher = ecbFor(int(key.size()));
    if (!cipher || in.size() % 16 != 0)
        return {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(in.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    EVP_CipherInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                      encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                     reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()));
    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n1 + n2);
    return out;
}

}  // namespace

nlohmann::ordered_json BrokerBoardPeer::Frame::body() const
{
    if (boardFrame.size() <= 3)
        return nullptr;
    const QByteArray b = boardFrame.mid(3);
    return nlohmann::ordered_json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
}

QByteArray BrokerBoardPeer::keyBytes(const QString& keyText)
{
    if (keyText.size() == 32) {
        const QByteArray hex = QByteArray::fromHex(keyText.toLatin1());
        if (hex.size() == 16)
            return hex;
    }
    return keyText.toUtf8();
}

QByteArray BrokerBoardPeer::encryptPkcs7(const QByteArray& plain, const QByteArray& key)
{
    QByteArray padded = plain;
    const int pad = 16 - int(plain.size() % 16);
    padded.append(QByteArray(pad, char(pad)));
    return aesEcb(padded, key, true);
}

std::optional<BrokerBoardPeer::Frame> BrokerBoardPeer::decode(const QByteArray& payload, const QByteArray& key)
{
    if (payload.size() < 2 + 32 || (payload.size() - 2) % 16 != 0)
        return std::nullopt;
    Frame f;
    f.raw = payload;
    f.headerLength = quint8(payload[0]) | (quint8(payload[1]) << 8);
    const QByteArray plain = aesEcb(payload.mid(2), key, false);
    if (plain.size() != payload.size() - 2)
        return std::nullopt;
    // The last block is a whole PKCS7 block (the plaintext was already a
    // multiple of 16).
    const QByteArray last = plain.right(16);
    f.pkcs7BlockOk = last == QByteArray(16, char(16));
    QByteArray inner = plain.left(plain.size() - 16);
    if (f.headerLength > inner.size())
        return std::nullopt;
    const QByteArray headerText = inner.left(f.headerLength);
    f.header = nlohmann::ordered_json::parse(headerText.constData(), headerText.constData() + headerText.size(),
                                             nullptr, false);
    QByteArray rest = inner.mid(f.headerLength);
    int zeros = 0;
    while (!rest.isEmpty() && rest.endsWith('\0')) {
        rest.chop(1);
        ++zeros;
    }
    f.boardFrame = rest;
    f.zeroPadding = zeros;
    return f;
}

BrokerBoardPeer::BrokerBoardPeer(Options options) : options_(std::move(options))
{
    key_ = keyBytes(options_.keyText);
}

BrokerBoardPeer::~BrokerBoardPeer() { stop(); }

bool BrokerBoardPeer::start(QString* error)
{
    mosquitto_lib_init();
    const std::string id = "board-peer-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    mosq_ = mosquitto_new(id.c_str(), true, this);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    mosquitto_message_callback_set(mosq_, &BrokerBoardPeer::onMessage);
    mosquitto_connect_callback_set(mosq_, &BrokerBoardPeer::onConnect);
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
        auto* p = static_cast<BrokerBoardPeer*>(self);
        std::lock_guard<std::mutex> lock(p->mutex_);
        p->subscribed_ = true;
        p->cv_.notify_all();
    });
    const std::string ca = options_.caFile.toStdString();
    int rc = mosquitto_tls_set(mosq_, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect(mosq_, options_.host.toStdString().c_str(), options_.port, 60);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS) {
        *error = QString::fromUtf8(mosquitto_strerror(rc));
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return subscribed_; })) {
        *error = QStringLiteral("no SUBACK from the broker");
        lock.unlock();
        stop();
        return false;
    }
    return true;
}

void BrokerBoardPeer::stop()
{
    if (!mosq_)
        return;
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
}

void BrokerBoardPeer::onConnect(mosquitto* m, void* self, int rc)
{
    auto* p = static_cast<BrokerBoardPeer*>(self);
    {
        std::lock_guard<std::mutex> lock(p->mutex_);
        p->connectRc_ = rc;
    }
    if (rc == 0) {
        const std::string topic = (p->options_.uid + p->options_.topicSuffix).toStdString();
        mosquitto_subscribe(m, nullptr, topic.c_str(), 0);
    }
}

void BrokerBoardPeer::onMessage(mosquitto*, void* self, const mosquitto_message* msg)
{
    static_cast<BrokerBoardPeer*>(self)->handle(
        msg->topic, QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen));
}

void BrokerBoardPeer::handle(const std::string& topic, const QByteArray& payload)
{
    std::optional<Frame> f = decode(payload, key_);
    std::function<void(const Frame&)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!f || !f->header.is_object()) {
            ++undecodable_;
            return;
        }
        f->topic = topic;
        if (f->header.contains("id") && f->header["id"].is_number_integer())
            lastUserId_ = f->header["id"].get<std::int64_t>();
        frames_.push_back(*f);
        hook = onFrame_;
    }
    if (options_.answerLogin && f->group() == 5 && f->command() == 3) {
        const nlohmann::ordered_json req = f->body();
        nlohmann::ordered_json reply;
        reply["id"] = req.is_object() && req.contains("id") ? req["id"] : nlohmann::ordered_json(0);
        reply["dv"] = 3;
        reply["uv"] = 2;
        reply["sv"] = options_.sv;
        reply["boardId"] = options_.uid.toStdString();
        reply["deviceName"] = "board peer";
        reply["r"] = 0;
        reply["tick"] = options_.tick;
        sendFrame(5, 3, reply);
    }
    if (f->group() == 2 && (f->command() == 3 || f->command() == 1)) {
        const nlohmann::ordered_json body = f->body();
        nlohmann::ordered_json packets = nlohmann::ordered_json::array();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (f->command() == 3) {
                for (const auto& [id, st] : items_)
                    packets.push_back(st);
            } else if (body.is_object() && body.contains("packets") && body["packets"].is_array()) {
                for (const auto& p : body["packets"]) {
                    if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer())
                        continue;
                    const auto id = p["id"].get<std::int64_t>();
                    auto& st = items_[id];
                    if (!st.is_object())
                        st = nlohmann::ordered_json{{"id", id}};
                    for (auto it = p.begin(); it != p.end(); ++it)
                        if (it.key() != "com")
                            st[it.key()] = it.value();
                    packets.push_back(st);
                }
            }
        }
        if (f->command() == 3 || !packets.empty())
            sendFrame(2, f->command() == 3 ? 3 : 2, nlohmann::ordered_json{{"packets", packets}, {"r", 0}});
    }
    if (hook)
        hook(*f);
}

void BrokerBoardPeer::setItemState(std::int64_t id, nlohmann::ordered_json state)
{
    std::lock_guard<std::mutex> lock(mutex_);
    items_[id] = std::move(state);
}

std::optional<nlohmann::ordered_json> BrokerBoardPeer::itemState(std::int64_t id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = items_.find(id);
    if (it == items_.end())
        return std::nullopt;
    return it->second;
}

std::string BrokerBoardPeer::replyTopic() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string t = (options_.uid + QStringLiteral("/Users")).toStdString();
    if (lastUserId_ != 0)
        t += "/" + std::to_string(lastUserId_);
    return t;
}

void BrokerBoardPeer::sendFrame(int group, int command, const nlohmann::ordered_json& body,
                                std::optional<bool> encrypt)
{
    const bool enc = encrypt.value_or(options_.encryptReplies);
    const std::string text = body.dump();
    QByteArray payload = QByteArray::fromStdString(text);
    if (enc)
        payload = encryptPkcs7(payload, key_);
    QByteArray frame;
    frame.append(char(enc ? 1 : 0));
    frame.append(char(group));
    frame.append(char(command));
    frame.append(payload);
    sendRaw(QString::fromStdString(replyTopic()), frame);
}

void BrokerBoardPeer::sendRaw(const QString& topic, const QByteArray& payload)
{
    if (!mosq_)
        return;
    const std::string t = topic.toStdString();
    mosquitto_publish(mosq_, nullptr, t.c_str(), int(payload.size()), payload.constData(), 0, false);
}

std::vector<BrokerBoardPeer::Frame> BrokerBoardPeer::frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

int BrokerBoardPeer::framesOf(int group, int command) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Frame& f : frames_)
        if (f.group() == group && f.command() == command)
            ++n;
    return n;
}

int BrokerBoardPeer::undecodable() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return undecodable_;
}

void BrokerBoardPeer::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    undecodable_ = 0;
}

void BrokerBoardPeer::setOnFrame(std::function<void(const Frame&)> f)
{
    std::lock_guard<std::mutex> lock(mutex_);
    onFrame_ = std::move(f);
}

}  // namespace mahal::test
