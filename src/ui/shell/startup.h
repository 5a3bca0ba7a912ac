#pragma once
// The start-up sequence, in its fixed order:
//  1 the handler of unhandled errors, 2 the UI binding, 3 the 5 s update
//  check, 4 the HTTP client factory, 5 the key-value store, 6 desktop
//  notifications, 7 the touch-panel manager, 8 the UI on "/", 9 the system
//  UI request (nothing on the desktop), 10 the 60 s employee-access pass.
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "ui/shell/my_app.h"

namespace mahal {

class DesktopNotifier;
class TouchPanelManager;

struct StartupOptions {
    LoginPort* login = nullptr;
    EngineParts engine;
    std::function<void()> openStore;
    std::function<std::optional<QString>(const QString&)> readStored;
    std::function<void(const QString&, const QString&)> writeStored;
    std::function<void()> initReceiver;
    std::function<void()> updateCheck;   // run once by the 5 s timer
    std::function<void()> employeePass;  // run by the 60 s timer
    std::function<void(const QUrl&)> openUrl;
    // Connects the services to the new application object before its first
    // route opens.
    std::function<void(MyApp&)> wireUi;
    // Each step's name as it runs.
    std::function<void(const char* step)> trace;
    bool showWindow = true;
};

class Startup : public QObject {
    Q_OBJECT
public:
    static constexpr int kUpdateCheckDelayMs = 5000;

    explicit Startup(QObject* parent = nullptr);
    ~Startup() override;
    void run(StartupOptions options);

    MyApp* app() const { return app_.get(); }
    QTimer& updateTimer() { return updateTimer_; }
    QTimer& employeeTimer() { return employeeTimer_; }
    DesktopNotifier* notifier() const { return notifier_; }
    TouchPanelManager* touchPanel() const { return touchPanel_; }

    // Writes the error's details and ends the process with exit code 1.
    [[noreturn]] static void unhandledError(const char* what);

private:
    // Runs work once the window's first frame is painted (at once, queued,
    // when no window is shown; at the latest after a second).
    void afterFirstFrame(std::function<void()> work);

    StartupOptions options_;
    QTimer updateTimer_;
    QTimer employeeTimer_;
    DesktopNotifier* notifier_ = nullptr;
    TouchPanelManager* touchPanel_ = nullptr;
    std::unique_ptr<MyApp> app_;
};

}  // namespace mahal
