// The touch-panel road with a second program: the real mahal binary, started
// on a settings file, store and folders of its own, every address it sends
// to on loopback. It is made a panel by a find naming it from this machine,
// starts again on the registration page and announces itself; an installer
// (this test) asks for its identity from one address and registers it from
// another; started once more it reads the registered identity back, and the
// building user's program (this test process, with the panel's item on its
// board) discovers it and answers its finds. The program is watched only
// through what it logs and the datagrams it sends.
//
// Further down, the road on from discovery with the demo's peers: the
// panel takes the building user's token over the broker and shows its
// building filling the screen. With MAHAL_ROAD_SHOTS=DIR (and Xvfb and
// ImageMagick's import, both in scripts/setup) the panel runs in a virtual
// X server of its own and its screen is pictured as
// DIR/panel_building_fullscreen.png:
//   unshare --net bash -c 'ip link set lo up; export MAHAL_ROAD_SHOTS=/tmp/shots
//     QT_QPA_PLATFORM=offscreen; build/tests/ui_tests --gtest_filter=PanelBuildingRoad.*'
#include "app/broker_road.h"
#include "support/world.h"
#include "app/engine.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/settings.h"
#include "core/storage_manager.h"
#include "model/session.h"
#include "model/touch_panel_token.h"
#include "peers/share_topic_watcher.h"
#include "services/auth_login_port.h"
#include "services/main_service.h"
#include "support/log_capture.h"
#include "support/temp_store.h"
#include "ui/items/touch_panel/touch_panel_page.h"
#include "ui/pages/check_phone_page.h"
#include "program_road.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/widgets/otp_field.h"
#include "comm/communication_manager.h"
#include "comm/local_udp.h"
#include "core/cipher.h"
#include "core/json.h"
#include "model/building.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/knx_device.h"
#include "support/test_paths.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/device_serial.h"
#include "services/touch_panel_manager.h"
#include "services/touch_panel_registration.h"
#include "support/loopback.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <signal.h>
#include <sys/prctl.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace mahal;
using namespace mahal::test;

namespace tp_road {

constexpr int kStartMs = 30000;
// The first find leaves one ping period after the start.
constexpr int kPingWaitMs = TouchPanelManager::kPingIntervalMs * 4;

// The panel's serial (hex, so the uid's key part is a 16-byte key) and the
// identity the installer gives it.
const QString kSerial = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
const QString kRegisteredSerial = QStringLiteral("2201a0b1c2d3e4f5a6b7c8d9e0f12201");
const QString kRegisteredUid = QStringLiteral("QZ-TPA01") + kRegisteredSerial;
const QString kRegisteredPk = QStringLiteral("Rd2201PanelKey16");

quint16 freeUdpPort(const QHostAddress& at) {
    QUdpSocket probe;
    if (!probe.bind(at, 0)) return 0;
    return probe.localPort();
}

QByteArray frame(int group, int command, const Json& body) {
    QByteArray bytes;
    bytes.append(char(0));
    bytes.append(char(group));
    bytes.append(char(command));
    bytes.append(QByteArray::fromStdString(dumpCompact(body)));
    return bytes;
}
QByteArray findFrame(const Json& body) { return frame(7, 1, body); }
QByteArray registerFrame(const Json& body) { return frame(6, 4, body); }

// Every datagram that reaches a socket, kept in order.
struct Listener {
    QUdpSocket socket;
    std::vector<QNetworkDatagram> received;

    bool bind(const QHostAddress& at, quint16 port) {
        if (!socket.bind(at, port)) return false;
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            while (socket.hasPendingDatagrams()) received.push_back(socket.receiveDatagram());
        });
        return true;
    }
    // The first datagram from index `from` on that the predicate takes.
    template <typename P>
    std::optional<QByteArray> find(P&& take, std::size_t from = 0) const {
        for (std::size_t i = from; i < received.size(); ++i)
            if (take(received[i].data())) return received[i].data();
        return std::nullopt;
    }
};

// A datagram's JSON when it is a plain find frame.
std::optional<Json> findBody(const QByteArray& d) {
    if (d.size() < 4 || d[0] != 0 || d[1] != 7 || d[2] != 1) return std::nullopt;
    auto j = parseJson(QString::fromUtf8(d.mid(3)));
    if (!j || !j->is_object()) return std::nullopt;
    return *j;
}
// A registration answer: plain JSON without a frame header.
std::optional<Json> answerBody(const QByteArray& d) {
    auto j = parseJson(QString::fromUtf8(d));
    if (!j || !j->is_object() || !j->contains("command")) return std::nullopt;
    return *j;
}

std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

class TouchPanelRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        panelPort = freeUdpPort(QHostAddress::LocalHost);
        ASSERT_NE(panelPort, 0);
        ASSERT_TRUE(installer.bind(QHostAddress::LocalHost, 0));
        installerPort = installer.socket.localPort();
        writePanelSettings();
    }

    void TearDown() override {
        stopPanel();
        manager.reset();
        test::engine().auth().setUser(nullptr);
        test::engine().communication().localUDP().stopListening();
        test::engine().auth().hooks = savedHooks;
    }

    // The panel program's own settings: every address it sends to on
    // loopback; its finds and answers go to the installer's port.
    void writePanelSettings() {
        Json s = Json::object();
        s["udp.localPort"] = panelPort;
        s["udp.boardPort"] = installerPort;
        s["udp.multicastGroup"] = "";
        s["udp.fallbackFirstAddress"] = "127.0.0.2";
        s["udp.accessPointAddress"] = "127.0.0.3";
        s["udp.broadcastAddress"] = "127.0.0.4";
        s["udp.fallbackLastAddress"] = "127.0.0.5";
        s["mqtt.defaultHost"] = "127.0.0.1";
        s["account.mainHost"] = "127.0.0.1:1";
        s["account.crmHost"] = "127.0.0.1:1";
        s["touchpanel.findAddress"] = "127.0.0.1";
        s["touchpanel.serial"] = toStd(kSerial);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/mahal"))));
        QFile f(dir.filePath(QStringLiteral("config/mahal/settings.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(s.dump(2)));
    }

    void startPanel() {
        log.clear();
        program_road::start(panel, dir.path(), QString(), log);
    }

    void stopPanel() { program_road::stop(panel, log); }

    bool logged(const QString& line, int ms = kStartMs) {
        return waitFor([&] { return log.contains(line); }, ms);
    }

    // Sends a datagram every half second until the condition holds: the
    // program's listener may not be up when the first one leaves.
    template <typename P>
    bool sendUntil(QUdpSocket& from, const QByteArray& bytes, P&& done, int ms = kStartMs) {
        QTimer again;
        again.setInterval(500);
        const auto send = [&] { from.writeDatagram(bytes, QHostAddress::LocalHost, panelPort); };
        QObject::connect(&again, &QTimer::timeout, &again, send);
        send();
        again.start();
        return waitFor(std::forward<P>(done), ms);
    }

    std::string context() const { return log.toStdString(); }

    QTemporaryDir dir;
    quint16 panelPort = 0;
    quint16 installerPort = 0;
    Listener installer;
    std::unique_ptr<QProcess> panel;
    QString log;
    std::unique_ptr<TouchPanelManager> manager;
    Auth::Hooks savedHooks = test::engine().auth().hooks;
};

TEST_F(TouchPanelRoad, SecondProgramIsMadeAPanelRegisteredAndDiscovered) {
    SettingsGuard settings;
    settings.set("touchpanel.serial", toStd(kSerial));
    const std::optional<QString> serial = deviceSerial({}, test::engine().settings());
    ASSERT_TRUE(serial.has_value());
    // The uid the program makes of this machine's serial, as any program on
    // it does.
    const QString machineUid = QString::fromLatin1(TouchPanelRegistration::kType) + *serial;

    // ---- a fresh program is no panel: it makes an identity and sends no find
    startPanel();
    ASSERT_TRUE(logged(QStringLiteral("No TouchPanel config found"))) << context();

    // A find naming its uid from this machine makes it a panel.
    ASSERT_TRUE(sendUntil(installer.socket, findFrame(Json{{"uid", toStd(machineUid)}}), [&] {
        return log.contains(QStringLiteral("touch-panel mode stored: a find from this machine named this panel"));
    })) << context();
    EXPECT_FALSE(installer.find([](const QByteArray& d) { return findBody(d).has_value(); }))
        << "a program not yet a panel announced itself";
    stopPanel();

    // ---- started again it is a panel: the registration page and its finds
    startPanel();
    ASSERT_TRUE(waitFor(
        [&] {
            return installer
                .find([&](const QByteArray& d) {
                    const auto j = findBody(d);
                    return j && j->value("uid", std::string()) == toStd(machineUid) && j->value("fromTP", false);
                })
                .has_value();
        },
        kPingWaitMs))
        << context();
    {
        const auto ping = installer.find([](const QByteArray& d) { return findBody(d).has_value(); });
        ASSERT_TRUE(ping);
        EXPECT_EQ(*ping, findFrame(Json{{"uid", toStd(machineUid)}, {"fromTP", true}}));
    }

    // The installer's query from one address...
    std::size_t from = installer.received.size();
    const auto answerTo = [&](int command) {
        return installer.find(
            [command](const QByteArray& d) {
                const auto j = answerBody(d);
                return j && j->value("command", 0) == command;
            },
            from);
    };
    ASSERT_TRUE(sendUntil(installer.socket, registerFrame(Json{{"command", 2}}), [&] { return answerTo(2).has_value(); }))
        << context();
    {
        const Json a = *answerBody(*answerTo(2));
        EXPECT_EQ(keysOf(a), (std::vector<std::string>{"uid", "type", "firmware", "result", "command", "data"}));
        EXPECT_EQ(a.value("uid", std::string()), toStd(machineUid));
        EXPECT_EQ(a.value("type", std::string()), "QZ-TPA01");
        EXPECT_EQ(a.value("result", -1), 0);
        // Its record deciphers under its own uid's key.
        const QString plain = cipher_trim::json(
            Cipher(*serial).decryptBase64(QString::fromStdString(a.value("data", std::string()))));
        const auto record = parseJson(plain);
        ASSERT_TRUE(record && record->is_object()) << plain.toStdString();
        EXPECT_EQ(record->value("uid", std::string()), toStd(machineUid));
        EXPECT_EQ(record->value("pk", std::string()).size(), 16u);
    }

    // ...a registration that cannot be deciphered under the uid it gives
    // changes nothing and is not answered...
    QUdpSocket second;
    ASSERT_TRUE(second.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    from = installer.received.size();
    second.writeDatagram(registerFrame(Json{{"command", 1}, {"uid", toStd(kRegisteredUid)}, {"data", "bm90IGl0"}}),
                         QHostAddress::LocalHost, panelPort);
    ASSERT_TRUE(logged(QStringLiteral("dropped: its data cannot be deciphered"))) << context();

    // ...and the registration from another address, answered to the first.
    Json record = Json::object();
    record["pk"] = toStd(kRegisteredPk);
    record["qrCode"] = toStd(kRegisteredSerial);
    record["uid"] = toStd(kRegisteredUid);
    record["deviceCode"] = 1;
    const auto data = Cipher(kRegisteredSerial).encryptStringWithZeroPadding(dumpCompactQ(record));
    ASSERT_TRUE(data && !data->isEmpty());
    second.writeDatagram(
        registerFrame(Json{{"command", 1}, {"uid", toStd(kRegisteredUid)}, {"data", toStd(*data)}}),
        QHostAddress::LocalHost, panelPort);
    ASSERT_TRUE(waitFor([&] { return answerTo(1).has_value(); }, kStartMs)) << context();
    {
        const Json a = *answerBody(*answerTo(1));
        EXPECT_EQ(a.value("uid", std::string()), toStd(kRegisteredUid));
        const auto back = parseJson(cipher_trim::json(
            Cipher(kRegisteredSerial).decryptBase64(QString::fromStdString(a.value("data", std::string())))));
        ASSERT_TRUE(back && back->is_object());
        EXPECT_EQ(back->value("pk", std::string()), toStd(kRegisteredPk));
    }
    ASSERT_TRUE(logged(QStringLiteral("TouchPanel config saved to StorageManager"))) << context();
    stopPanel();

    // ---- the building user's program: the panel's item on its own board,
    // listening where the panel's finds go and answering at the panel's port.
    installer.socket.close();
    settings.set("udp.localPort", installerPort);
    settings.set("udp.boardPort", panelPort);
    useLoopbackAddresses(settings);
    Json userJson = Json::parse(R"({"id": 12, "mobile": "09123456789", "token": "tok-1", "name": "Admin",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "QZ-TPA01", "communication_mode": "both"}],
      "itemTypes": [{"id": 36, "name": "TouchPanel", "persian_name": "t", "dt": 36, "ot": 36, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "name": "خانه", "isAdmin": true,
        "regions": [{"id": 3, "floor_id": 1, "name": "پذیرایی", "x": 0.1, "y": 0.1}],
        "devices": [{"id": 7, "address": 4353, "version_id": 1}],
        "items": [{"id": 42, "name": "تاچ پنل سالن", "building_id": 5, "device_id": 7, "item_type_id": 36,
                   "region_id": 3, "options": {"regions": [{"id": 3}]}}]}]})");
    userJson["buildings"][0]["devices"][0]["uid"] = toStd(kRegisteredUid);
    userJson["buildings"][0]["devices"][0]["pk"] = toStd(kRegisteredPk);
    std::shared_ptr<User> user(User::fromJson(userJson, mahal::test::engine().families()).release());
    test::engine().auth().setUser(user);
    test::engine().wire();  // the items' roads, as the program wires them
    manager = std::make_unique<TouchPanelManager>(QStringLiteral("127.0.0.1"), test::engine().auth());
    manager->attach(test::engine().communication().localUDP());
    LocalUDP& udp = test::engine().communication().localUDP();
    udp.stopListening();
    udp.initReceiver();
    ASSERT_TRUE(waitFor([&] { return udp.isListening() && udp.localPort() == installerPort; }));
    std::shared_ptr<TouchPanel> item;
    for (const auto& i : user->buildings.at(0)->items)
        if (i && i->id == 42) item = std::dynamic_pointer_cast<TouchPanel>(i);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->online);

    // ---- started once more the panel reads its registered identity, its
    // finds carry the new uid, and the master's answers reach it.
    startPanel();
    ASSERT_TRUE(logged(QStringLiteral("TouchPanel config loaded from StorageManager"))) << context();
    ASSERT_TRUE(waitFor([&] { return item->online; }, kPingWaitMs)) << context();
    EXPECT_EQ(item->ip, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(logged(QStringLiteral("process Master Command"), kPingWaitMs)) << context();
    EXPECT_EQ(panel->state(), QProcess::Running) << context();
}

// The demo's panel, as the demo's peers merge it into the user's house: a
// touch-panel item of the Android kind on its own board, with the access the
// demo gives it.
TEST(TouchPanelDemo, TheDemoHouseHoldsAnAndroidPanelOnItsOwnBoard) {
    QFile f(QDir(demoDataDir()).filePath(QStringLiteral("families/touch_panel.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const auto family = parseJson(QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(family && family->is_object());
    Json user = Json::parse(R"({"id": 7, "mobile": "09121234567", "token": "t", "name": "demo",
      "buildings": [{"id": 101, "user_id": 7, "version": 4, "name": "خانه",
        "regions": [{"id": 401, "floor_id": 1, "name": "a", "x": 0.1, "y": 0.1},
                    {"id": 402, "floor_id": 1, "name": "b", "x": 0.2, "y": 0.1}]}]})");
    for (const auto& [key, list] : family->at("user").items()) user[key] = list;
    for (const auto& [key, list] : family->at("buildings").at("101").items()) user["buildings"][0][key] = list;
    std::shared_ptr<User> u(User::fromJson(user, mahal::test::engine().families()).release());
    ASSERT_TRUE(u && !u->buildings.empty());
    std::vector<Item*> panels = u->buildings.at(0)->itemsOfKind(ItemTypes::TouchPanel);
    ASSERT_EQ(panels.size(), 1u);
    auto* panel = dynamic_cast<TouchPanel*>(panels.front());
    ASSERT_TRUE(panel);
    // An item finds its board through the logged-in user.
    test::engine().auth().setUser(u);
    struct LoggedOut {
        ~LoggedOut() { test::engine().auth().setUser(nullptr); }
    } loggedOut;
    panel->initItem();
    EXPECT_EQ(panel->id, 2201);
    EXPECT_EQ(panel->type, TouchPanelType::Android);
    ASSERT_TRUE(panel->getDevice());
    EXPECT_TRUE(panel->getDevice()->uid.startsWith(QStringLiteral("QZ-TPA01")));
    EXPECT_EQ(panel->getDevice()->generateEncryptionKey().size(), 16);
    EXPECT_EQ(panel->config.scenario, TouchPanelScenarioAccess::ReadOnly);
    EXPECT_EQ(panel->config.regions, (std::vector<std::int64_t>{401, 402}));
}


// ---- the panel's token over the broker and its building ---------------------
//
// The demo's peers (account server, two brokers, boards) and two programs:
// the panel, the real mahal binary on a store of its own, and the building
// user's program, this test process. The panel's store is prepared the way
// a panel gets its user: its registered identity (what the registration
// above writes) and then a login on it through the check-phone page, whose
// synchronisation finds the panel's own board and narrows the user to its
// building. Then the binary starts on that store, is discovered by the
// building user's program, takes the token that program enciphers for it
// over the broker, and shows its building filling the screen.

constexpr int kPeersReadyMs = 60000;
constexpr int kPanelRoadMs = 30000;
// The demo's wall panel (tests/data/demo/families/touch_panel.json).
const QString kDemoPanelSerial = QStringLiteral("2201a0b1c2d3e4f5a6b7c8d9e0f12201");
const QString kDemoPanelUid = QStringLiteral("QZ-TPA01") + kDemoPanelSerial;
const QString kDemoPanelBoardPk = QStringLiteral("Dm2201PanelKey16");
constexpr std::int64_t kDemoPanelBuilding = 101;
constexpr std::int64_t kDemoPanelItem = 2201;

class PanelBuildingRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        startPeers();
        if (HasFatalFailure()) return;
        panelPort = freeUdpPort(QHostAddress::LocalHost);
        masterPort = freeUdpPort(QHostAddress::LocalHost);
        ASSERT_TRUE(panelPort != 0 && masterPort != 0 && panelPort != masterPort);
        settings.reset();
        ASSERT_TRUE(test::parts().settings->loadFile(demoSettingsFile)) << demoSettingsFile.toStdString();
    }

    void TearDown() override {
        app.reset();
        test::engine().auth().setUser(nullptr);
        test::engine().session().setTouchPanel(false);
        test::engine().communication().localUDP().stopListening();
        test::engine().broker().server().stopListening();
        test::engine().mainService().serverSettings.reset();
        test::engine().mainService().serverSettingsText.reset();
        manager.reset();
        stopProgram();
        if (display) {
            display->terminate();
            display->waitForFinished(5000);
        }
        if (peers.state() != QProcess::NotRunning) {
            peers.closeWriteChannel();
            if (!peers.waitForFinished(15000)) peers.kill();
        }
        test::engine().store().close();
        openProcessStore();
        test::engine().auth().hooks = savedHooks;
    }

    void startPeers() {
        program_road::startDemoPeers(peers, dir.filePath(QStringLiteral("demo")), peersOut, peersLog, kPeersReadyMs);
        if (HasFatalFailure()) return;
        const auto login =
            QRegularExpression(QStringLiteral("mobile number (\\d+) and the code (\\d+)")).match(peersOut);
        ASSERT_TRUE(login.hasMatch()) << peersOut.toStdString();
        mobile = login.captured(1);
        code = login.captured(2);
        const auto file = QRegularExpression(QStringLiteral("settings written to (\\S+)")).match(peersOut);
        ASSERT_TRUE(file.hasMatch()) << peersOut.toStdString();
        demoSettingsFile = file.captured(1);
        const auto brokers =
            QRegularExpression(
                QStringLiteral("127\\.0\\.0\\.1:(\\d+) \\(main\\) and 127\\.0\\.0\\.1:(\\d+) \\(backup\\)"))
                .match(peersOut);
        ASSERT_TRUE(brokers.hasMatch()) << peersOut.toStdString();
        brokerPorts = {brokers.captured(1).toInt(), brokers.captured(2).toInt()};
    }

    // The account server's lines since a point of its log.
    QStringList requestsSince(qsizetype from) const {
        QStringList out;
        for (const QString& line : peersLog.mid(from).split(u'\n'))
            if (line.startsWith(QStringLiteral("demo_peers: account server: "))) out << line.mid(28);
        return out;
    }

    // ---- a program in this process, on a store of its own -------------------

    QString storeOf(const char* who) const {
        return dir.filePath(QStringLiteral("%1-data/mahal/mahal/store.sqlite").arg(QLatin1String(who)));
    }

    void openStoreOf(const char* who) {
        test::engine().store().close();
        StoreOptions o;
        o.path = storeOf(who);
        o.useKeychain = false;
        ASSERT_TRUE(test::engine().store().open(o));
        const Auth::Hooks hooks = test::engine().auth().hooks;
        test::engine().auth().resetForTest();
        test::engine().auth().hooks = hooks;
        test::engine().wire();
    }

    void launch() { program_road::launch(app, port); }

    void closeInProcessProgram() {
        app.reset();
        test::engine().auth().setUser(nullptr);
        test::engine().session().setTouchPanel(false);
        test::engine().communication().localUDP().stopListening();
        test::engine().broker().server().stopListening();
        test::engine().mainService().serverSettings.reset();
        test::engine().mainService().serverSettingsText.reset();
        test::engine().store().close();
    }

    bool atRoute(const QString& route, int ms = kPanelRoadMs) {
        return waitFor([&] { return app && app->router().currentRoute() == route; }, ms);
    }

    // The demo's login as a person types it on the check-phone page.
    void logInThroughThePage() {
        ASSERT_TRUE(atRoute(QStringLiteral("/checkPhone"))) << app->router().currentRoute().toStdString();
        auto* page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page->mobileField(); }));
        for (const QChar c : mobile) QTest::keyClick(app->windowHandle(), c.toLatin1());
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->loginState() == LoginStates::authenticate && !page->isLoading(); }));
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page->codeField(); }));
        for (const QChar c : code) QTest::keyClick(app->windowHandle(), c.toLatin1());
    }

    // ---- the panel binary ---------------------------------------------------

    void writePanelSettingsFile() {
        QFile in(demoSettingsFile);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        auto s = parseJson(QString::fromUtf8(in.readAll()));
        ASSERT_TRUE(s && s->is_object());
        (*s)["udp.localPort"] = panelPort;
        (*s)["udp.boardPort"] = masterPort;
        (*s)["touchpanel.findAddress"] = "127.0.0.1";
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("panel-config/mahal"))));
        QFile out(dir.filePath(QStringLiteral("panel-config/mahal/settings.json")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(s->dump(2)));
    }

    // With MAHAL_ROAD_SHOTS set the panel runs in a virtual X server of its
    // own, so that its window can be pictured from outside.
    bool startDisplay() {
        shots = qEnvironmentVariable("MAHAL_ROAD_SHOTS");
        if (shots.isEmpty()) return false;
        for (int n = 90; n < 110; ++n)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                displayName = QStringLiteral(":%1").arg(n);
                break;
            }
        if (displayName.isEmpty()) return false;
        display = std::make_unique<QProcess>();
        display->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        display->start(QStringLiteral("Xvfb"), {displayName, QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!display->waitForStarted(5000)) return false;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + displayName.mid(1);
        return waitFor([&] { return QFile::exists(socket); });
    }

    void startProgram() {
        if (startDisplay())
            program_road::start(program, dir.path(), QStringLiteral("panel-"), panelLog, QStringLiteral("xcb"),
                                displayName);
        else
            program_road::start(program, dir.path(), QStringLiteral("panel-"), panelLog);
    }

    void stopProgram() { program_road::stop(program, panelLog); }

    bool panelLogged(const QString& line, qsizetype from = 0, int ms = kPanelRoadMs) {
        return waitFor([&] { return panelLog.indexOf(line, from) >= 0; }, ms);
    }

    void picture(const QString& name) {
        if (shots.isEmpty() || displayName.isEmpty()) return;
        QProcess shot;
        shot.start(QStringLiteral("import"), {QStringLiteral("-display"), displayName, QStringLiteral("-window"),
                                              QStringLiteral("root"), QDir(shots).filePath(name)});
        EXPECT_TRUE(shot.waitForFinished(15000) && shot.exitCode() == 0) << shot.readAllStandardError().toStdString();
    }

    std::string context() const {
        return (QStringLiteral("---- panel:\n") + panelLog + QStringLiteral("\n---- account server:\n") +
                requestsSince(0).join(u'\n'))
            .toStdString();
    }

    SettingsGuard settings;  // first, so that it goes last
    QTemporaryDir dir;
    QProcess peers;
    QString peersOut, peersLog, mobile, code, demoSettingsFile;
    std::vector<int> brokerPorts;
    quint16 panelPort = 0, masterPort = 0;
    AuthLoginPort port{test::engine().auth()};
    std::unique_ptr<MyApp> app;
    std::unique_ptr<TouchPanelManager> manager;
    std::unique_ptr<QProcess> program;
    std::unique_ptr<QProcess> display;
    QString panelLog, shots, displayName;
    Auth::Hooks savedHooks = test::engine().auth().hooks;
};

TEST_F(PanelBuildingRoad, ThePanelTakesItsTokenOverTheBrokerAndShowsItsBuildingFullScreen) {
    // What this process logs, as the panel's login and as the master.
    LogCapture ownLog;
    // ---- the panel's store: its registered identity, then a login on it
    settings.set("udp.localPort", panelPort);
    settings.set("udp.boardPort", masterPort);
    settings.set("touchpanel.findAddress", "127.0.0.1");
    openStoreOf("panel");
    if (HasFatalFailure()) return;
    {
        // What the installer's registration stores, with a key of its own:
        // the account server's pk for the board replaces it below.
        TouchPanelRegistration& id = test::engine().auth().tpRegistration();
        id.uid = kDemoPanelUid;
        id.qrCode = kDemoPanelSerial;
        id.pk = QStringLiteral("Rg2201Installer1");
        id.deviceCode = 1;
        ASSERT_TRUE(id.saveConfigFile(test::engine().store()));
    }
    launch();
    if (HasFatalFailure()) return;
    const qsizetype panelLogin = peersLog.size();
    logInThroughThePage();
    if (HasFatalFailure()) return;
    // The login's synchronisation finds the panel's own board: touch-panel
    // mode, the board's pk as its request key, and a second synchronisation,
    // as a device request, narrowed to the panel's building.
    ASSERT_TRUE(waitFor(
        [&] {
            const User* u = test::engine().auth().user();
            return test::engine().auth().isTouchPanel() && u && u->buildings.size() == 1 &&
                   app->router().currentRoute() == QStringLiteral("/building");
        },
        kPanelRoadMs))
        << app->router().currentRoute().toStdString() << "\n"
        << context();
    EXPECT_EQ(test::engine().auth().user()->buildings.front()->id, kDemoPanelBuilding);
    EXPECT_EQ(test::engine().auth().tpRegistration().pk, kDemoPanelBoardPk);
    EXPECT_EQ(StorageManager(test::engine().store()).readString(store_keys::kIsTP), QStringLiteral("true"));
    ASSERT_TRUE(waitFor([&] { return !test::engine().auth().isSyncing(); }));
    // The broker settings come a second after the login, as a device
    // request too, and are stored for the panel's next start.
    ASSERT_TRUE(waitFor([] { return test::engine().mainService().serverSettings.has_value(); })) << context();
    ASSERT_TRUE(StorageManager(test::engine().store()).containsKey(store_keys::kServerConfigs));
    // Once in touch-panel mode every request to the main server went as a
    // device request, without the user's token. The narrowed
    // synchronisation may start after the first one has ended, so the
    // two device requests are waited for, not assumed.
    ASSERT_TRUE(waitFor([&] {
        return requestsSince(panelLogin).count(QStringLiteral("POST /api/deviceRequests 200")) >= 2;
    })) << context();
    {
        const QStringList asked = requestsSince(panelLogin);
        const auto sync = asked.indexOf(QStringLiteral("POST /api/synchronization 200, with the user's token"));
        ASSERT_GE(sync, 0) << context();
        for (qsizetype i = sync + 1; i < asked.size(); ++i)
            if (!asked[i].startsWith(QStringLiteral("POST /api/initData")) &&  // the support server
                !asked[i].startsWith(QStringLiteral("GET /api/deviceRequests/"))) {  // floor plans, as device requests
                EXPECT_EQ(asked[i], QStringLiteral("POST /api/deviceRequests 200")) << context();
            }
        EXPECT_GE(asked.count(QStringLiteral("POST /api/deviceRequests 200")), 2) << context();
    }
    closeInProcessProgram();

    // ---- the panel: the binary on that store
    writePanelSettingsFile();
    if (HasFatalFailure()) return;
    startProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(panelLogged(QStringLiteral("TouchPanel config loaded from StorageManager"))) << context();
    ASSERT_TRUE(panelLogged(QStringLiteral("route /building"))) << context();
    ASSERT_TRUE(panelLogged(QStringLiteral("touch-panel mode: the window fills the screen"))) << context();
    // It joins the broker with its user (its topics among them).
    ASSERT_TRUE(panelLogged(QStringLiteral(": connected to 127.0.0.1"))) << context();

    // ---- the building user's program: the same account on its own store,
    // listening where the panel's finds go.
    settings.set("udp.localPort", masterPort);
    settings.set("udp.boardPort", panelPort);
    openStoreOf("master");
    if (HasFatalFailure()) return;
    manager = std::make_unique<TouchPanelManager>(QStringLiteral("127.0.0.1"), test::engine().auth());
    manager->attach(test::engine().communication().localUDP());
    launch();
    if (HasFatalFailure()) return;
    logInThroughThePage();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(atRoute(QStringLiteral("/dashboard"))) << context();
    ASSERT_FALSE(test::engine().auth().isTouchPanel()) << "the building user's program is no panel";
    const User* user = test::engine().auth().user();
    ASSERT_NE(user, nullptr);
    const QString token = user->token;
    ASSERT_FALSE(token.isEmpty());
    Building* building = user->findBuilding(kDemoPanelBuilding);
    ASSERT_NE(building, nullptr);
    std::shared_ptr<TouchPanel> item;
    for (const auto& i : building->items)
        if (i && i->id == kDemoPanelItem) item = std::dynamic_pointer_cast<TouchPanel>(i);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->opensPage()) << "the demo user administers the panel's building";

    // The panel is discovered: its find reaches the item, which answers it.
    ASSERT_TRUE(waitFor([&] { return item->online; }, kPingWaitMs)) << context();
    EXPECT_EQ(item->ip, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(panelLogged(QStringLiteral("process Master Command"), 0, kPingWaitMs)) << context();
    // Both programs on the broker before the token goes.
    ASSERT_TRUE(waitFor([] { return test::engine().broker().server().anyConnected(); }, kPanelRoadMs)) << context();

    // What travels on the panel's login topic, on both brokers.
    std::vector<std::unique_ptr<test::ShareTopicWatcher>> watchers;
    for (int brokerPort : brokerPorts) {
        watchers.push_back(std::make_unique<test::ShareTopicWatcher>(
            QStringLiteral("127.0.0.1"), brokerPort, Setting<QString>{"mqtt.caFile", QString()}.get(test::engine().settings()),
            kDemoPanelUid + QStringLiteral("/TouchPanel")));
        QString why;
        ASSERT_TRUE(watchers.back()->start(&why)) << why.toStdString();
    }

    // ---- the token: sent when the panel's page opens on the building
    // user's program, enciphered under the panel board's key. (A message
    // of quality 0 that leaves before the panel's subscription holds is
    // lost: it is sent again until the panel takes it.)
    const qsizetype beforeToken = panelLog.size();
    openTouchPanelPage(app->context(), app.get(), item);
    ASSERT_EQ(app->router().currentRoute(), TouchPanelPage::kName);
    {
        QTimer again;
        again.setInterval(2000);
        QObject::connect(&again, &QTimer::timeout, &again, [&] { item->sendToken(); });
        again.start();
        ASSERT_TRUE(panelLogged(QStringLiteral("touch-panel login taken from the master"), beforeToken)) << context();
    }
    const qsizetype taken = panelLog.indexOf(QStringLiteral("touch-panel login taken from the master"), beforeToken);
    // ...and the panel opens its building again, still filling the screen.
    ASSERT_TRUE(panelLogged(QStringLiteral("route /building"), taken)) << context();
    EXPECT_EQ(program->state(), QProcess::Running) << context();
    // It went full screen once and stayed so over the pages since.
    EXPECT_EQ(panelLog.count(QStringLiteral("touch-panel mode: the window fills the screen")), 1) << context();
    if (!shots.isEmpty()) {
        QTest::qWait(1500);  // a picture of what a person sees, once painted (no check)
        picture(QStringLiteral("panel_building_fullscreen.png"));
    }

    // On the broker it travelled enciphered under the panel board's key.
    std::vector<QByteArray> travelled;
    ASSERT_TRUE(waitFor([&] {
        travelled.clear();
        for (const auto& w : watchers)
            for (const auto& h : w->heard()) travelled.push_back(h.payload);
        return !travelled.empty();
    })) << "nothing was heard on the panel's login topic";
    for (const QByteArray& payload : travelled) {
        EXPECT_FALSE(payload.contains(token.toUtf8())) << payload.toStdString();
        EXPECT_FALSE(payload.contains("token")) << payload.toStdString();
        EXPECT_EQ(decipherPanelToken(payload, kDemoPanelBoardPk), std::optional<QString>(token));
    }

    // The token was never printed by either program, in either of its
    // forms (as the server hands it out and as it is sent).
    const QString bearer = test::engine().auth().bearerToken(Servers::corvello);
    ASSERT_FALSE(bearer.isEmpty());
    ASSERT_TRUE(ownLog.contains(QStringLiteral(": connected to 127.0.0.1"))) << "info lines are captured";
    for (const QString& t : {token, bearer}) {
        EXPECT_FALSE(panelLog.contains(t)) << context();
        EXPECT_FALSE(ownLog.joined().contains(t));
    }
    EXPECT_FALSE(panelLog.contains(QStringLiteral("touch-panel login message dropped")))
        << "the master's message is the panel's login";
}

}  // namespace tp_road
