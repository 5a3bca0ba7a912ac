#include "ui/shell/my_app.h"

#include "core/l10n/app_locale.h"
#include "core/log/categories.h"
#include "core/log/logger_controller.h"
#include "services/navigator.h"
#include "services/shell_controllers.h"
#include "services/snackbar.h"
#include "services/user_messages.h"
#include "ui/pages/check_phone_page.h"
#include "ui/pages/placeholder_page.h"
#include "ui/pages/splash_page.h"
#include "ui/pages/update_page.h"
#include "ui/shell/resources.h"
#include "ui/shell/router.h"
#include "ui/shell/snackbar_host.h"
#include "ui/theme/theme_manager.h"

#include <QApplication>

namespace mahal {

Language languageForStoredLocale(const std::optional<QString>& stored) {
    const QString code = stored ? stored->trimmed() : QString();
    return languageFromCode(resolveLocale(code.isEmpty() ? QString::fromLatin1(kFallbackLocale) : code));
}

MyApp::MyApp(Options options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    initUiResources();
    setWindowTitle(QStringLiteral("Corvello"));
    setObjectName(QStringLiteral("myApp"));
    const auto read = [this](const QString& k) {
        return options_.readStored ? options_.readStored(k) : std::optional<QString>();
    };
    theme_ = std::make_unique<ThemeManager>(read(QStringLiteral("isDark")));
    QApplication::setPalette(theme_->palette());
    setPalette(theme_->palette());
    router_ = new Router(this);
    setCentralWidget(router_);
    snackbars_ = new SnackbarHost(this);
    setSnackbarSink([host = QPointer<SnackbarHost>(snackbars_)](const QString& t, const QString& m) {
        return host && host->show(t, m);
    });
    // Messages of the engine (the account client, the login) become snackbars.
    connect(&UserMessages::instance(), &UserMessages::showMessage, this,
            [](const QString& t, const QString& m) { displaySnackbar(t, m); });
    context_.router = router_;
    context_.theme = theme_.get();
    context_.controllers = &controllers_;
    context_.login = options_.login;
    context_.snackbars = snackbars_;
    context_.initReceiver = options_.initReceiver;
    context_.openUrl = options_.openUrl;
    context_.setLanguage = [this](const QString& code) { setLanguage(code); };
    addRoutes();
    watchLifecycle();
}

void MyApp::watchLifecycle() {
    // One console line per change of the application's state; hidden writes nothing.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState s) {
        switch (s) {
        case Qt::ApplicationActive: qCInfo(lcUiShell).noquote() << "app in resumed"; break;
        case Qt::ApplicationInactive: qCInfo(lcUiShell).noquote() << "app in inactive"; break;
        case Qt::ApplicationSuspended: qCInfo(lcUiShell).noquote() << "app in paused"; break;
        case Qt::ApplicationHidden: break;
        }
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { qCInfo(lcUiShell).noquote() << "app in detached"; });
}

MyApp::~MyApp() { setSnackbarSink({}); }

QStringList MyApp::routeTable() {
    return {routes::splash,       routes::dashboard,    routes::building,     routes::update,
            routes::checkPhone,   routes::guestWaiting, routes::guestExpired, routes::tpRegistration};
}

void MyApp::addRoutes() {
    for (const QString& r : routeTable()) {
        if (r == routes::splash)
            router_->addRoute(r, [this](const QVariantMap& p) { return new SplashPage(context_, p); });
        else if (r == routes::update)
            router_->addRoute(r, [this](const QVariantMap&) { return new UpdatePage(context_); });
        else if (r == routes::checkPhone)
            router_->addRoute(r, [this](const QVariantMap&) { return new CheckPhonePage(context_); });
        else
            router_->addRoute(r, [r](const QVariantMap& p) { return new PlaceholderPage(r, p); });
    }
}

void MyApp::defaultBinding() {
    if (controllers_.isRegistered<BuildingController>()) return;
    controllers_.put(std::make_unique<BuildingController>(), "BuildingController");
    controllers_.put(std::make_unique<RegionController>(), "RegionController");
    controllers_.put(std::make_unique<LoggerController>(), "LoggerController");
    // ItemShareController, the lazy KnxDeviceController and
    // TicketConversationPageController are registered here by their owners.
}

void MyApp::start() {
    defaultBinding();
    const auto stored = options_.readStored ? options_.readStored(QStringLiteral("locale")) : std::nullopt;
    applyLanguage(languageForStoredLocale(stored));
    router_->offAllNamed(routes::splash);
}

void MyApp::applyLanguage(Language language) {
    AppLocalizations::setCurrent(language);
    const Qt::LayoutDirection dir = AppLocalizations::current().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    QApplication::setLayoutDirection(dir);
    setLayoutDirection(dir);
    const QFont f = themeFont(language, 11);
    QApplication::setFont(f);
    setFont(f);
}

void MyApp::setLanguage(const QString& code) {
    if (options_.writeStored) options_.writeStored(QStringLiteral("locale"), code);
    applyLanguage(languageFromCode(resolveLocale(code)));
    router_->rebuildTop();
}

}  // namespace mahal
