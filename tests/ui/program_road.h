#pragma once
// The program as the road tests run it: its window made in this process the
// way its start-up makes it, or the program itself started as a child
// process that ends with the test, with its settings, data, cache and state
// in folders of the test's own and no session bus.
#include "support/world.h"
#include "app/engine.h"
#include "comm/communication_manager.h"
#include "core/storage_manager.h"
#include "services/auth.h"
#include "services/auth_login_port.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <memory>
#include <optional>

namespace mahal::test::program_road {

// The program's window on `port`, shown at desktop size and started.
inline void launch(std::unique_ptr<MyApp>& app, AuthLoginPort& port) {
    MyApp::Options o;
    o.engine = test::parts();
    o.login = &port;
    o.initReceiver = [] { test::engine().communication().initReceiver(); };
    o.readStored = [](const QString& key) -> std::optional<QString> {
        const QString v = StorageManager(test::engine().store()).readString(key);
        if (v.isEmpty()) return std::nullopt;
        return v;
    };
    o.writeStored = [](const QString& key, const QString& value) {
        StorageManager(test::engine().store()).writeString(key, value);
    };
    app = std::make_unique<MyApp>(o);
    Router* router = &app->router();
    QObject::connect(&test::engine().auth(), &Auth::navigateTo, router,
                     [router](const QString& r) { router->offAllNamed(r); });
    app->resize(1024, 700);
    app->show();
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    app->start();
}

// The demo's peers (tests/demo_peers) started with their files under
// `folder`, their own log lines off; it returns once they print that they
// are ready, what they printed in `out` and their log in `log`.
inline void startDemoPeers(QProcess& peers, const QString& folder, QString& out, QString& log, int readyMs) {
    peers.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    peers.setProgram(binaryPath(QStringLiteral("tests/demo_peers")));
    peers.setArguments({QStringLiteral("--folder"), folder});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mahal.peer.*=false"));
    peers.setProcessEnvironment(env);
    QObject::connect(&peers, &QProcess::readyReadStandardError, &peers,
                     [&peers, &log] { log += QString::fromUtf8(peers.readAllStandardError()); });
    peers.start();
    ASSERT_TRUE(peers.waitForStarted(5000)) << peers.errorString().toStdString();
    const QString ready = QStringLiteral("demo_peers: ready");
    ASSERT_TRUE(waitFor(
        [&] {
            out += QString::fromUtf8(peers.readAllStandardOutput());
            return out.contains(ready) || peers.state() == QProcess::NotRunning;
        },
        readyMs));
    ASSERT_TRUE(out.contains(ready)) << out.toStdString() << log.toStdString();
}

// The program binary started on the platform given (with `display` for
// xcb), its folders under `folder` named `prefix` + "config", "data", "cache"
// and "state", everything it writes added to `log`.
inline void start(std::unique_ptr<QProcess>& process, const QString& folder, const QString& prefix, QString& log,
                  const QString& platform = QStringLiteral("offscreen"), const QString& display = {}) {
    const QDir dir(folder);
    process = std::make_unique<QProcess>();
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->setProgram(binaryPath(QStringLiteral("src/mahal")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mahal.*.info=true"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(prefix + QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(prefix + QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(prefix + QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(prefix + QStringLiteral("state")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess* p = process.get();
    QObject::connect(p, &QProcess::readyRead, p, [p, &log] { log += QString::fromUtf8(p->readAll()); });
    process->start();
    ASSERT_TRUE(process->waitForStarted(5000)) << process->errorString().toStdString();
}

// Ends a program started by start(): asked first, killed if it will not
// go; what it wrote last is added to `log`.
inline void stop(std::unique_ptr<QProcess>& process, QString& log) {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    log += QString::fromUtf8(process->readAll());
    process.reset();
}

}  // namespace mahal::test::program_road
