/*
 * Runs one MQTT client on the Qt event loop with libmosquitto's non-threaded calls: socket
 * notifiers and a one-second timer step the library, and no thread of its own is started. Library
 * callbacks only record what happened in pending_; once the step has returned, afterLoop turns
 * that record into state changes and signals, so a slot may drop the connection without pulling
 * the handle from under the library. A failed or lost connection goes to WaitingToReconnect and is
 * retried with growing delays as long as wanted_ holds. Every attempt builds a fresh handle, and
 * the options are read at that moment.
 */
#include "comm/mqtt/mqtt_client.h"

#include "core/log/categories.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <mosquitto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace mahal {

namespace {
void initLibrary()
{
    // mosquitto_lib_init has to run before other library calls and is not thread-safe, so
    // call_once guards it for all clients of the process.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}
}  // namespace

MqttClient::MqttClient(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name))
{
    initLibrary();
    miscTimer_ = new QTimer(this);
    miscTimer_->setInterval(1000);
    connect(miscTimer_, &QTimer::timeout, this, &MqttClient::housekeeping);
    reconnectTimer_ = new QTimer(this);
    reconnectTimer_->setSingleShot(true);
    connect(reconnectTimer_, &QTimer::timeout, this, &MqttClient::reconnectNow);
    connectTimer_ = new QTimer(this);
    connectTimer_->setSingleShot(true);
    // The state is checked again because the attempt may have ended by the time the timeout is
    // handled.
    connect(connectTimer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Connecting)
            attemptFailed(QStringLiteral("no answer within %1 ms").arg(options_.connectTimeoutMs));
    });
}

MqttClient::~MqttClient()
{
    wanted_ = false;
    destroyHandle();
}

// Starts at the shortest retry delay, whatever earlier failures had raised it to. False means that
// no attempt could be set up; an attempt that fails at once still returns true, because it is
// reported by connectFailed and retried.
bool MqttClient::connectToBroker()
{
    wanted_ = true;
    nextDelayMs_ = std::max(1, options_.reconnectMinMs);
    reconnectTimer_->stop();
    return startAttempt();
}

void MqttClient::disconnectFromBroker()
{
    // Remembered before the state changes: disconnected() is emitted only if a connection existed,
    // and only after the state is Idle, so that a slot may call connectToBroker again.
    const bool wasConnected = state_ == State::Connected;
    wanted_ = false;
    reconnectTimer_->stop();
    connectTimer_->stop();
    miscTimer_->stop();
    // A proper DISCONNECT lets the broker close the session without publishing the will. It must
    // go out before the handle is destroyed.
    if (mosq_ && wasConnected)
        mosquitto_disconnect(mosq_);
    destroyHandle();
    state_ = State::Idle;
    if (wasConnected)
        Q_EMIT disconnected();
}

bool MqttClient::startAttempt()
{
    destroyHandle();
    lastLibraryError_.clear();
    verifyFailure_.clear();

    const QByteArray id = options_.clientId.toUtf8();
    // Given null, the library makes up an id, but only for a clean session; an empty clientId with
    // cleanSession off gets no handle. The last argument is what the static callbacks receive as
    // self.
    mosq_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), options_.cleanSession, this);
    if (!mosq_) {
        qCWarning(lcCommMqtt) << name_ << ": the MQTT library could not make a client";
        state_ = State::Idle;
        return false;
    }
    mosquitto_connect_callback_set(mosq_, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttClient::onDisconnect);
    mosquitto_message_callback_set(mosq_, &MqttClient::onMessage);
    mosquitto_log_callback_set(mosq_, &MqttClient::onLog);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);  // small frames go out at once

    const QByteArray willTopic = options_.willTopic.toUtf8();
    // The will is part of the CONNECT packet, so it must be set before connecting. It is
    // registered with QoS 0 and not retained.
    if (!willTopic.isEmpty())
        mosquitto_will_set(mosq_, willTopic.constData(), int(options_.willMessage.size()),
                           options_.willMessage.constData(), 0, false);
    if (!options_.username.isEmpty()) {
        const QByteArray user = options_.username.toUtf8();
        const QByteArray pass = options_.password.toUtf8();
        mosquitto_username_pw_set(mosq_, user.constData(), pass.constData());
    }

    if (options_.tls) {
        QFile ca(options_.caFile);
        // Checked up front so that the log names the file. A TLS set-up failure also clears
        // wanted_: it ends the attempts instead of being retried, and the caller learns of it from
        // the return value, not from connectFailed.
        if (options_.caFile.isEmpty() || !ca.open(QIODevice::ReadOnly) || ca.size() == 0) {
            qCWarning(lcCommMqtt).noquote()
                << name_ << ": TLS trust file" << options_.caFile
                << "is missing or unreadable; the client will not connect";
            destroyHandle();
            state_ = State::Idle;
            wanted_ = false;
            return false;
        }
        const QByteArray caPath = QFile::encodeName(options_.caFile);
        int rc = mosquitto_tls_set(mosq_, caPath.constData(), nullptr, nullptr, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_tls_insecure_set(mosq_, false);  // the host name must match
        if (rc != MOSQ_ERR_SUCCESS) {
            qCWarning(lcCommMqtt).noquote() << name_ << ": TLS set-up failed:" << mosquitto_strerror(rc);
            destroyHandle();
            state_ = State::Idle;
            wanted_ = false;
            return false;
        }
    }

    // Set before the connect call, because a failure there goes through attemptFailed, which stops
    // the timeout and moves the state on.
    state_ = State::Connecting;
    connectTimer_->start(std::max(1, options_.connectTimeoutMs));
    miscTimer_->start();
    const QByteArray host = options_.host.toUtf8();
    // mosquitto refuses keep-alives of 1 to 4 seconds, hence the floor of 5. An option of 0 also
    // becomes 5 and so does not switch keep-alive off.
    const int rc = mosquitto_connect_async(mosq_, host.constData(), options_.port,
                                           std::max(5, options_.keepAliveSeconds));
    if (rc != MOSQ_ERR_SUCCESS) {
        // On loopback the whole handshake can run inside the connect call,
        // before the certificate watch is in place: say why all the same.
        QString reason = QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc));
        if (rc == MOSQ_ERR_TLS) reason += tlsFailureDetail();
        attemptFailed(reason);
        return true;  // retried with back-off
    }
    // The certificate hook goes in before the notifiers can drive the handshake any further.
    watchVerification();
    watchSocket();
    return true;
}

// Called after every successful step, so the notifiers follow the library if its socket changes;
// with an unchanged descriptor it does nothing.
void MqttClient::watchSocket()
{
    if (!mosq_)
        return;
    const int fd = mosquitto_socket(mosq_);
    if (fd == watchedFd_ && readNotifier_)
        return;
    dropSocketWatch();
    if (fd < 0)
        return;
    watchedFd_ = fd;
    readNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    writeNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] {
        // One library call reads one packet; what TLS has already taken off
        // the socket raises no further notification, so read it out now.
        for (int i = 0; i < 1000 && mosq_ && readNotifier_; ++i) {
            runLibrary(&mosquitto_loop_read, "read");
            auto* ssl = mosq_ ? static_cast<SSL*>(mosquitto_ssl_get(mosq_)) : nullptr;
            if (!ssl || SSL_pending(ssl) <= 0)
                break;
        }
    });
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] {
        // While the TCP connection or the TLS handshake is still being made,
        // the read step drives the handshake; afterwards writing flushes.
        if (state_ == State::Connecting)
            runLibrary(&mosquitto_loop_read, "handshake");
        if (mosq_ && writeNotifier_)
            runLibrary(&mosquitto_loop_write, "write");
    });
    updateWriteInterest();
}

// Must run before the library closes the socket, so that no notifier watches a dead descriptor.
// The notifiers are freed with deleteLater because this can run inside their own activated signal.
void MqttClient::dropSocketWatch()
{
    for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->disconnect(this);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    watchedFd_ = -1;
}

void MqttClient::updateWriteInterest()
{
    if (!writeNotifier_ || !mosq_)
        return;
    // A connected socket is writable nearly all the time, so a notifier left on would fire without
    // pause. It is on only during connection set-up or while the library has bytes to send.
    writeNotifier_->setEnabled(state_ == State::Connecting || mosquitto_want_write(mosq_));
}

void MqttClient::destroyHandle()
{
    dropSocketWatch();
    if (mosq_) {
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
    }
    // A later TLS session may be allocated at the same address; without this reset it would be
    // taken for one already watched and get no hook.
    watchedSession_ = nullptr;
    pending_ = Pending{};
}

// The frame around a read or write step: empty the record, let the callbacks fill it, then act on
// it. The hook is tried before each step because the TLS session may not have existed earlier.
void MqttClient::runLibrary(int (*step)(mosquitto*, int), const char* what)
{
    if (!mosq_)
        return;
    pending_ = Pending{};
    watchVerification();
    const int rc = step(mosq_, 1);
    afterLoop(rc, what);
}

namespace {

int verifyOwnerIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

}  // namespace

void MqttClient::watchVerification()
{
    auto* ssl = mosq_ ? static_cast<SSL*>(mosquitto_ssl_get(mosq_)) : nullptr;
    // Hooking the same session twice would store onVerify as libraryVerify_, and onVerify would
    // then call itself without end.
    if (!ssl || ssl == watchedSession_)
        return;
    watchedSession_ = ssl;
    libraryVerify_ = SSL_get_verify_callback(ssl);
    SSL_set_ex_data(ssl, verifyOwnerIndex(), this);
    SSL_set_verify(ssl, SSL_get_verify_mode(ssl), &MqttClient::onVerify);
}

// Leaves the decision to the library's own callback and only notes the first failure for the log.
// A refusal while OpenSSL reports no error comes from the library's host name check, hence the
// second text.
int MqttClient::onVerify(int preverifyOk, X509_STORE_CTX* ctx)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(ctx, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* self = ssl ? static_cast<MqttClient*>(SSL_get_ex_data(ssl, verifyOwnerIndex())) : nullptr;
    const int ok = self && self->libraryVerify_ ? self->libraryVerify_(preverifyOk, ctx) : preverifyOk;
    if (!ok && self && self->verifyFailure_.isEmpty()) {
        const int error = X509_STORE_CTX_get_error(ctx);
        self->verifyFailure_ = error != X509_V_OK
                                   ? QString::fromUtf8(X509_verify_cert_error_string(error))
                                   : QStringLiteral("the certificate does not name the host");
    }
    return ok;
}

// Lets the library send its keep-alive pings and notice a broker that stopped answering, which no
// socket event would trigger.
void MqttClient::housekeeping()
{
    if (!mosq_ || (state_ != State::Connected && state_ != State::Connecting))
        return;
    pending_ = Pending{};
    const int rc = mosquitto_loop_misc(mosq_);
    // NO_CONN only means the library has no socket yet (or any more); the
    // read and write steps report how a connection ended.
    afterLoop(rc == MOSQ_ERR_NO_CONN && state_ == State::Connecting ? MOSQ_ERR_SUCCESS : rc, "misc");
}

void MqttClient::afterLoop(int rc, const char* what)
{
    // Taken into a local first, because a slot called below may start another step, which
    // overwrites pending_.
    Pending pending = std::move(pending_);
    pending_ = Pending{};
    // A slot may delete this client, so alive is tested after each signal before a member is
    // touched.
    QPointer<MqttClient> alive(this);

    if (pending.haveConnack) {
        if (pending.connackRc == 0) {
            state_ = State::Connected;
            ++connectionCount_;
            nextDelayMs_ = std::max(1, options_.reconnectMinMs);
            connectTimer_->stop();
            qCInfo(lcCommMqtt).noquote() << name_ << ": connected to" << options_.host << options_.port;
            Q_EMIT connected();
            if (!alive)
                return;
        } else {
            attemptFailed(QStringLiteral("broker refused the connection: %1")
                              .arg(QString::fromUtf8(mosquitto_connack_string(pending.connackRc))));
            return;
        }
    }
    for (auto& [topic, payload] : pending.messages) {
        // A slot may have disconnected in the meantime; the remaining messages are then dropped.
        if (state_ != State::Connected)
            break;
        Q_EMIT messageReceived(topic, payload);
        if (!alive)
            return;
    }
    // The slots may have ended the connection already; going on would report the same end twice.
    if (!mosq_ || state_ == State::Idle || state_ == State::WaitingToReconnect)
        return;

    const bool failed = rc != MOSQ_ERR_SUCCESS;
    // An end shows in any of three ways: the disconnect callback, an error code, or a socket that
    // is gone although the step succeeded.
    if (pending.disconnected || failed || mosquitto_socket(mosq_) < 0) {
        QString reason = failed ? QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc))
                                : QStringLiteral("connection closed");
        if (rc == MOSQ_ERR_TLS)
            reason += tlsFailureDetail();
        else if (!lastLibraryError_.isEmpty())
            reason += QStringLiteral(" (") + lastLibraryError_ + u')';
        qCDebug(lcCommMqtt) << name_ << ": ended in the" << what << "step";
        if (state_ == State::Connected)
            connectionLost(reason);
        else
            attemptFailed(reason);
        return;
    }
    watchSocket();
    updateWriteInterest();
}

// Needs a live handle, which both callers have.
QString MqttClient::tlsFailureDetail()
{
    // Why the handshake failed: the certificate check's verdict (as our
    // watch saw it, or as the session still held by the library says), else
    // OpenSSL's queued error, else what the library logged.
    QString detail;
    if (!verifyFailure_.isEmpty())
        detail = QStringLiteral("certificate verify failed: ") + verifyFailure_;
    else if (auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(mosq_))) {
        const long verdict = SSL_get_verify_result(ssl);
        if (verdict != X509_V_OK)
            detail = QStringLiteral("certificate verify failed: ") +
                     QString::fromUtf8(X509_verify_cert_error_string(verdict));
    }
    unsigned long queued = 0;
    // Reads the queue until it is empty and keeps the last entry, so that old errors cannot colour
    // the next failure's text. This happens even when the certificate verdict already explains the
    // failure.
    while (unsigned long e = ERR_get_error())
        queued = e;
    if (detail.isEmpty() && queued != 0) {
        char text[256];
        ERR_error_string_n(queued, text, sizeof text);
        detail = QString::fromUtf8(text);
    }
    if (detail.isEmpty())
        detail = lastLibraryError_;
    return detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + u')';
}

// Leaves the old handle in place; the next startAttempt or a disconnect destroys it. The state is
// set before the signal, so if a slot connects or disconnects, scheduleReconnect sees the new
// state and adds no retry.
void MqttClient::attemptFailed(const QString& reason)
{
    connectTimer_->stop();
    dropSocketWatch();
    qCWarning(lcCommMqtt).noquote() << name_ << ": cannot connect to" << options_.host
                                    << options_.port << ":" << reason;
    state_ = wanted_ ? State::WaitingToReconnect : State::Idle;
    QPointer<MqttClient> alive(this);
    Q_EMIT connectFailed(reason);
    if (alive)
        scheduleReconnect();
}

void MqttClient::connectionLost(const QString& reason)
{
    dropSocketWatch();
    qCWarning(lcCommMqtt).noquote() << name_ << ": connection to" << options_.host << options_.port
                                    << "lost:" << reason;
    state_ = wanted_ ? State::WaitingToReconnect : State::Idle;
    QPointer<MqttClient> alive(this);
    Q_EMIT disconnected();
    if (alive)
        scheduleReconnect();
}

void MqttClient::scheduleReconnect()
{
    if (!wanted_ || state_ != State::WaitingToReconnect)
        return;
    const int delay = std::max(1, nextDelayMs_);
    // Doubles the delay up to the maximum: with 1000 and 5000 ms the waits are 1000, 2000, 4000,
    // 5000, 5000. A maximum below the current delay does not shorten it: 3000 with a maximum of
    // 1000 stays 3000.
    nextDelayMs_ = std::min(delay * 2, std::max(delay, options_.reconnectMaxMs));
    reconnectTimer_->start(delay);
}

void MqttClient::reconnectNow()
{
    if (!wanted_ || state_ == State::Connected || state_ == State::Connecting)
        return;
    // Calls startAttempt and not connectToBroker, which would reset the grown delay.
    startAttempt();
}

// True means the library took the request, not that the broker granted it. Subscriptions are not
// remembered here, so with a clean session the caller has to repeat them on every connected().
bool MqttClient::subscribe(const QString& topic, int qos)
{
    if (!isConnected() || !mosq_)
        return false;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_subscribe(mosq_, nullptr, t.constData(), qos);
    // The library may hold bytes that the socket did not take; this turns the write notifier on to
    // flush them.
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttClient::unsubscribe(const QString& topic)
{
    if (!isConnected() || !mosq_)
        return false;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_unsubscribe(mosq_, nullptr, t.constData());
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS;
}

// Nothing is queued while offline: the call returns false and the message is gone. publishCount_
// counts messages the library accepted, not deliveries.
bool MqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (!isConnected() || !mosq_)
        return false;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_publish(mosq_, nullptr, t.constData(), int(payload.size()),
                                     payload.constData(), qos, retain);
    updateWriteInterest();
    if (rc != MOSQ_ERR_SUCCESS) {
        qCWarning(lcCommMqtt).noquote() << name_ << ": publish failed:" << mosquitto_strerror(rc);
        return false;
    }
    ++publishCount_;
    return true;
}

void MqttClient::onConnect(mosquitto*, void* self, int rc)
{
    auto* c = static_cast<MqttClient*>(self);
    c->pending_.haveConnack = true;
    c->pending_.connackRc = rc;
}

void MqttClient::onDisconnect(mosquitto*, void* self, int)
{
    static_cast<MqttClient*>(self)->pending_.disconnected = true;
}

// Topic and payload are copied because the library frees the message once the callback returns.
void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* msg)
{
    if (!msg || !msg->topic)
        return;
    static_cast<MqttClient*>(self)->pending_.messages.emplace_back(
        QString::fromUtf8(msg->topic),
        QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen));
}

void MqttClient::onLog(mosquitto*, void* self, int level, const char* text)
{
    // The library's own log stays quiet; only its error lines are kept, to
    // explain a failed attempt.
    if ((level & MOSQ_LOG_ERR) && text)
        static_cast<MqttClient*>(self)->lastLibraryError_ = QString::fromUtf8(text);
}

}  // namespace mahal
