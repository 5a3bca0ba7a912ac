// The program: the start-up sequence, then the event loop.
#include "app/broker_road.h"
#include "app/engine.h"
#include "core/json.h"
#include "core/log/log_rules.h"
#include "comm/communication_manager.h"
#include "core/settings.h"
#include "core/storage_manager.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/auth_login_port.h"
#include "services/employee_access.h"
#include "services/main_service.h"
#include "services/navigator.h"
#include "services/update_check.h"
#include "ui/shell/guest_admissions.h"
#include "ui/shell/mahal_application.h"
#include "ui/context/router.h"
#include "ui/shell/staff_notices.h"
#include "ui/shell/startup.h"

#include <QDesktopServices>
#include <QIcon>
#include <QTimer>

using namespace mahal;

// Builds the engine and joins its parts before any interface exists, then hands the start-up a set
// of callbacks and enters the event loop. Those callbacks hold references to locals of this
// function, which works because the locals live until exec() returns; they are then destroyed in
// reverse order, the start-up before the engine and the engine before the application.
int main(int argc, char** argv) {
    applyDefaultLogRules();
    MahalApplication app(argc, argv);
    // Set before the engine is made, since Qt derives its standard settings and data locations
    // from these names.
    QApplication::setApplicationName(QStringLiteral("mahal"));
    QApplication::setOrganizationName(QStringLiteral("mahal"));
    QApplication::setApplicationVersion(QStringLiteral(MAHAL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/images/app-icon.svg")));

    Engine engine(Settings::defaultFilePath());
    // Has to precede the start-up run, so that the hooks for a stored login are already filled
    // when it happens.
    engine.wire();

    AuthLoginPort login(engine.auth());
    UserEmployeeAccess employeeAccess(engine.auth());
    Startup startup;
    StartupOptions options;
    options.login = &login;
    options.engine = engine.parts();
    KeyValueStore& store = engine.store();
    options.openStore = [&store] { store.open(); };
    options.readStored = [&store](const QString& key) -> std::optional<QString> {
        // An empty string counts as absent: a key holding "" gives no value, just like one without
        // an entry.
        const QString v = store.readString(key);
        if (v.isEmpty()) return std::nullopt;
        return v;
    };
    options.writeStored = [&store](const QString& key, const QString& value) { store.writeString(key, value); };
    // The local receiver: started by the splash page and again after every
    // completed login; a logout stops it.
    options.initReceiver = [&engine] { engine.communication().initReceiver(); };
    options.wireUi = [&engine](MyApp& ui) {
        Router* router = &ui.router();
        // The router is also the connection's context, so Qt drops the connection when the router
        // is destroyed and the captured pointer isn't used after that.
        QObject::connect(&engine.auth(), &Auth::navigateTo, router,
                         [router](const QString& route) { router->offAllNamed(route); });
    };
    options.updateCheck = [&startup, &engine] {
        // The check is a local of this callback, so its own callbacks capture the engine and
        // start-up, which outlast it, and never the check.
        UpdateCheck check;
        check.serverVersion = &engine.serverVersion();
        check.internetTest = [&engine](std::function<void(bool)> done) {
            InternetCheck::checkConnectedToInternet(engine.settings(), std::move(done));
        };
        check.request = [&engine](std::function<void(QByteArray)> done) {
            // Without the token: the version check is one of the requests
            // that carry none.
            ApiManager api(engine.auth(), engine.messages(), Urls::checkVersion, false);
            api.parameters = Json{{"app_mime", "exe"}};
            // done is copied into the reply handler because the reply may come after this function
            // has returned.
            api.connect([done](const QString& reply) { done(reply.toUtf8()); });
        };
        check.openUpdatePage = [&startup] { startup.app()->router().offAllNamed(routes::update); };
        check.serverVersion = &engine.serverVersion();
        check.run();
    };
    options.employeePass = [&startup, &employeeAccess] {
        employeeAccess.releaseDropped();
        runEmployeeAccessPass(employeeAccess,
                              [&startup] { startup.app()->router().offAllNamed(routes::dashboard); });
    };
    // The options are moved away here and must not be read afterwards. The two calls below take
    // the application and the notifier from the start-up, so they have to follow the run.
    startup.run(std::move(options));
    askGuestAdmissions(engine.broker().server(), startup.app());
    showStaffNotifications(engine.broker().server(), *startup.notifier(), engine.settings(),
                           [](const QUrl& url) { QDesktopServices::openUrl(url); });
    return app.exec();
}
