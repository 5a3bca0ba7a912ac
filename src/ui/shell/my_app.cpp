#include "ui/shell/my_app.h"
#include "ui/shell/screens.h"

#include "ui/shell/frame_throttle.h"

#include "core/l10n/app_locale.h"
#include "core/log/categories.h"
#include "core/log/logger_controller.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "services/shell_controllers.h"
#include "services/user_messages.h"
#include "ui/dialogs/bluetooth_request_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/settings/shared_items_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/scenario_music_dialogs.h"
#include "ui/pages/building_page.h"
#include "ui/pages/check_phone_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/guest_pages.h"
#include "ui/pages/placeholder_page.h"
#include "ui/pages/touch_panel_registration_page.h"
#include "ui/pages/splash_page.h"
#include "ui/pages/update_page.h"
#include "ui/images/resources.h"
#include "ui/items/music_player/microphone_streaming_dialog.h"
#include "ui/context/router.h"
#include "ui/music/music_player_page.h"
#include "ui/shell/snackbar_host.h"
#include "ui/theme/theme_manager.h"
#include "ui/items/item_view_registry.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/widgets/tile_map_view.h"

#include <QApplication>
#include <type_traits>

namespace mahal {

namespace {
// Builds a route's page from the shell and the route's parameters.
using PageFactory = QWidget* (*)(ShellContext& ctx, const QString& route, const QVariantMap& params);

// A page that says so (kMadeInRouter) is made inside the router: a page
// made apart has every widget styled again when the router takes it in.
template <class Page>
QWidget* makePage(ShellContext& ctx, const QString&, const QVariantMap& params) {
    if constexpr (std::is_constructible_v<Page, ShellContext&, const QVariantMap&>)
        return new Page(ctx, params);
    else if constexpr (requires { Page::kMadeInRouter; })
        return new Page(ctx, ctx.router);
    else
        return new Page(ctx);
}

// A route whose screen is not built yet: a page that names it.
[[maybe_unused]] QWidget* placeholder(ShellContext&, const QString& route, const QVariantMap& params) {
    return new PlaceholderPage(route, params);
}

struct RouteRow {
    const QString& route;
    PageFactory make;
};

// Every route, in table order: a new page is one row.
const RouteRow kRoutes[] = {
    {routes::splash, makePage<SplashPage>},
    {routes::dashboard, makePage<DashboardPage>},
    {routes::building, makePage<BuildingPage>},
    {routes::update, makePage<UpdatePage>},
    {routes::checkPhone, makePage<CheckPhonePage>},
    {routes::guestWaiting, makePage<GuestWaitingPage>},
    {routes::guestExpired, makePage<GuestExpirePage>},
    {routes::tpRegistration, makePage<TouchPanelRegistrationPage>},
};
}  // namespace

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
    // The window's layout places the pages at once: with the style's widget
    // animations it would start a geometry animation of no length on each
    // relayout of a page (a board's new status mark), whose tick and
    // deletion wake the event loop twice more.
    setStyleSheet(theme_->scrollBarStyleSheet() + QStringLiteral("mahal--Router{widget-animation-duration:0;}"));
    router_ = new Router(this);
    setCentralWidget(router_);
    // Repaints at the display's rate, however fast reports come.
    auto* frames = new FrameThrottle(this);
    // What can wait for the screen (the user's record after a
    // synchronisation) waits for this window's next frame.
    if (Auth* auth = options_.engine.auth)
        auth->hooks.afterNextFrame = [frames = QPointer<FrameThrottle>(frames)](std::function<void()> work) {
            if (frames)
                frames->afterNextFrame(std::move(work));
            else
                work();
        };
    snackbars_ = new SnackbarHost(this, theme_.get());
    // The one stack of dialogs, drawn over the page.
    dialogs_ = new DialogStack(this, theme_.get());
    dialogs_->makeApplicationStack();
    UserMessages& messages = *options_.engine.messages;
    messages.setSnackbarSink([host = QPointer<SnackbarHost>(snackbars_)](const QString& t, const QString& m) {
        return host && host->show(t, m);
    });
    messages.setSnackbarEnd([host = QPointer<SnackbarHost>(snackbars_)](const QString& t, const QString& m) {
        if (host) host->closeIf(t, m);
    });
    // Messages of the engine (the account client, the login) become snackbars.
    connect(&messages, &UserMessages::showMessage, this,
            [shown = &messages](const QString& t, const QString& m) { shown->display(t, m); });
    // The map tiles' fetching and caches, for the maps of this window.
    tiles_ = new TileSource(*options_.engine.settings, this);
    context_.router = router_;
    context_.theme = theme_.get();
    context_.controllers = &controllers_;
    context_.login = options_.login;
    context_.engine = options_.engine;
    itemViews_ = std::make_unique<ItemViewRegistry>(context_);
    registerBuiltInItemViews(*itemViews_);
    context_.itemViews = itemViews_.get();
    programEditors_ = std::make_unique<ProgramEditorRegistry>(context_);
    registerBuiltInProgramEditors(*programEditors_);
    context_.programEditors = programEditors_.get();
    shimmer_ = std::make_unique<MusicShimmer>();
    context_.shimmer = shimmer_.get();
    musicUploads_ = std::make_unique<MusicUploadState>();
    context_.musicUploads = musicUploads_.get();
    context_.tiles = tiles_;
    context_.snackbars = snackbars_;
    context_.initReceiver = options_.initReceiver;
    context_.openUrl = options_.openUrl;
    context_.readStored = options_.readStored;
    context_.writeStored = options_.writeStored;
    context_.setLanguage = [this](const QString& code) { setLanguage(code); };
    // The screens that open one another, in the context's table.
    installScreens(context_);
    addRoutes();
    watchLifecycle();
    showBluetoothRequests(this, *options_.engine.services, *options_.engine.session);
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

MyApp::~MyApp() {
    if (Auth* auth = options_.engine.auth) auth->hooks.afterNextFrame = {};
    options_.engine.messages->setSnackbarSink({});
    options_.engine.messages->setSnackbarEnd({});
}

QStringList MyApp::routeTable() {
    QStringList names;
    for (const RouteRow& row : kRoutes) names << row.route;
    return names;
}

void MyApp::addRoutes() {
    for (const RouteRow& row : kRoutes) {
        router_->addRoute(row.route, [this, make = row.make, route = row.route](const QVariantMap& params) {
            return make(context_, route, params);
        });
    }
}

void MyApp::defaultBinding() {
    if (controllers_.isRegistered<BuildingController>()) return;
    auto* buildings = controllers_.put(std::make_unique<BuildingController>(), "BuildingController");
    // Motion sensors and inputs mark their region through it while it lives.
    motion::setSink(*context_.engine.session, [guard = QPointer<BuildingController>(buildings)](const std::shared_ptr<Region>& region) {
        if (guard) guard->setMoveDetected(region);
    });
    controllers_.put(std::make_unique<RegionController>(), "RegionController");
    controllers_.put(std::make_unique<LoggerController>(), "LoggerController");
    // The support ticket's conversation (shared by every opening of its page)
    // is the engine's; the screens' openers were put in the context's table
    // when it was made.
    // The lazy KnxDeviceController is registered here by its owner.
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
    const QFont f = themeFont(language, ThemeManager::metrics.bodyPt);
    QApplication::setFont(f);
    setFont(f);
}

void MyApp::setLanguage(const QString& code) {
    if (options_.writeStored) options_.writeStored(QStringLiteral("locale"), code);
    applyLanguage(languageFromCode(resolveLocale(code)));
    router_->rebuildTop();
}

}  // namespace mahal
