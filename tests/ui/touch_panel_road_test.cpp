// The touch-panel road with a second program: the real mahal binary, started
// on a settings file, store and folders of its own, every address it sends
// to on loopback. It is made a panel by a find naming it from this machine,
// starts again on the registration page and announces itself; an installer
// (this test) asks for its identity from one address and registers it from
// another; started once more it reads the registered identity back, and the
// building user's program (this test process, with the panel's item on its
// board) discovers it and answers its finds. The program is watched only
// through what it logs and the datagrams it sends.
#include "app/engine.h"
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

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <signal.h>
#include <sys/prctl.h>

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
        if (manager) {
            if (TouchPanelManager::instance() == manager.get()) TouchPanelManager::setInstance(nullptr);
            manager.reset();
        }
        Auth::instance().setUser(nullptr);
        Engine::current().communication().localUDP().stopListening();
        Auth::instance().hooks = savedHooks;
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
        panel = std::make_unique<QProcess>();
        panel->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        panel->setProgram(test::binaryPath(QStringLiteral("src/mahal")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mahal.*.info=true"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        panel->setProcessEnvironment(env);
        panel->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(panel.get(), &QProcess::readyRead, panel.get(),
                         [this] { log += QString::fromUtf8(panel->readAll()); });
        panel->start();
        ASSERT_TRUE(panel->waitForStarted(5000)) << panel->errorString().toStdString();
    }

    void stopPanel() {
        if (!panel) return;
        if (panel->state() != QProcess::NotRunning) {
            panel->terminate();
            if (!panel->waitForFinished(10000)) {
                panel->kill();
                panel->waitForFinished(5000);
            }
        }
        log += QString::fromUtf8(panel->readAll());
        panel.reset();
    }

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
    Auth::Hooks savedHooks = Auth::instance().hooks;
};

TEST_F(TouchPanelRoad, SecondProgramIsMadeAPanelRegisteredAndDiscovered) {
    SettingsGuard settings;
    settings.set("touchpanel.serial", toStd(kSerial));
    const std::optional<QString> serial = deviceSerial();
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
    std::shared_ptr<User> user(User::fromJson(userJson).release());
    Auth::instance().setUser(user);
    Engine::current().wire();  // the items' roads, as the program wires them
    manager = std::make_unique<TouchPanelManager>(QStringLiteral("127.0.0.1"));
    TouchPanelManager::setInstance(manager.get());
    manager->attach(Engine::current().communication().localUDP());
    LocalUDP& udp = Engine::current().communication().localUDP();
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
    std::shared_ptr<User> u(User::fromJson(user).release());
    ASSERT_TRUE(u && !u->buildings.empty());
    std::vector<Item*> panels = u->buildings.at(0)->itemsOfKind(ItemTypes::TouchPanel);
    ASSERT_EQ(panels.size(), 1u);
    auto* panel = dynamic_cast<TouchPanel*>(panels.front());
    ASSERT_TRUE(panel);
    // An item finds its board through the logged-in user.
    Auth::instance().setUser(u);
    struct LoggedOut {
        ~LoggedOut() { Auth::instance().setUser(nullptr); }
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

}  // namespace tp_road
