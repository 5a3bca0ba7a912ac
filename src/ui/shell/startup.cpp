#include "ui/shell/startup.h"

#include "services/http_client.h"
#include "services/employee_access.h"
#include "services/touch_panel_manager.h"
#include "ui/shell/desktop_notifier.h"
#include "ui/theme/theme_manager.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace mahal {

Startup::Startup(QObject* parent) : QObject(parent) {}

Startup::~Startup() {
    if (TouchPanelManager::instance() == touchPanel_) TouchPanelManager::setInstance(nullptr);
}

void Startup::unhandledError(const char* what) {
    std::fprintf(stderr, "Unhandled error: %s\n", what ? what : "(unknown)");
    std::fflush(stderr);
    std::_Exit(1);
}

void Startup::run(StartupOptions options) {
    options_ = std::move(options);
    auto trace = [this](const char* s) {
        if (options_.trace) options_.trace(s);
    };

    trace("errorHandler");
    std::set_terminate([] {
        const char* what = "terminate";
        if (auto e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                unhandledError(ex.what());
            } catch (...) {
            }
        }
        unhandledError(what);
    });

    trace("uiBinding");
    QApplication::setApplicationDisplayName(QStringLiteral("Corvello"));
    loadThemeFonts();

    trace("updateTimer");
    updateTimer_.setSingleShot(true);
    updateTimer_.setInterval(kUpdateCheckDelayMs);
    connect(&updateTimer_, &QTimer::timeout, this, [this] {
        if (options_.updateCheck) options_.updateCheck();
    });
    updateTimer_.start();

    trace("httpFactory");
    HttpClient::manager();  // the one client, with the platform's certificate validation

    trace("store");
    if (options_.openStore) options_.openStore();

    trace("notifications");
    notifier_ = new DesktopNotifier(this);
    notifier_->setUp(QStringLiteral("Corvello"));

    trace("touchPanel");
    touchPanel_ = new TouchPanelManager(kTouchPanelFindAddress.get(), this);
    TouchPanelManager::setInstance(touchPanel_);

    trace("ui");
    MyApp::Options o;
    o.login = options_.login;
    o.initReceiver = options_.initReceiver;
    o.readStored = options_.readStored;
    o.writeStored = options_.writeStored;
    o.openUrl = options_.openUrl;
    app_ = std::make_unique<MyApp>(std::move(o));
    app_->resize(1024, 700);
    if (options_.wireUi) options_.wireUi(*app_);
    app_->start();
    if (options_.showWindow) app_->show();

    trace("systemUi");  // no system overlays to configure on the desktop

    trace("employeeTimer");
    employeeTimer_.setInterval(kEmployeeAccessPassMs.get());
    connect(&employeeTimer_, &QTimer::timeout, this, [this] {
        if (options_.employeePass) options_.employeePass();
    });
    employeeTimer_.start();
}

}  // namespace mahal
