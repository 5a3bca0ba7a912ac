#include "ui/shell/desktop_notifier.h"

#include "core/log/categories.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSystemTrayIcon>

namespace mahal {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::setUpLater(const QString& appName) { appName_ = appName; }

void DesktopNotifier::ensureSetUp() {
    if (!setUp_) setUp(appName_);
}

void DesktopNotifier::setUp(const QString& appName) {
    appName_ = appName;
    setUp_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService)) {
        backend_ = Backend::FreedesktopDBus;
    } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
        backend_ = Backend::TrayIcon;
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        tray_->setToolTip(appName);
        tray_->show();
    } else {
        backend_ = Backend::None;
        qCInfo(lcUiShell) << "no desktop notification service";
    }
}

void DesktopNotifier::notify(const QString& title, const QString& body) {
    ensureSetUp();
    switch (backend_) {
    case Backend::FreedesktopDBus: {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        m << appName_ << uint(0) << QString() << title << body << QStringList() << QVariantMap() << int(-1);
        QDBusConnection::sessionBus().asyncCall(m);
        break;
    }
    case Backend::TrayIcon:
        tray_->showMessage(title, body);
        break;
    case Backend::None:
        qCInfo(lcUiShell).noquote() << "notification:" << title;
        break;
    }
}

}  // namespace mahal
