/*
 * Gets the block by asking the login manager for a descriptor and handing that to a lock object,
 * whose destruction closes it. A failure on the way gives a null pointer, so a caller has to be
 * able to go on without a lock.
 */
#include "app/sleep_inhibitor.h"

#include "core/log/categories.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

namespace mahal {

namespace {

// The login manager's inhibitor is a file descriptor: the block lasts while
// it is open.
class LoginInhibitor : public WakeLock {
public:
    explicit LoginInhibitor(QDBusUnixFileDescriptor fd) : fd_(std::move(fd)) {}
    ~LoginInhibitor() override { qCInfo(lcApp) << "keep-awake released"; }

private:
    QDBusUnixFileDescriptor fd_;  // closed with the lock
};

}  // namespace

std::unique_ptr<WakeLock> acquireSleepInhibitor() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCInfo(lcApp) << "keep-awake not held: no system bus";
        return nullptr;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Mahal") << QStringLiteral("Sending a song to a music player")
         << QStringLiteral("block");
    // Blocks the calling thread for up to 2000 ms; a timeout comes back as an error reply and ends
    // as not held.
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 2000);
    if (!reply.isValid() || !reply.value().isValid()) {
        qCInfo(lcApp) << "keep-awake not held:" << reply.error().message();
        return nullptr;
    }
    qCInfo(lcApp) << "keep-awake held";
    // The copy shares the open descriptor with the reply, so it stays open when the reply goes at
    // return.
    return std::make_unique<LoginInhibitor>(reply.value());
}

}  // namespace mahal
