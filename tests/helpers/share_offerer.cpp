// A second application for the item sharing tests: the engine with a store
// of its own, logged in to the account server with a mobile number and its
// code like a person, both broker connections up, offering the items of one
// of its buildings under a share code, and answering "requested" on it.
//
//     share_offerer <settings.json> <store folder> <mobile> <code> <building id> <share code>
//
// settings.json holds the engine's settings (account hosts and CA, the
// broker's CA) and "test.broker": {"host", "port"}. It prints "offering
// <code>" once the offer is made and "heard <topic> <text>" for each share
// text the broker hands it; a line "replace <code>" on its input makes a new
// offer of the same items, "quit" (or the input closing) ends it.
#include "app/engine.h"
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/item_share_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace mahal;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: share_offerer <settings.json> <store folder> <mobile> <code> <building> <share code>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const auto settings = parseJson(QString::fromUtf8(file.readAll()));
    if (!settings || !settings->is_object()) return 2;
    const Json broker = settings->value("test.broker", Json::object());

    const QString mobile = QString::fromLocal8Bit(argv[3]);
    const QString code = QString::fromLocal8Bit(argv[4]);
    const std::int64_t buildingId = QString::fromLocal8Bit(argv[5]).toLongLong();
    QString shareCode = QString::fromLocal8Bit(argv[6]);

    // The program's parts, made as main makes them, the settings file read
    // before any part is made (its "test." keys are read by no part); the
    // broker connection is one of its own, without the program's joints.
    Engine engine(QString::fromLocal8Bit(argv[1]));
    StoreOptions store;
    store.path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/store.sqlite");
    store.useKeychain = false;
    engine.store().open(store);
    Auth& auth = engine.auth();
    MQTTServer road(engine.settings());
    ItemShareController& shares = engine.shares();
    shares.setServer(&road);
    QObject::connect(&road, &MQTTServer::shareItemMessage, &app,
                     [](const QString& topic, const QString& text) { say(QStringLiteral("heard ") + topic + u' ' + text); });

    auto offer = [&](const QString& c) {
        Building* b = auth.user() ? auth.user()->findBuilding(buildingId) : nullptr;
        if (!b) {
            say(QStringLiteral("no building"));
            return;
        }
        shares.insertItems({c, buildingId, b->items});
        say(QStringLiteral("offering ") + c);
    };

    auth.checkPhone(mobile, false, true, [&](std::optional<Json> reply) {
        if (!reply) {
            say(QStringLiteral("login failed"));
            app.exit(1);
            return;
        }
        auth.login(code, QString(), [&](bool ok) {
            if (!ok) {
                say(QStringLiteral("login failed"));
                app.exit(1);
                return;
            }
            const Json server = Json{{"url", broker.value("host", std::string("127.0.0.1"))},
                                     {"port", broker.value("port", 0)}, {"username", ""}, {"password", ""}};
            const Json wss = Json{{"url", "127.0.0.1"}, {"port", 1}};
            road.initialize(Json{{"version", 3}, {"mqtt", server}, {"wss", wss}, {"mqtt_backup", server},
                                 {"wss_backup", wss}});
            auto* wait = new QTimer(&app);
            QObject::connect(wait, &QTimer::timeout, &app, [&, wait] {
                for (MqttClient* c : road.clients())
                    if (!c->isConnected()) return;
                wait->stop();
                offer(shareCode);
            });
            wait->start(50);
        });
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        line[n] = 0;
        for (const QString& l : QString::fromUtf8(line).split(u'\n', Qt::SkipEmptyParts)) {
            if (l == QStringLiteral("quit")) app.quit();
            if (l.startsWith(QStringLiteral("replace "))) offer(l.mid(8).trimmed());
        }
    });
    const int rc = app.exec();
    road.stopListening();
    shares.setServer(nullptr);
    engine.store().close();
    return rc;
}
