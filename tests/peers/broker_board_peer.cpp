/*
 * Plays a board on the MQTT broker: it takes the program's enciphered messages apart, records them
 * and publishes the board's answers. libmosquitto's thread delivers a message to handle(), which
 * decodes it, stores the frame, asks the board logic for replies and then runs the test's hook.
 * The recorded frames, counters, hook and last user id are shared between that thread and the
 * test's, under one mutex. start() must succeed before anything can be sent, and stop() ends the
 * thread before the client is freed.
 */
#include "peers/broker_board_peer.h"

#include "core/json.h"

#include <mosquitto.h>
#include "peers/board_peer.h"
#include "support/reference_aes.h"

#include <QUuid>

#include <chrono>
#include <mutex>

namespace mahal::test {

namespace {

// AES-ECB over whole blocks, no padding added or removed; empty on failure.
QByteArray aesEcb(const QByteArray& in, const QByteArray& key, bool encrypt)
{
    // Empty input passes this check, so callers detect failure by comparing sizes, not by
    // emptiness alone.
    if (in.size() % 16 != 0)
        return {};
    try {
        return keptReferenceEcb(key, in, encrypt, false);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

nlohmann::ordered_json BrokerBoardPeer::Frame::body() const
{
    // The first three bytes are flag, group and command; a frame with nothing after them has a
    // null body.
    if (boardFrame.size() <= 3)
        return nullptr;
    const QByteArray b = boardFrame.mid(3);
    // Exceptions are off: text that is not JSON gives a discarded value, which handle() replaces
    // with an empty object.
    return nlohmann::ordered_json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
}

QByteArray BrokerBoardPeer::keyBytes(const QString& keyText) { return board_frame::keyBytes(keyText); }

QByteArray BrokerBoardPeer::encryptPkcs7(const QByteArray& plain, const QByteArray& key)
{
    QByteArray padded = plain;
    // The pad is 1 to 16 bytes, never 0: 20 bytes get 12 more and become 32, while 32 bytes get a
    // whole extra block and become 48.
    const int pad = 16 - int(plain.size() % 16);
    padded.append(QByteArray(pad, char(pad)));
    return aesEcb(padded, key, true);
}

std::optional<BrokerBoardPeer::Frame> BrokerBoardPeer::decode(const QByteArray& payload, const QByteArray& key)
{
    // The shortest message is 34 bytes: the two length bytes, one block of content and the closing
    // PKCS7 block.
    if (payload.size() < 2 + 32 || (payload.size() - 2) % 16 != 0)
        return std::nullopt;
    Frame f;
    f.raw = payload;
    // Low byte first: 0x2C 0x01 reads as 44 + 256 = 300.
    f.headerLength = quint8(payload[0]) | (quint8(payload[1]) << 8);
    const QByteArray plain = aesEcb(payload.mid(2), key, false);
    // aesEcb() returns nothing on failure, which shows here as a size mismatch.
    if (plain.size() != payload.size() - 2)
        return std::nullopt;
    // The last block is a whole PKCS7 block (the plaintext was already a
    // multiple of 16).
    const QByteArray last = plain.right(16);
    // Only recorded for tests to check: a wrong block does not reject the message, and its 16
    // bytes are cut off either way.
    f.pkcs7BlockOk = last == QByteArray(16, char(16));
    QByteArray inner = plain.left(plain.size() - 16);
    // The length comes from the message itself, so it is checked before the split. A header that
    // fills the whole text is accepted and leaves an empty board frame, whose group() and
    // command() are -1.
    if (f.headerLength > inner.size())
        return std::nullopt;
    const QByteArray headerText = inner.left(f.headerLength);
    // A header that is not JSON does not fail decode(); handle() counts such a message as
    // undecodable.
    f.header = nlohmann::ordered_json::parse(headerText.constData(), headerText.constData() + headerText.size(),
                                             nullptr, false);
    QByteArray rest = inner.mid(f.headerLength);
    int zeros = 0;
    // With 00 05 03 7B 7D 00 00 00 the first five bytes stay as the board frame and zeroPadding is
    // 3.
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
    logic_ = options_.logic;
    // Without a shared logic the peer builds its own identity from the options. The key, uid and
    // topics come from the options in both cases.
    if (!logic_) {
        BoardIdentity id;
        id.uid = options_.uid.toStdString();
        id.sv = options_.sv;
        id.dv = options_.dv;
        id.uv = options_.uv;
        id.tick = options_.tick;
        logic_ = std::make_shared<BoardLogic>(std::move(id));
    }
}

BrokerBoardPeer::~BrokerBoardPeer() { stop(); }

bool BrokerBoardPeer::start(QString* error)
{
    mosquitto_lib_init();
    const std::string id = "board-peer-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // A clean session under a fresh random id, so peers never take over each other's connection;
    // "this" comes back to the callbacks as self.
    mosq_ = mosquitto_new(id.c_str(), true, this);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    // The callbacks are set before the network thread starts, so the first connection already
    // finds them.
    mosquitto_message_callback_set(mosq_, &BrokerBoardPeer::onMessage);
    mosquitto_connect_callback_set(mosq_, &BrokerBoardPeer::onConnect);
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
        auto* p = static_cast<BrokerBoardPeer*>(self);
        std::lock_guard<std::mutex> lock(p->mutex_);
        ++p->subscriptions_;
        p->cv_.notify_all();
    });
    const std::string ca = options_.caFile.toStdString();
    int rc = mosquitto_tls_set(mosq_, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect(mosq_, options_.host.toStdString().c_str(), options_.port, 60);
    // From here the callbacks run on the library's thread.
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS) {
        *error = QString::fromUtf8(mosquitto_strerror(rc));
        // The thread is not running when one of these calls failed, so the client is freed without
        // stopping a loop.
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    }
    // Messages published before the SUBACK would be missed, so start() returns only after it. A
    // connection the broker refuses also ends here, by timeout, since onConnect() then never
    // subscribes.
    if (!waitSubscribed(1, 10000)) {
        *error = QStringLiteral("no SUBACK from the broker");
        stop();
        return false;
    }
    return true;
}

void BrokerBoardPeer::stop()
{
    // Makes a second call harmless; the destructor calls stop() again.
    if (!mosq_)
        return;
    // The order matters: the disconnect lets the loop end, loop_stop without force waits for its
    // thread, and only then can the client be freed.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
}

// Runs on reconnections too. A clean session keeps no subscriptions, so each connection subscribes
// again and adds one to the count waitSubscribed() watches.
void BrokerBoardPeer::onConnect(mosquitto* m, void* self, int rc)
{
    auto* p = static_cast<BrokerBoardPeer*>(self);
    {
        std::lock_guard<std::mutex> lock(p->mutex_);
        p->connectRc_ = rc;
    }
    if (rc == 0) {
        // The program addresses a board that holds a music player on
        // "/Music", any other on "/Building": the peer hears both, under one
        // SUBACK.
        const std::string topic = (p->options_.uid + p->options_.topicSuffix).toStdString();
        const std::string music = (p->options_.uid + QStringLiteral("/Music")).toStdString();
        char* topics[] = {const_cast<char*>(topic.c_str()), const_cast<char*>(music.c_str())};
        // With the suffix "/Music" both topics are the same and only one is sent.
        mosquitto_subscribe_multiple(m, nullptr, topic == music ? 1 : 2, topics, 0, 0, nullptr);
    }
}

void BrokerBoardPeer::onMessage(mosquitto*, void* self, const mosquitto_message* msg)
{
    // The bytes are copied, as the library frees the message after the callback.
    static_cast<BrokerBoardPeer*>(self)->handle(
        msg->topic, QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen));
}

void BrokerBoardPeer::handle(const std::string& topic, const QByteArray& payload)
{
    std::optional<Frame> f = decode(payload, key_);
    std::function<void(const Frame&)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A message whose header is not a JSON object is counted but neither stored nor answered.
        if (!f || !f->header.is_object()) {
            ++undecodable_;
            return;
        }
        f->topic = topic;
        // Set before any answer goes out, because replyTopic() builds the address from it.
        if (f->header.contains("id") && f->header["id"].is_number_integer())
            lastUserId_ = f->header["id"].get<std::int64_t>();
        // Stored before answering, so a test that sees the reply already finds the request in
        // frames().
        frames_.push_back(*f);
        hook = onFrame_;
    }
    // The broker road's answers: its login and keep-alive, item states and
    // telegrams, the scene list and a scene's run, the item state logs, the programs, file
    // deletions, the system commands, the end of a panel's learning, the
    // music players and their card.
    const bool logs = f->group() == 1 && f->command() == 37;
    const bool learnEnd = f->group() == 1 && f->command() == 12;
    const bool login = f->group() == 5 && f->command() == 3;
    const bool keepAlive = f->group() == 5 && f->command() == 1;
    const bool items =
        f->group() == 2 && (f->command() == 3 || f->command() == 1 || f->command() == 4 || f->command() == 5);
    const bool programs = (f->group() == 2 && (f->command() == 7 || f->command() == 9)) ||
                          (f->group() == 3 && f->command() == 8);
    // The clock, location, restart and support cancellation (board_system.h),
    // and the Wi-Fi module (board_wifi.h).
    const int c = f->command();
    const bool system = f->group() == 1 && (c == 5 || c == 6 || c == 20 || c == 22 || c == 29 || c == 30 || c == 31 || c == 34);
    const bool audio = f->group() == 4;
    // The SD card's listing and folder commands (board_card.h).
    const bool card = f->group() == 3 && (c == 6 || c == 12 || c == 13 || c == 14);
    // Only the login can be switched off, to play a board that stays silent; a frame outside these
    // groups is recorded and left unanswered.
    if ((login && options_.answerLogin) || keepAlive || items || logs || programs || system || learnEnd || audio ||
        card) {
        const nlohmann::ordered_json body = f->body();
        for (const BoardReply& r : logic_->answer(quint8(f->group()), quint8(f->command()),
                                                  body.is_object() ? body : nlohmann::ordered_json::object()))
            sendReply(r);
    }
    // Called on a copy, without the lock, so the hook may itself call frames(), clear() or
    // sendFrame().
    if (hook)
        hook(*f);
}

void BrokerBoardPeer::setItemState(std::int64_t id, nlohmann::ordered_json state)
{
    logic_->setItemState(id, std::move(state));
}

std::optional<nlohmann::ordered_json> BrokerBoardPeer::itemState(std::int64_t id) const
{
    return logic_->itemState(id);
}

void BrokerBoardPeer::sendReply(const BoardReply& frame) { sendFrame(frame.group, frame.command, frame.body); }

void BrokerBoardPeer::sendPing() { sendReply(logic_->ping()); }

void BrokerBoardPeer::sendBrokerPing() { sendReply(logic_->brokerPing()); }

bool BrokerBoardPeer::waitSubscribed(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts since construction: waitSubscribed(2, ...) after start() waits for one reconnection,
    // and a count already reached returns at once.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return subscriptions_ >= count; });
}

void BrokerBoardPeer::sendReconnect() { sendReply(logic_->reconnect()); }

void BrokerBoardPeer::sendItemReport(const nlohmann::ordered_json& packets) { sendReply(logic_->itemReport(packets)); }

std::string BrokerBoardPeer::replyTopic() const
{
    // The mutex is not recursive, so nothing that sends may hold it. For uid "A1" and user 42 the
    // topic is "A1/Users/42"; 0 stands for no user seen.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string t = (options_.uid + QStringLiteral("/Users")).toStdString();
    if (lastUserId_ != 0)
        t += "/" + std::to_string(lastUserId_);
    return t;
}

void BrokerBoardPeer::sendFrame(int group, int command, const nlohmann::ordered_json& body,
                                std::optional<bool> encrypt)
{
    // The argument, when given, overrides the option for this one frame.
    const bool enc = encrypt.value_or(options_.encryptReplies);
    const QByteArray frame = board_frame::encode(quint8(group), quint8(command), body.dump(),
                                                 enc ? key_ : QByteArray());
    sendRaw(QString::fromStdString(replyTopic()), frame);
}

void BrokerBoardPeer::sendRaw(const QString& topic, const QByteArray& payload)
{
    // Before start() and after stop() sending does nothing.
    if (!mosq_)
        return;
    const std::string t = topic.toStdString();
    mosquitto_publish(mosq_, nullptr, t.c_str(), int(payload.size()), payload.constData(), 0, false);
}

std::vector<BrokerBoardPeer::Frame> BrokerBoardPeer::frames() const
{
    // Returns a copy, which later messages do not change.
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
    // The subscription count and last user id stay, so replies keep their address.
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    undecodable_ = 0;
}

void BrokerBoardPeer::setOnFrame(std::function<void(const Frame&)> f)
{
    // An empty function turns the hook off; a frame already being handled may still call the
    // earlier one.
    std::lock_guard<std::mutex> lock(mutex_);
    onFrame_ = std::move(f);
}

}  // namespace mahal::test
