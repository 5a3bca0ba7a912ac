// The program's start-up sequence up to the splash page's first painted
// frames (with a login service that does not answer and a store of its own):
// prints "painted" after the first (blank: the page's elements are hidden for
// its first second, and an opacity effect at 0 paints nothing under it),
// "content" after the first frame that paints one of its texts, and ends.
#include "app/engine.h"
#include "core/storage_manager.h"
#include "core/json.h"
#include "services/login_port.h"
#include "ui/shell/mahal_application.h"
#include "ui/context/router.h"
#include "ui/shell/startup.h"

#include <QStandardPaths>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

using namespace mahal;

namespace {
class SilentLogin : public LoginPort {
public:
    void auth(std::function<void()>) override {}
    void authGuest(const QString&, std::function<void()>) override {}
    void checkPhone(const QString&, std::function<void(std::optional<Json>)>) override {}
    void login(const QString&, const std::optional<QString>&, std::function<void(bool)>) override {}
    QString minifiedEmail() const override { return {}; }
};

// Whether o is a text of the splash page with something in it.
bool isSplashText(QObject* o) {
    auto* l = qobject_cast<QLabel*>(o);
    if (!l || l->text().isEmpty()) return false;
    for (QObject* p = l->parent(); p; p = p->parent())
        if (p->objectName() == QLatin1String("splashPage")) return true;
    return false;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        if (!blank_ && o->objectName() == QLatin1String("splashPage")) {
            blank_ = true;
            std::puts("painted");
            std::fflush(stdout);
        }
        if (!content_ && isSplashText(o)) {
            content_ = true;
            std::puts("content");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool blank_ = false;
    bool content_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    MahalApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mahal-bench"));
    QTemporaryDir dir;
    SilentLogin login;
    FirstPaint paint;
    app.installEventFilter(&paint);
    // The program's parts, made as main makes them (the splash needs none of
    // its joints).
    Engine engine;
    Startup startup;
    StartupOptions o;
    o.login = &login;
    o.engine = engine.parts();
    KeyValueStore& store = engine.store();
    o.openStore = [&dir, &store] {
        StoreOptions s;
        s.path = dir.filePath(QStringLiteral("store.sqlite"));
        s.useKeychain = false;
        store.open(s);
    };
    o.readStored = [&store](const QString& key) -> std::optional<QString> {
        const QString v = store.readString(key);
        if (v.isEmpty()) return std::nullopt;
        return v;
    };
    // MAHAL_STEP_TIMES=1 prints the time at which each start-up step began.
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsSet("MAHAL_STEP_TIMES"))
        o.trace = [&clock](const char* step) { std::fprintf(stderr, "%6.2f ms %s\n", clock.nsecsElapsed() / 1e6, step); };
    startup.run(std::move(o));
    return app.exec();
}
