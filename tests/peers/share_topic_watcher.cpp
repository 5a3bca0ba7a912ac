/*
 * Runs a libmosquitto client whose callbacks come on the library's thread while the test reads
 * from its own, so one mutex guards both the message list and the subscribed flag. start() sets
 * the callbacks, connects over TLS and starts the loop. The connect callback then subscribes, and
 * the broker's acknowledgement wakes start() through the condition variable. stop() ends the
 * client but leaves what was heard readable.
 */
#include "peers/share_topic_watcher.h"

#include <mosquitto.h>

#include <QUuid>

#include <chrono>

namespace mahal::test {

QString ShareTopicWatcher::Heard::text() const {
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

ShareTopicWatcher::ShareTopicWatcher(QString host, int port, QString caFile)
    : host_(std::move(host)), port_(port), caFile_(std::move(caFile)) {}

ShareTopicWatcher::ShareTopicWatcher(QString host, int port, QString caFile, QString topicFilter)
    : host_(std::move(host)), port_(port), caFile_(std::move(caFile)), filter_(topicFilter.toStdString()) {}

ShareTopicWatcher::~ShareTopicWatcher() { stop(); }

bool ShareTopicWatcher::start(QString* error) {
    mosquitto_lib_init();
    const std::string id = "share-watcher-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    mosq_ = mosquitto_new(id.c_str(), true, this);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    mosquitto_message_callback_set(mosq_, &ShareTopicWatcher::onMessage);
    // Subscribing here rather than in start() also covers a reconnect by the loop thread: the
    // session is a clean one, so the broker forgets the filter with the old connection.
    mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* self, int rc) {
        if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<ShareTopicWatcher*>(self)->filter_.c_str(), 2);
    });
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
        auto* w = static_cast<ShareTopicWatcher*>(self);
        std::lock_guard lock(w->mutex_);
        w->subscribed_ = true;
        w->cv_.notify_all();
    });
    int rc = mosquitto_tls_set(mosq_, caFile_.toStdString().c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect(mosq_, host_.toStdString().c_str(), port_, 60);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (error) *error = QString::fromUtf8(mosquitto_strerror(rc));
        // No loop thread is running on this path, so the client can be destroyed at once. The null
        // pointer makes a later stop() do nothing.
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    }
    std::unique_lock lock(mutex_);
    // The predicate is tested before the first wait, so an acknowledgement that came before this
    // line is not missed.
    if (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return subscribed_; })) {
        // stop() joins the loop thread, which may be waiting for this mutex in a callback. Keeping
        // the lock would deadlock.
        lock.unlock();
        if (error) *error = QStringLiteral("no SUBACK from the broker");
        stop();
        return false;
    }
    return true;
}

void ShareTopicWatcher::stop() {
    if (!mosq_) return;
    // The disconnect has to come first, because an unforced loop_stop waits for a thread that ends
    // only once the client has disconnected.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
}

void ShareTopicWatcher::onMessage(mosquitto*, void* self, const mosquitto_message* msg) {
    auto* w = static_cast<ShareTopicWatcher*>(self);
    Heard h;
    h.topic = QString::fromUtf8(msg->topic);
    // The bytes are copied because libmosquitto frees the message when the callback returns.
    h.payload = QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen);
    h.qos = msg->qos;
    h.retained = msg->retain;
    std::lock_guard lock(w->mutex_);
    w->heard_.push_back(std::move(h));
}

void ShareTopicWatcher::publishText(const QString& topic, const QString& text) {
    publishRaw(topic, text.toUtf8().toBase64());
}

void ShareTopicWatcher::publishRaw(const QString& topic, const QByteArray& payload) {
    if (!mosq_) return;
    mosquitto_publish(mosq_, nullptr, topic.toUtf8().constData(), int(payload.size()), payload.constData(), 2, false);
}

std::vector<ShareTopicWatcher::Heard> ShareTopicWatcher::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

void ShareTopicWatcher::clear() {
    std::lock_guard lock(mutex_);
    heard_.clear();
}

}  // namespace mahal::test
