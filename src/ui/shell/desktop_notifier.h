#pragma once
// Desktop notifications: the freedesktop notification service over D-Bus
// where one runs, else the tray icon's message, else nothing (logged).
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QDBusConnection;
class QSystemTrayIcon;

namespace mahal {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    enum class Backend { None, FreedesktopDBus, TrayIcon };
    explicit DesktopNotifier(QObject* parent = nullptr);
    // Over the bus at busAddress instead of the session bus (none: the
    // session bus).
    explicit DesktopNotifier(const QString& busAddress, QObject* parent = nullptr);

    // Picks the backend; the application name goes with every notification.
    void setUp(const QString& appName);
    // Names the application now and picks the backend when first needed (a
    // notification, or setUp()): the session-bus look-up is kept off the way
    // to the first frame.
    void setUpLater(const QString& appName);
    bool isSetUp() const { return setUp_; }
    // Picks the backend, if it was left for later.
    void ensureSetUp();
    Backend backend() const { return backend_; }
    void notify(const QString& title, const QString& body);
    // The same; a click on the notification (its default action over D-Bus,
    // the tray message otherwise) runs onClick once.
    void notify(const QString& title, const QString& body, std::function<void()> onClick);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection bus() const;

    QString busAddress_;
    Backend backend_ = Backend::None;
    bool setUp_ = false;
    QString appName_;
    QSystemTrayIcon* tray_ = nullptr;
    // Clicks waited for: by the service's notification id; the tray's last.
    QMap<uint, std::function<void()>> clicks_;
    std::function<void()> trayClick_;
};

}  // namespace mahal
