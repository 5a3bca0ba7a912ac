/*
 * Shows notifications through one backend, chosen in setUp() and used by every later notify().
 * With D-Bus, the service returns an id for each notification; the click callback is stored in
 * clicks_ under that id, and the service's signals then run or drop it. The tray has no ids, so
 * only the latest callback is held. Choosing can be put off: setUpLater() stores just the name,
 * and the first notify() does the rest.
 */
#include "ui/shell/desktop_notifier.h"

#include "core/log/categories.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>

#include <utility>

namespace mahal {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent)
    : QObject(parent), busAddress_(busAddress) {}

QDBusConnection DesktopNotifier::bus() const {
    if (busAddress_.isEmpty()) return QDBusConnection::sessionBus();
    // The connection is named after its address, so later calls get back the same open connection,
    // the one on which setUp() subscribed to the signals.
    return QDBusConnection::connectToBus(busAddress_, QStringLiteral("mahal-notifications ") + busAddress_);
}

void DesktopNotifier::setUpLater(const QString& appName) { appName_ = appName; }

void DesktopNotifier::ensureSetUp() {
    if (!setUp_) setUp(appName_);
}

void DesktopNotifier::setUp(const QString& appName) {
    appName_ = appName;
    // Set whatever the outcome, so ensureSetUp() does not search again even when no backend was
    // found.
    setUp_ = true;
    QDBusConnection bus = this->bus();
    // Only a service that is running at this moment counts; the tray is tried otherwise.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService)) {
        backend_ = Backend::FreedesktopDBus;
        // This connect() takes a slot by its signature text, so both handlers must remain declared
        // as slots with exactly these argument types.
        bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint,QString)));
        bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint,uint)));
    } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
        backend_ = Backend::TrayIcon;
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        tray_->setToolTip(appName);
        tray_->show();
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] {
            // The callback is taken out before it runs, so it runs once and may itself call
            // notify() and leave a new one.
            if (auto click = std::exchange(trayClick_, nullptr)) click();
        });
    } else {
        backend_ = Backend::None;
        qCInfo(lcUiShell) << "no desktop notification service";
    }
}

void DesktopNotifier::notify(const QString& title, const QString& body) { notify(title, body, nullptr); }

void DesktopNotifier::notify(const QString& title, const QString& body, std::function<void()> onClick) {
    ensureSetUp();
    switch (backend_) {
    case Backend::FreedesktopDBus: {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // "default" is the action of a click on the notification itself.
        const QStringList actions =
            onClick ? QStringList{QStringLiteral("default"), title} : QStringList();
        // The argument order and types must match the service's method, hence the explicit casts:
        // 0 replaces no earlier notification, and -1 leaves the display time to the service.
        m << appName_ << uint(0) << QString() << title << body << actions << QVariantMap() << int(-1);
        // Sent without waiting, so a slow service does not block the interface.
        auto* watch = new QDBusPendingCallWatcher(bus().asyncCall(m), this);
        connect(watch, &QDBusPendingCallWatcher::finished, this,
                [this, onClick = std::move(onClick)](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<uint> reply = *w;
                    if (reply.isError()) {
                        qCInfo(lcUiShell).noquote() << "notification not shown:" << reply.error().name();
                        return;
                    }
                    // The id is known only from the reply, so the callback travels in the lambda
                    // until then.
                    if (onClick) clicks_.insert(reply.value(), onClick);
                });
        break;
    }
    case Backend::TrayIcon:
        // Assigned even when empty, so a click on this message cannot run the callback of an
        // earlier one.
        trayClick_ = std::move(onClick);
        tray_->showMessage(title, body);
        break;
    case Backend::None:
        qCInfo(lcUiShell).noquote() << "notification:" << title;
        break;
    }
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    if (action != QLatin1String("default")) return;
    // take() removes the callback as it returns it; an unknown id gives an empty function, which
    // is skipped.
    if (auto click = clicks_.take(id)) click();
}

// Frees the callback of a notification closed without a click; after a click there is nothing left
// to remove.
void DesktopNotifier::notificationClosed(uint id, uint) { clicks_.remove(id); }

}  // namespace mahal
