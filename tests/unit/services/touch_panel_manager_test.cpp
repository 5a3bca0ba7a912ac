// The touch-panel manager on the local road: the panel's find ping on the
// wire, the finds that make this program a panel (from this machine only),
// the finds of a master's panels reaching their items, and registration
// datagrams going to the page that is shown, or nowhere.
#include "unit/comm/udp_fixture.h"

#include "core/json.h"
#include "core/storage_manager.h"
#include "model/items/touch_panel/touch_panel.h"
#include "services/touch_panel_manager.h"
#include "core/drop_log.h"
#include "support/log_capture.h"
#include "support/model_support.h"
#include "support/temp_store.h"
#include "support/wait.h"
#include "support/world.h"

#include <QElapsedTimer>
#include <QNetworkInterface>

using namespace mahal;
using namespace mahal::test;

namespace {

constexpr const char* kOwnUid = "QZ-TPA01own000000000000000000000000";

std::shared_ptr<User> master() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789", "token": "tok-1",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "QZ-TPA01", "communication_mode": "both"}],
      "itemTypes": [{"id": 36, "name": "TouchPanel", "persian_name": "t", "dt": 1, "ot": 36, "log": 0}],
      "buildings": [
        {"id": 5, "user_id": 12, "version": 4,
         "devices": [{"id": 7, "uid": "QZ-TPA01panel", "address": 4353, "version_id": 1}],
         "items": [{"id": 42, "name": "Hall", "building_id": 5, "device_id": 7, "item_type_id": 36}]},
        {"id": 6, "user_id": 12, "version": 9,
         "devices": [{"id": 17, "uid": "QZ-TPA01panel", "address": 4353, "version_id": 1}],
         "items": [{"id": 52, "name": "Villa", "building_id": 6, "device_id": 17, "item_type_id": 36},
                   {"id": 53, "name": "Villa 2", "building_id": 6, "device_id": 17, "item_type_id": 36}]}]})");
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

class TouchPanelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.reset();
        useLoopbackAddresses(settings);
        boardPort = freeUdpPort(QHostAddress("127.0.0.7"));
        settings.set("udp.localPort", freeUdpPort());
        settings.set("udp.boardPort", boardPort);
        test::engine().auth().resetForTest();
        test::engine().auth().tpRegistration().uid = QString::fromLatin1(kOwnUid);
        communication = std::make_unique<CommunicationManager>(
            test::engine().settings(), test::engine().session(), test::engine().replyRoutes(),
            &test::engine().services().authenticationManagement);
        communication->initReceiver();
        ASSERT_TRUE(communication->localUDP().isListening());
        manager.attach(communication->localUDP());
        previousRoads = touchPanelRoads(mahal::test::engine().session());
        touchPanelRoads(mahal::test::engine().session()).sendToAddress = [this](const Command& c, const QString& to) {
            answers.push_back({to.toStdString(), c.toJson()});
        };
    }
    void TearDown() override {
        touchPanelRoads(mahal::test::engine().session()) = previousRoads;
        communication.reset();
        test::engine().auth().resetForTest();
    }

    // A find as the receiver hands it over, from an address.
    void find(const Json& body, const char* from) { manager.handleTPFind(body, QHostAddress(QString::fromLatin1(from))); }
    std::optional<QString> storedIsTP() const {
        KeyValueStore& s = test::engine().store();
        if (!s.containsKey(store_keys::kIsTP)) return std::nullopt;
        return s.readString(store_keys::kIsTP);
    }

    SettingsGuard settings;
    TempStore store;
    quint16 boardPort = 0;
    std::unique_ptr<CommunicationManager> communication;
    TouchPanelManager manager{QStringLiteral("127.0.0.7"), test::engine().auth()};
    TouchPanelRoads previousRoads;
    std::vector<std::pair<std::string, Json>> answers;
};


TEST_F(TouchPanelManagerTest, ThePingLeavesEveryFiveSecondsWithItsExactBytes) {
    Listener at(QHostAddress("127.0.0.7"), boardPort);
    EXPECT_FALSE(manager.pingRunning());
    // The login state's start in touch-panel mode starts it through its hook.
    ASSERT_TRUE(test::engine().auth().hooks.touchPanelPingStart);
    test::engine().auth().hooks.touchPanelPingStart();
    EXPECT_TRUE(manager.pingRunning());
    EXPECT_EQ(manager.pingTimer().interval(), 5000);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] {
        at.pump();
        return !at.received.empty();
    }));
    EXPECT_GE(clock.elapsed(), 4500) << "the first find leaves one period after the start";
    EXPECT_EQ(at.received[0].data(),
              QByteArray::fromHex("000701") + QByteArray(R"({"uid":")") + kOwnUid + QByteArray(R"(","fromTP":true})"));
    // A second start replaces the timer rather than adding one.
    manager.touchPanelPingStart();
    EXPECT_TRUE(manager.pingRunning());
}

TEST_F(TouchPanelManagerTest, ThePingsOwnBroadcastComingBackMakesThisAPanel) {
    // The panel listens on the port it sends its finds to: it hears itself.
    settings.set("udp.boardPort", int(communication->localUDP().localPort()));
    TouchPanelManager panel{QStringLiteral("127.0.0.1"), test::engine().auth()};
    panel.attach(communication->localUDP());
    EXPECT_FALSE(storedIsTP());
    panel.sendPing();
    ASSERT_TRUE(waitFor([&] { return storedIsTP().has_value(); }));
    EXPECT_EQ(storedIsTP(), QStringLiteral("true"));
    EXPECT_TRUE(test::engine().auth().isTouchPanel());
}

// Anyone on the network can put this program's uid in a find; only one
// sent from this machine's own addresses says it is a panel.
TEST_F(TouchPanelManagerTest, OnlyAFindFromThisMachineMakesThisAPanel) {
    LogCapture log;
    find(Json{{"uid", kOwnUid}, {"fromTP", true}}, "192.0.2.44");
    find(Json{{"uid", kOwnUid}}, "::ffff:198.51.100.7");
    EXPECT_FALSE(test::engine().auth().isTouchPanel());
    EXPECT_FALSE(storedIsTP());
    EXPECT_TRUE(log.contains(QStringLiteral("not from this machine")));
    // Other uids and no uid change nothing from anywhere.
    find(Json{{"uid", "QZ-TPA01other"}}, "127.0.0.1");
    find(Json{{"fromTP", true}}, "127.0.0.1");
    EXPECT_FALSE(storedIsTP());
    find(Json{{"uid", kOwnUid}}, "::1");
    EXPECT_TRUE(test::engine().auth().isTouchPanel());
    // A master's answer changes nothing on the panel, whatever it asks.
    find(Json{{"uid", kOwnUid}, {"fromMaster", true}, {"forceSync", true}, {"version", 99}}, "127.0.0.1");
    EXPECT_TRUE(answers.empty());
}

TEST(TouchPanelMachineAddress, LoopbackAndOwnAddressesOnly) {
    struct Case {
        const char* address;
        bool own;
    } cases[] = {{"127.0.0.1", true}, {"127.0.0.9", true},   {"::1", true},         {"::ffff:127.0.0.1", true},
                 {"192.0.2.1", false}, {"203.0.113.9", false}, {"255.255.255.255", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TouchPanelManager::isThisMachine(QHostAddress(QString::fromLatin1(c.address))), c.own) << c.address;
    for (const QHostAddress& own : QNetworkInterface::allAddresses())
        EXPECT_TRUE(TouchPanelManager::isThisMachine(own)) << own.toString().toStdString();
}

TEST_F(TouchPanelManagerTest, APanelsFindReachesTheFirstItemOfItsBoardInEachBuilding) {
    test::LoggedIn login{master()};
    test::engine().auth().setUser(test::engine().session().sharedUser());
    // Without a user nothing happens; with one, each building's first item.
    find(Json{{"uid", "QZ-TPA01panel"}, {"fromTP", true}}, "127.0.0.8");
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& [to, body] : answers) {
        EXPECT_EQ(to, "127.0.0.8");
        EXPECT_EQ(body["fromMaster"], true);
    }
    EXPECT_EQ(answers[0].second["version"], 4);
    EXPECT_EQ(answers[1].second["version"], 9);
    const User& u = login.user();
    EXPECT_TRUE(std::dynamic_pointer_cast<TouchPanel>(u.buildings[1]->items[0])->online);
    EXPECT_FALSE(std::dynamic_pointer_cast<TouchPanel>(u.buildings[1]->items[1])->online);
    // A find of a board nobody has changes nothing.
    find(Json{{"uid", "QZ-TPA01nobody"}, {"fromTP", true}}, "127.0.0.8");
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(TouchPanelManagerTest, RegistrationDatagramsGoToTheShownPageOnly) {
    std::vector<std::string> got;
    LogCapture log;
    drop_log::resetWindow();
    for (int i = 0; i < 20000; ++i) manager.handleRegistrationCommand(Json{{"command", 2}}, QHostAddress("127.0.0.9"));
    EXPECT_TRUE(log.contains(QStringLiteral("no registration page")));
    // Per datagram, so through the rate-capped drop log.
    EXPECT_LT(log.lines().filter(QStringLiteral("registration")).size(), 100) << log.lines().size();
    {
        QObject page;
        manager.setRegistrationHandler(&page, [&](const Json& m, const QHostAddress& from) {
            got.push_back(m.dump() + " " + from.toString().toStdString());
        });
        manager.handleRegistrationCommand(Json{{"command", 2}}, QHostAddress("127.0.0.9"));
    }
    // The page has gone: its handler with it.
    manager.handleRegistrationCommand(Json{{"command", 2}}, QHostAddress("127.0.0.9"));
    EXPECT_EQ(got, (std::vector<std::string>{R"({"command":2} 127.0.0.9)"}));
    EXPECT_FALSE(manager.hasRegistrationHandler());
}

}  // namespace
