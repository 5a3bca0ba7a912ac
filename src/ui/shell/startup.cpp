#include "ui/shell/startup.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "core/storage_manager.h"
#include "services/user_messages.h"

#include "core/storage_manager.h"
#include "services/http_client.h"
#include "services/employee_access.h"
#include "services/touch_panel_manager.h"
#include "comm/communication_manager.h"
#include "core/log/categories.h"
#include "model/session.h"
#include "ui/shell/desktop_notifier.h"
#include "ui/context/router.h"
#include "ui/theme/theme_manager.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace mahal {

Startup::Startup(QObject* parent) : QObject(parent) {}

Startup::~Startup() = default;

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
    loadThemeFonts(ThemeFonts::FirstFrame);  // the rest after the first frame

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
    notifier_->setUpLater(QStringLiteral("Corvello"));

    trace("touchPanel");
    touchPanel_ = options_.engine.touchPanel;
    if (touchPanel_) touchPanel_->attach(options_.engine.communication->localUDP());

    trace("ui");
    MyApp::Options o;
    o.login = options_.login;
    o.engine = options_.engine;
    o.engine.touchPanel = touchPanel_;
    o.initReceiver = options_.initReceiver;
    o.readStored = options_.readStored;
    o.writeStored = options_.writeStored;
    o.openUrl = options_.openUrl;
    app_ = std::make_unique<MyApp>(std::move(o));
    app_->resize(1024, 700);
    if (options_.wireUi) options_.wireUi(*app_);
    app_->start();
    if (options_.showWindow) app_->show();
    // Where the program is, for whoever reads its log; and a wall panel
    // fills its screen from the first page it shows as a panel.
    connect(&app_->router(), &Router::routeChanged, this, [this](const QString& route) {
        qCInfo(lcUiShell).noquote() << "route" << route;
        if (!options_.showWindow || !app_ || !options_.engine.session->isTouchPanel() || app_->isFullScreen())
            return;
        // Also without a window manager to honour the state (a bare kiosk
        // display): the window takes the screen's whole area itself.
        // (The area first: a geometry set afterwards would end the state.)
        const QRect area = app_->screen() ? app_->screen()->geometry() : QRect();
        if (area.isValid()) app_->setGeometry(area);
        app_->showFullScreen();
        qCInfo(lcUiShell).noquote() << "touch-panel mode: the window fills the screen" << area.width() << 'x'
                                    << area.height();
    });

    // What the first frame does not need.
    afterFirstFrame([notifier = QPointer<DesktopNotifier>(notifier_), store = options_.engine.store,
                     messages = options_.engine.messages] {
        if (store) store->syncNewStore();
        loadThemeFonts(ThemeFonts::All);
        if (notifier) notifier->ensureSetUp();
        // A damaged store was set aside: the user finds his data gone and is
        // told why.
        if (store && !store->damagedStoreSetAside().isEmpty())
            messages->display(AppLocalizations::current().text(texts::warning),
                              AppLocalizations::current().text(texts::storeDamaged));
    });

    trace("systemUi");  // no system overlays to configure on the desktop

    trace("employeeTimer");
    employeeTimer_.setInterval(kEmployeeAccessPassMs.get(*options_.engine.settings));
    connect(&employeeTimer_, &QTimer::timeout, this, [this] {
        if (options_.employeePass) options_.employeePass();
    });
    employeeTimer_.start();
}

namespace {
// Watches the application's events for the first paint of a window's
// widget, then hands the work to the event loop once, and goes.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> work, QObject* parent)
        : QObject(parent), window_(window), work_(std::move(work)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { fire(); });
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && window_ &&
            static_cast<QWidget*>(o)->window() == window_)
            QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void fire() {
        if (!work_) return;
        qApp->removeEventFilter(this);
        auto work = std::move(work_);
        work_ = nullptr;
        work();
        deleteLater();
    }
    QPointer<QWidget> window_;
    std::function<void()> work_;
};
}  // namespace

void Startup::afterFirstFrame(std::function<void()> work) {
    if (!options_.showWindow || !app_) {
        QTimer::singleShot(0, this, std::move(work));
        return;
    }
    new FirstFrameWatch(app_.get(), std::move(work), this);
}

}  // namespace mahal
