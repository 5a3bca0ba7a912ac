// The broker road end to end: a real mosquitto, the two application clients
// and a board peer on the broker that deciphers the frames with its own code.
#include "comm/mqtt/mqtt_client.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_server.h"
#include "peers/broker_board_peer.h"
#include "support/log_capture.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace mahal;
using namespace mahal::test;

namespace {

constexpr int kWait = 15000;
const QString kKey1 = QStringLiteral("0123456789abcdef");                 // a 16-character pk
const QString kKey2 = QStringLiteral("00112233445566778899aabbccddeeff");  // 32 hex digits

Json settingsFor(const MosquittoBroker& broker, bool backup = true)
{
    Json s = Json::object();
    auto server = [&] {
        Json m = Json::object();
        m["url"] = toStd(broker.host());
        m["port"] = broker.port();
        m["username"] = "";
        m["password"] = "";
        return m;
    };
    s["version"] = 3;
    s["mqtt"] = server();
    s["wss"] = Json{{"url", "127.0.0.1"}, {"port", 1}};
    if (backup) {
        s["mqtt_backup"] = server();
        s["wss_backup"] = Json{{"url", "127.0.0.1"}, {"port", 1}};
    }
    return s;
}


class MqttRoad : public ::testing::Test {
protected:
    SettingsGuard settings;  // first, so that it goes last
    Command::UserIdSource previousUserIdSource;
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        useLoopbackAddresses(settings);
        settings.set("mqtt.caFile", toStd(broker.caFile()));
        settings.set("mqtt.reconnectMinMs", 50);
        settings.set("mqtt.reconnectMaxMs", 400);
        previousUserIdSource = Command::setUserIdSource([this] { return directory.id; });
        directory.buildings = std::vector<std::int64_t>{12};
        directory.versions = {{12, 5}};
        server.setDirectory(&directory);
        board1 = &directory.addBoard(&server, QStringLiteral("B0001"), kKey1);
        board2 = &directory.addBoard(&server, QStringLiteral("B0002"), kKey2);
        board2->mainBoard = false;
        board2->ipVersion = true;
    }
    void TearDown() override
    {
        server.stopListening();
        Command::setUserIdSource(previousUserIdSource);
    }

    std::unique_ptr<BrokerBoardPeer> startPeer(const QString& uid, const QString& key)
    {
        BrokerBoardPeer::Options o;
        o.port = broker.port();
        o.caFile = broker.caFile();
        o.uid = uid;
        o.keyText = key;
        auto peer = std::make_unique<BrokerBoardPeer>(o);
        QString error;
        EXPECT_TRUE(peer->start(&error)) << error.toStdString();
        return peer;
    }

    void connectAll()
    {
        server.initialize(settingsFor(broker));
        ASSERT_EQ(server.clients().size(), 2u);
        ASSERT_TRUE(waitFor([&] { return server.clients()[0]->isConnected() && server.clients()[1]->isConnected(); }, kWait));
    }

    MosquittoBroker broker;
    MQTTServer server{settings.settings()};
    TestDirectory directory;
    TestBoard* board1 = nullptr;
    TestBoard* board2 = nullptr;
};

TEST_F(MqttRoad, BothClientsConnectSubscribeAndEveryBoardBecomesInternet)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    auto peer2 = startPeer(QStringLiteral("B0002"), kKey2);
    connectAll();
    EXPECT_EQ(server.clients()[0]->name(), QStringLiteral("Corvello"));
    EXPECT_EQ(server.clients()[1]->name(), QStringLiteral("Mirabond"));

    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet && board2->mode() == TestMode::Internet; }, kWait));
    EXPECT_GE(peer1->framesOf(5, 3), 1);
    EXPECT_GE(peer2->framesOf(5, 3), 1);
    EXPECT_EQ(peer1->undecodable(), 0);
    EXPECT_EQ(board1->tick, 987654321);
    EXPECT_TRUE(board1->broker == QStringLiteral("Corvello") || board1->broker == QStringLiteral("Mirabond"));

    // The login as the board read it: header, then the command's JSON.
    const auto frames = peer1->frames();
    ASSERT_FALSE(frames.empty());
    const BrokerBoardPeer::Frame& login = frames.front();
    EXPECT_EQ(login.topic, "B0001/Building");
    EXPECT_EQ(QByteArray::fromStdString(login.header.dump()),
              QByteArrayLiteral("{\"id\":41,\"tick\":0,\"uv\":4,\"dv\":9}"));
    EXPECT_EQ(login.boardFrame.left(3), QByteArray("\x00\x05\x03", 3));
    EXPECT_EQ(login.body().dump(),
              "{\"id\":41,\"dv\":9,\"uv\":4,\"sv\":0,\"ota\":false,\"conType\":2,\"boardId\":\"\","
              "\"deviceName\":\"\",\"r\":-1,\"tick\":0,\"user\":41}");
    EXPECT_TRUE(login.pkcs7BlockOk);

    // Every topic of the list reaches the application on both clients.
    std::vector<QString> tickets;
    server.onTicketMessage = [&](const QString& topic, const QString&) { tickets.push_back(topic); };
    for (const QString& topic : {QStringLiteral("server/user/41"), QStringLiteral("server/building/12")})
        peer1->sendRaw(topic, QByteArrayLiteral("{\"command\":18,\"value\":\"null\"}"));
    ASSERT_TRUE(waitFor([&] { return (tickets.size()) == (size_t(4)); }, kWait)) << (tickets.size());
}

TEST_F(MqttRoad, LaterFramesGoThroughTheClientThatDeliveredTheReply)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    connectAll();
    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !board1->broker.isEmpty(); }, kWait));
    MqttClient* chosen = server.client(board1->broker);
    ASSERT_NE(chosen, nullptr);
    MqttClient* other = chosen == server.clients()[0] ? server.clients()[1] : server.clients()[0];

    peer1->clear();
    const int chosenBefore = chosen->publishCount();
    const int otherBefore = other->publishCount();
    // The first login went out through both clients before the board named its
    // broker, so a late copy of it may still arrive: count only this login (dv 1).
    const auto marked = [&] {
        int n = 0;
        for (const auto& frame : peer1->frames())
            if (frame.boardFrame.left(3) == QByteArray("\x00\x05\x03", 3) && frame.body().value("dv", 0) == 1)
                ++n;
        return n;
    };
    server.send(TestMqttLogin(1, 41, 1), *board1);
    ASSERT_TRUE(waitFor([&] { return marked() == 1; }, kWait)) << marked();
    EXPECT_EQ(chosen->publishCount(), chosenBefore + 1);
    EXPECT_EQ(other->publishCount(), otherBefore);

    // A broker name naming no client: every connected client.
    board1->broker = QStringLiteral("Elsewhere");
    server.send(TestMqttLogin(1, 41, 1), *board1);
    EXPECT_EQ(chosen->publishCount(), chosenBefore + 2);
    EXPECT_EQ(other->publishCount(), otherBefore + 1);
}

TEST_F(MqttRoad, FramesOfALocallyConnectedBoardAreIgnored)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    connectAll();
    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet; }, kWait));
    board1->local = true;
    const Json report = {{"id", 7}, {"st", 1}, {"r", 0}};
    peer1->sendFrame(2, 1, report);  // an item report
    // A marker frame for the other board shows the first one has been through.
    board2->server = false;
    auto peer2 = startPeer(QStringLiteral("B0002"), kKey2);
    peer2->sendFrame(2, 1, report);
    ASSERT_TRUE(waitFor([&] { return !board2->parsed.empty(); }, kWait));
    EXPECT_TRUE(board1->parsed.empty());

    board1->local = false;
    peer1->sendFrame(2, 1, report);
    ASSERT_TRUE(waitFor([&] { return !board1->parsed.empty(); }, kWait));
    EXPECT_EQ(board1->parsed.front().second, QStringLiteral("{\"id\":7,\"st\":1,\"r\":0}"));
}

struct SizeCase {
    int frameBytes;  // with the 32-byte header of this fixture
    int payloadBytes;
    int zeroPadding;
};

TEST_F(MqttRoad, FrameBytesAsTheBoardDeciphersThemFromOffsetTwo)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    board1->mainBoard = false;  // no logins in the way
    board1->ipVersion = false;
    server.initialize(settingsFor(broker, false));
    ASSERT_TRUE(waitFor([&] { return server.anyConnected(); }, kWait));

    // Header {"id":41,"tick":0,"uv":4,"dv":9} is 32 bytes.
    const SizeCase cases[] = {{0, 66, 16}, {1, 66, 15}, {15, 66, 1}, {16, 82, 16}, {17, 82, 15}};
    for (const SizeCase& c : cases) {
        peer1->clear();
        QByteArray frame(c.frameBytes, 'x');
        if (c.frameBytes >= 3)
            frame[0] = 0, frame[1] = 2, frame[2] = 1;
        server.sendDirectly(frame, *board1);
        ASSERT_TRUE(waitFor([&] { return (peer1->frames().size()) == (size_t(1)); }, kWait)) << (peer1->frames().size());
        const BrokerBoardPeer::Frame f = peer1->frames().front();
        SCOPED_TRACE(c.frameBytes);
        EXPECT_EQ(f.raw.size(), c.payloadBytes);
        EXPECT_EQ(quint8(f.raw[0]), 32);
        EXPECT_EQ(quint8(f.raw[1]), 0);
        EXPECT_EQ(f.headerLength, 32);
        EXPECT_TRUE(f.pkcs7BlockOk);
        EXPECT_EQ(f.zeroPadding + (c.frameBytes == 0 ? 0 : 0), c.zeroPadding);
        EXPECT_EQ(f.boardFrame, frame);
    }

    // A board without a building sends "uv" and "dv" 0.
    peer1->clear();
    board1->building = false;
    board1->tick = 1234567;
    server.sendDirectly(QByteArray("\x00\x02\x01{}", 5), *board1);
    ASSERT_TRUE(waitFor([&] { return (peer1->frames().size()) == (size_t(1)); }, kWait)) << (peer1->frames().size());
    EXPECT_EQ(peer1->frames().front().header.dump(), "{\"id\":41,\"tick\":1234567,\"uv\":0,\"dv\":0}");
}

TEST_F(MqttRoad, BrokerRestartReconnectsResubscribesAndLogsInAgain)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    connectAll();
    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet; }, kWait));
    const int repliesBefore = board1->loginReplies;

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return !server.anyConnected(); }, kWait));
    board1->server = false;  // what the board's liveness tick decides meanwhile
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    // The peer's library reconnects on its own thread. Our clients run on this
    // thread's event loop, so they cannot reconnect (and log in) before the
    // board listens again while this waits without running it.
    ASSERT_TRUE(peer1->waitSubscribed(2, kWait));
    ASSERT_TRUE(waitFor([&] { return server.clients()[0]->isConnected() && server.clients()[1]->isConnected(); }, kWait));
    EXPECT_EQ(server.clients()[0]->connectionCount(), 2);
    EXPECT_EQ(server.clients()[1]->connectionCount(), 2);
    // The board answers the login sent on reconnection.
    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet && board1->loginReplies > repliesBefore; }, kWait));

    // Subscribed again, with exactly one handler per client: one message on
    // a server topic is handled once per client, no more. Once each client
    // has delivered the last message, every handler of the earlier ones has
    // run (they run inside the delivery), so the counts are final.
    std::vector<QString> values;
    server.onTicketMessage = [&](const QString&, const QString& json) { values.push_back(json); };
    QSignalSpy delivered0(server.clients()[0], &MqttClient::messageReceived);
    QSignalSpy delivered1(server.clients()[1], &MqttClient::messageReceived);
    auto deliveredLast = [](const QSignalSpy& spy) {
        for (const auto& args : spy)
            if (args.at(1).toByteArray().contains("\\\"n\\\":3")) return true;
        return false;
    };
    for (int n = 1; n <= 3; ++n)
        peer1->sendRaw(QStringLiteral("server/user/41"),
                       QStringLiteral("{\"command\":18,\"value\":\"{\\\"n\\\":%1}\"}").arg(n).toUtf8());
    ASSERT_TRUE(waitFor([&] { return deliveredLast(delivered0) && deliveredLast(delivered1); }, kWait));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(std::count(values.begin(), values.end(), QStringLiteral("{\"n\":%1}").arg(n)), 2) << "n " << n;
}

TEST_F(MqttRoad, AWrongTrustFileLeavesBothClientsUnconnected)
{
    settings.set("mqtt.caFile", toStd(TestCertificates::get().otherCaFile));
    LogCapture log;
    server.initialize(settingsFor(broker));
    // Both clients fail on their own time: wait for the named one as well.
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QStringLiteral("certificate verify failed")) && log.contains(QStringLiteral("Corvello"));
    }, kWait)) << log.joined().toStdString();
    EXPECT_FALSE(server.anyConnected());
}

TEST_F(MqttRoad, BadInputIsDroppedWithALogLine)
{
    auto peer1 = startPeer(QStringLiteral("B0001"), kKey1);
    directory.staff = true;  // "notifications" is subscribed
    server.subscribeTo(QStringLiteral("ShareItem/77"));
    connectAll();
    ASSERT_TRUE(waitFor([&] { return board1->mode() == TestMode::Internet; }, kWait));
    // A board dropped from the model (by a synchronisation, say) while its
    // topics are still subscribed.
    directory.boardList.pop_back();
    board2 = nullptr;
    LogCapture log;
    struct Bad {
        QString topic;
        QByteArray payload;
        const char* logFragment;
    };
    const Bad bad[] = {
        {QStringLiteral("server/user/41"), QByteArray("\xff\xfe\x01", 3), "not UTF-8"},
        {QStringLiteral("server/user/41"), QByteArrayLiteral("[1,2]"), "not a JSON object"},
        {QStringLiteral("server/user/41"), QByteArrayLiteral("{\"command\":99,\"value\":\"null\"}"), "unknown server command 99"},
        {QStringLiteral("server/user/41"), QByteArrayLiteral("{\"command\":18}"), "value"},
        {QStringLiteral("B0002/Users/41"), QByteArray("\x00\x05\x03{\"r\":0}", 10), "no such board"},
        {QStringLiteral("B0001/Users/41"), QByteArray("\x00\x05", 2), "dropped"},
        {QStringLiteral("B0001/Users/41"), QByteArray("\x00\x05\x03\xff\xff", 5), "not valid UTF-8"},
        {QStringLiteral("B0001/Users/41"), QByteArray("\x00\x05\x02{\"dv\":1}", 11), "ping of B0001 dropped"},
        {QStringLiteral("notifications"), QByteArrayLiteral("nope"), "notification dropped"},
        {QStringLiteral("ShareItem/77"), QByteArrayLiteral("***"), "not Base64"},
    };
    for (const Bad& b : bad) {
        log.clear();
        peer1->sendRaw(b.topic, b.payload);
        ASSERT_TRUE(waitFor([&] { return log.contains(QString::fromUtf8(b.logFragment)); }, kWait)) << qPrintable(b.topic + u' ' + QString::fromUtf8(b.logFragment) + u'\n' + log.joined());
    }
    // Still working afterwards.
    std::vector<QString> tickets;
    server.onTicketMessage = [&](const QString& topic, const QString&) { tickets.push_back(topic); };
    peer1->sendRaw(QStringLiteral("server/user/41"), QByteArrayLiteral("{\"command\":18,\"value\":\"null\"}"));
    ASSERT_TRUE(waitFor([&] { return (tickets.size()) == (size_t(2)); }, kWait)) << (tickets.size());
}

TEST_F(MqttRoad, ShareItemTextsTravelAsBase64AtQos2)
{
    connectAll();
    QSignalSpy shared(&server, &MQTTServer::shareItemMessage);
    server.subscribeTo(QStringLiteral("ShareItem/5501"));
    // Each client's subscriptions reach the broker in order on its own
    // connection, but the two connections race: a probe subscribed after the
    // topic and heard by both clients from both shows both have landed.
    // A round that the late connection misses is sent again.
    server.subscribeTo(QStringLiteral("ShareItem/5599"));
    bool landed = false;
    for (int round = 0; round < 30 && !landed; ++round) {
        shared.clear();
        server.sendString(QStringLiteral("ShareItem/5599"), QStringLiteral("probe"));
        landed = waitFor([&] { return shared.count() >= 4; }, 500);
    }
    ASSERT_TRUE(landed);
    QTest::qWait(100);  // stragglers of earlier rounds
    shared.clear();
    const QString text = QStringLiteral("[{\"name\":\"چراغ\"}]");
    server.sendString(QStringLiteral("ShareItem/5501"), text);
    // Two clients publish, two clients receive each.
    ASSERT_TRUE(waitFor([&] { return (shared.count()) == (4); }, kWait)) << (shared.count());
    EXPECT_EQ(shared.at(0).at(1).toString(), text);
}

TEST(MqttRoadCredentials, BrokerCredentialsFromTheSettingsAreUsedAndNeverPrinted)
{
    SettingsGuard overrides;
    MosquittoBroker::Options bo;
    bo.username = QStringLiteral("corvello-app");
    bo.password = QStringLiteral("pw-never-printed-93");
    MosquittoBroker broker(bo);
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    overrides.set("mqtt.caFile", toStd(broker.caFile()));
    overrides.set("mqtt.reconnectMinMs", 50);
    LogCapture log;
    TestDirectory directory;
    MQTTServer server(overrides.settings());
    server.setDirectory(&directory);
    Json settings = settingsFor(broker);
    settings["mqtt"]["username"] = "corvello-app";
    settings["mqtt"]["password"] = "pw-never-printed-93";
    settings["mqtt_backup"]["username"] = "corvello-app";
    settings["mqtt_backup"]["password"] = "wrong-pw-never-printed";
    server.initialize(settings);
    ASSERT_TRUE(waitFor([&] { return server.clients()[0]->isConnected(); }, kWait));
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Mirabond : cannot connect")); }, kWait));
    EXPECT_FALSE(server.clients()[1]->isConnected());
    server.stopListening();
    EXPECT_FALSE(log.contains(QStringLiteral("never-printed")));
    EXPECT_FALSE(log.contains(QStringLiteral("corvello-app")));
}

}  // namespace
