// The program's start-up sequence, as main runs it (but for the store's
// folder, the loopback addresses and no keychain), up to the first frame a
// person sees: with a stored user, the dashboard; on a first start (no user
// stored), the check-phone page. (The splash page is never painted: the
// start-up login decides at the loop's first pass and the page it opens
// replaces the splash before a frame.) Prints "content" once that page's
// first frame is painted, and ends.
//
//   first_frame <folder>                 start with the store in <folder>
//   first_frame <folder> --prepare       store a logged-in user there first
//                                        (three buildings with a board each)
//                                        and end
//   first_frame <folder> --texts <file>  as a start, and write the texts of
//                                        the first frame to <file> (one a
//                                        line: points, bold, text), for the
//                                        bare window that is its floor
//
// Every address the program reaches is on loopback.
#include "app/broker_road.h"
#include "app/engine.h"
#include "core/log/log_rules.h"
#include "core/settings.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/auth_login_port.h"
#include "support/loopback.h"
#include "ui/shell/mahal_application.h"
#include "ui/context/router.h"
#include "ui/shell/guest_admissions.h"
#include "ui/shell/staff_notices.h"
#include "ui/shell/startup.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextStream>

#include <cstdio>

using namespace mahal;

namespace {

bool onPage(const QObject* o, const QString& page) {
    for (; o; o = o->parent())
        if (o->objectName() == page) return true;
    return false;
}

// The texts the page shows, in the order of its widgets.
void writeTexts(QWidget* page, const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&f);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text().isEmpty() ? e->placeholderText() : e->text();
        text = text.simplified();
        if (text.isEmpty()) continue;
        out << w->font().pointSizeF() << '\t' << (w->font().bold() ? 1 : 0) << '\t' << text << '\n';
    }
}

// Watches for the first paint inside the page shown first (not the splash);
// once that frame is done, says so and ends the program.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QString textsFile) : textsFile_(std::move(textsFile)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (done_ || e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        for (const char* page : {"dashboardPage", "checkPhonePage"}) {
            if (!onPage(o, QLatin1String(page))) continue;
            done_ = true;
            QWidget* w = static_cast<QWidget*>(o);
            while (w && w->objectName() != QLatin1String(page)) w = w->parentWidget();
            // After the whole frame (the paint events of one frame come in one
            // pass, and the frame is flushed at its end), and ahead of the
            // work the program queues behind its first frame: that work was
            // queued at the paint of the window itself, before this page's.
            page_ = w;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return false;
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (!textsFile_.isEmpty() && page_) writeTexts(page_, textsFile_);
        if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
            std::fprintf(stderr, "painted at %lld ms of the epoch\n", QDateTime::currentMSecsSinceEpoch());
        std::puts("content");
        std::fflush(stdout);
        QCoreApplication::quit();
        return true;
    }

private:
    QString textsFile_;
    QPointer<QWidget> page_;
    bool done_ = false;
};

// A user of three buildings, each with its main board, stored as a login
// stores it, with the forced synchronisation done.
void prepare(Engine& engine) {
    auto user = std::make_shared<User>();
    user->id = 7;
    user->token = QStringLiteral("token-0123456789");
    user->mobile = QStringLiteral("09121234567");
    user->name = QStringLiteral("رضا رضایی");
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<Building>(QStringLiteral("ساختمان %1").arg(i + 1), 101 + i);
        b->status = QStringLiteral("active");
        b->device_id = (101 + i) * 10;
        b->devices.push_back(std::make_unique<KnxDevice>(
            0, b->device_id, QStringLiteral("de3001a2b3c4d5e6f7a8b9%1").arg(i, 2, 10, QLatin1Char('0'))));
        user->buildings.push_back(std::move(b));
    }
    engine.auth().setUser(user);
    engine.auth().save();
    engine.auth().forceSyncDone();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
        std::fprintf(stderr, "main at %lld ms of the epoch\n", QDateTime::currentMSecsSinceEpoch());
    applyDefaultLogRules();
    MahalApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
        std::fprintf(stderr, "application at %lld ms of the epoch\n", QDateTime::currentMSecsSinceEpoch());
    QApplication::setApplicationName(QStringLiteral("mahal-bench"));
    QApplication::setOrganizationName(QStringLiteral("mahal"));
    QApplication::setApplicationVersion(QStringLiteral(MAHAL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/images/app-icon.svg")));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: first_frame <folder> [--prepare | --texts <file>]\n");
        return 2;
    }
    const QString folder = args.at(1);
    QDir().mkpath(folder);
    const bool preparing = args.contains(QStringLiteral("--prepare"));
    const int textsAt = int(args.indexOf(QStringLiteral("--texts")));
    const QString textsFile = textsAt > 0 && textsAt + 1 < args.size() ? args.at(textsAt + 1) : QString();

    QElapsedTimer sinceMain;
    sinceMain.start();
    Engine engine;
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES")) std::fprintf(stderr, "engine made in %.2f ms\n", sinceMain.nsecsElapsed() / 1e6);
    test::useLoopbackAddresses(engine.settings());
    engine.wire();
    KeyValueStore& store = engine.store();
    auto openStore = [&store, folder] {
        StoreOptions s;
        s.path = QDir(folder).filePath(QStringLiteral("store.sqlite"));
        s.useKeychain = false;
        store.open(s);
    };
    if (preparing) {
        openStore();
        prepare(engine);
        return 0;
    }

    FirstFrame frame(textsFile);
    AuthLoginPort login(engine.auth());
    Startup startup;
    StartupOptions o;
    o.login = &login;
    o.engine = engine.parts();
    o.openStore = openStore;
    o.readStored = [&store](const QString& key) -> std::optional<QString> {
        const QString v = store.readString(key);
        if (v.isEmpty()) return std::nullopt;
        return v;
    };
    o.writeStored = [&store](const QString& key, const QString& value) { store.writeString(key, value); };
    o.initReceiver = [&engine] { engine.communication().initReceiver(); };
    o.wireUi = [&engine](MyApp& ui) {
        Router* router = &ui.router();
        QObject::connect(&engine.auth(), &Auth::navigateTo, router,
                         [router](const QString& route) { router->offAllNamed(route); });
    };
    // MAHAL_STEP_TIMES=1 prints the time at which each start-up step began.
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
        o.trace = [&clock](const char* step) { std::fprintf(stderr, "%6.2f ms %s\n", clock.nsecsElapsed() / 1e6, step); };
    startup.run(std::move(o));
    // As main: the broker's guest requests and staff notices reach the window.
    askGuestAdmissions(engine.broker().server(), startup.app());
    showStaffNotifications(engine.broker().server(), *startup.notifier(), engine.settings(), [](const QUrl&) {});
    // Installed last, so asked first: the frame is told before the work
    // the program queues behind its first frame.
    app.installEventFilter(&frame);
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
        QObject::connect(&startup.app()->router(), &Router::routeChanged, &app, [&clock](const QString& route) {
            std::fprintf(stderr, "%6.2f ms route %s\n", clock.nsecsElapsed() / 1e6, qPrintable(route));
        });
    return app.exec();
}
