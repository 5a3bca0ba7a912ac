#pragma once
// Desktop notifications: the freedesktop notification service over D-Bus
// where one runs, else the tray icon's message, else nothing (logged).
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace mahal {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    enum class Backend { None, FreedesktopDBus, TrayIcon };
    explicit DesktopNotifier(QObject* parent = nullptr);

    // Picks the backend; the application name goes with every notification.
    void setUp(const QString& appName);
    Backend backend() const { return backend_; }
    void notify(const QString& title, const QString& body);

private:
    Backend backend_ = Backend::None;
    QString appName_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace mahal
