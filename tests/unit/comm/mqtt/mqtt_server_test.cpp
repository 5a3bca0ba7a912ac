// The broker road without a broker: topic list, client set-up from the
// server settings, the MQTT frame's bytes, the repeat filter and the server
// commands with their topic rules.
#include "comm/mqtt/mqtt_client.h"
#include "core/cipher.h"
#include "core/drop_log.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_frame.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/settings.h"
#include "model/touch_panel_token.h"
#include "peers/broker_board_peer.h"
#include "support/log_capture.h"
#include "support/state_guards.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace mahal;
using namespace mahal::test;

class MqttServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.reset();
        settings.set("mqtt.caFile", "/nonexistent/key.pem");  // nothing connects
        server.setDirectory(&directory);
    }

    MqttDelivery delivery(const QString& topic, const QByteArray& payload)
    {
        return MqttDelivery{topic, payload, nullptr, serial++};
    }

    SettingsGuard settings;  // first, so that it goes last
    MQTTServer server{settings.settings()};
    TestDirectory directory;
    std::uint64_t serial = 1;
};

TEST_F(MqttServerTest, TopicListInOrder)
{
    directory.buildings = std::vector<std::int64_t>{12, 13};
    TestBoard& main = directory.addBoard(&server, QStringLiteral("M1"), QStringLiteral("k"));
    TestBoard& ip = directory.addBoard(&server, QStringLiteral("I2"), QStringLiteral("k"));
    ip.mainBoard = false;
    ip.ipVersion = true;
    TestBoard& wired = directory.addBoard(&server, QStringLiteral("W3"), QStringLiteral("k"));
    wired.mainBoard = false;
    (void)main;
    QStringList expected;
    for (const char* uid : {"M1", "I2"})
        for (const char* s : {"/GuestManager", "/Building", "/Music", "/Users", "/Users/41"})
            expected << QString::fromLatin1(uid) + QString::fromLatin1(s);
    expected << "server/user/41" << "server/building/12" << "server/building/13";
    EXPECT_EQ(server.topics(), expected);

    directory.staff = true;
    directory.panelUid = QStringLiteral("QZ-TP1");
    expected << "notifications" << "QZ-TP1/TouchPanel" << "QZ-TP1/TouchPanelSync";
    EXPECT_EQ(server.topics(), expected);

    // A guest waiting for admission, without a buildings list yet.
    TestDirectory guest;
    guest.waitingGuest = true;
    guest.guestBuilding = 77;
    guest.buildings.reset();
    server.setDirectory(&guest);
    EXPECT_EQ(server.topics(), QStringList{"server/building/77"});
}

TEST_F(MqttServerTest, ClientsFromTheServerSettings)
{
    struct Case {
        const char* name;
        Json settings;
        std::vector<std::pair<QString, int>> clients;  // name, port
        QString mainHost;
    };
    const Json mqtt = {{"url", "m.example.invalid"}, {"port", 1883}, {"username", "u"}, {"password", "p"}};
    const Json wss = {{"url", "w"}, {"port", 443}};
    const std::vector<Case> cases = {
        {"Both", {{"mqtt", mqtt}, {"wss", wss}, {"mqtt_backup", mqtt}, {"wss_backup", wss}},
         {{"Corvello", 1883}, {"Mirabond", 1883}}, "m.example.invalid"},
        {"NoPortNoUrl", {{"mqtt", Json::object()}, {"wss", wss}}, {{"Corvello", 7516}}, "broker.mahal.invalid"},
        {"NoBackup", {{"mqtt", mqtt}, {"wss", wss}}, {{"Corvello", 1883}}, "m.example.invalid"},
        {"NoWss", {{"mqtt", mqtt}, {"mqtt_backup", mqtt}, {"wss_backup", wss}}, {}, ""},
        {"PortAsText", {{"mqtt", {{"port", "1883"}}}, {"wss", wss}}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        server.initialize(c.settings);
        ASSERT_EQ(server.clients().size(), c.clients.size());
        for (size_t i = 0; i < c.clients.size(); ++i) {
            EXPECT_EQ(server.clients()[i]->name(), c.clients[i].first);
            EXPECT_EQ(server.clients()[i]->options().port, c.clients[i].second);
            EXPECT_TRUE(server.clients()[i]->options().tls);
            EXPECT_EQ(server.clients()[i]->options().keepAliveSeconds, 120);
            EXPECT_EQ(server.clients()[i]->options().connectTimeoutMs, 5000);
        }
        if (!c.clients.empty()) {
            EXPECT_EQ(server.clients()[0]->options().host, c.mainHost);
        }
        EXPECT_FALSE(log.contains(QStringLiteral("\"p\"")));
        server.stopListening();
    }
    // Without settings the clients stay, connecting again with a new identifier.
    server.initialize(Json{{"mqtt", mqtt}, {"wss", wss}});
    const QString firstId = server.clients()[0]->options().clientId;
    MqttClient* first = server.clients()[0];
    server.initialize(std::nullopt);
    EXPECT_EQ(server.clients()[0], first);
    EXPECT_NE(server.clients()[0]->options().clientId, firstId);
}

TEST(MqttFrame, PaddingAndHeaderLengthBytes)
{
    const std::pair<int, int> padded[] = {{32, 48}, {33, 48}, {47, 48}, {48, 64}, {0, 16}, {1, 16}};
    for (auto [in, out] : padded)
        EXPECT_EQ(mqtt_frame::paddedLength(in), out) << in;

    // A 300-byte header is announced as 0x2C, 0x01 and the board reads it
    // back from offset 2 with its own code.
    MqttHeader h;
    h.id = 41;
    h.tick = 1700000000123;
    h.uv = 2;
    h.dv = 3;
    const QByteArray key("0123456789abcdef");
    const QByteArray frame = QByteArray("\x00\x02\x01", 3) + QByteArray(300 - 3, 'a');
    const QByteArray payload = mqtt_frame::build(h, frame, QString::fromLatin1(key));
    const std::string headerText = dumpCompact(h.toJson());
    EXPECT_EQ(headerText, "{\"id\":41,\"tick\":1700000000123,\"uv\":2,\"dv\":3}");
    const int hf = int(headerText.size()) + int(frame.size());
    EXPECT_EQ(payload.size(), mqtt_frame::paddedLength(hf) + 16 + 2);
    const auto f = BrokerBoardPeer::decode(payload, key);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->boardFrame, frame);
    EXPECT_TRUE(f->pkcs7BlockOk);

    MqttHeader big;
    big.id = 1;
    const QByteArray p300 = mqtt_frame::build(big, QByteArray(), QString::fromLatin1(key));
    EXPECT_EQ(quint8(p300[0]) | (quint8(p300[1]) << 8), int(dumpCompact(big.toJson()).size()));
}

TEST_F(MqttServerTest, RepeatFilterHandlesOneDeliveryOnce)
{
    std::vector<QString> tickets;
    server.onTicketMessage = [&](const QString& t, const QString&) { tickets.push_back(t); };
    const QByteArray msg("{\"command\":18,\"value\":\"null\"}");
    const MqttDelivery once = delivery(QStringLiteral("server/user/41"), msg);
    server.handleMessages(once);
    server.handleMessages(once);  // the same delivery again
    EXPECT_EQ(tickets.size(), 1u);
    server.handleMessages(delivery(QStringLiteral("server/user/41"), msg));  // equal bytes, new delivery
    EXPECT_EQ(tickets.size(), 2u);
}

TEST_F(MqttServerTest, ServerCommandsActOnlyOnTheirTopics)
{
    directory.buildings = std::vector<std::int64_t>{12};
    directory.versions = {{12, 5}};
    int syncs = 0;
    server.synchronize = [&](std::function<void()> done) {
        ++syncs;
        directory.versions = {{12, 6}};  // the server's newer copy
        done();
    };
    int forced = 0;
    server.onForceSync = [&] { ++forced; };
    auto command = [](int number, const Json& value) {
        return Json{{"command", number}, {"value", dumpCompact(value)}};
    };

    // Synchronisation requests: only "server/building/<id>" of the user's building, only a new version.
    server.handleServerCommands("server/building/12", command(23, {{"version", 5}}));
    EXPECT_EQ(syncs, 0);
    server.handleServerCommands("server/building/12", command(23, {{"version", 6}}));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(forced, 1);
    server.handleServerCommands("server/user/12", command(23, {{"version", 6}}));  // a user topic
    server.handleServerCommands("server/building/99", command(23, {{"version", 6}}));
    EXPECT_EQ(syncs, 1);

    // A storm of requests: one synchronisation at a time, one more queued;
    // the page is shown again only when the building's data changed.
    {
        std::function<void()> running;
        int stormSyncs = 0;
        server.synchronize = [&](std::function<void()> done) {
            ++stormSyncs;
            running = std::move(done);
        };
        forced = 0;
        for (int i = 0; i < 300; ++i) server.handleServerCommands("server/building/12", command(23, {{"version", 7 + i}}));
        EXPECT_EQ(stormSyncs, 1);
        ASSERT_TRUE(running);
        std::exchange(running, nullptr)();  // the same version came back: nothing changed
        EXPECT_EQ(stormSyncs, 2);           // the one queued
        EXPECT_EQ(forced, 0);
        directory.versions = {{12, 9}};
        std::exchange(running, nullptr)();
        EXPECT_EQ(stormSyncs, 2);
        EXPECT_EQ(forced, 1);
        server.synchronize = [&](std::function<void()> done) {
            ++syncs;
            done();
        };
    }

    // Guest admission.
    QSignalSpy asked(&server, &MQTTServer::guestAdmissionRequested);
    const Json guest = {{"name", "Ali"}, {"guestName", "Guest 1"}, {"id", 901}};
    server.handleServerCommands("server/user/12", command(20, guest));
    server.handleServerCommands("server/building/99", command(20, guest));
    EXPECT_EQ(asked.count(), 0);
    server.handleServerCommands("server/building/12", command(20, guest));
    ASSERT_EQ(asked.count(), 1);
    const auto request = asked.at(0).at(0).value<GuestAdmissionRequest>();
    EXPECT_EQ(request.question, QStringLiteral("آیا اجازه دسترسی به Aliمی دهید؟"));
    EXPECT_EQ(request.guestName, QStringLiteral("Guest 1"));
    Json sent;
    server.guestAdmissionSender = [&](const Json& body) { sent = body; };
    server.answerGuestAdmission(request, QStringLiteral("Mina"));
    EXPECT_EQ(dumpCompact(sent), "{\"building_id\":\"12\",\"id\":901,\"name\":\"Mina\"}");

    // Tickets: a notice unless the user wrote it; the callback either way.
    QSignalSpy notices(&server, &MQTTServer::notice);
    std::vector<QString> ticketJson;
    server.onTicketMessage = [&](const QString&, const QString& j) { ticketJson.push_back(j); };
    server.handleServerCommands("server/user/41", command(18, {{"user_id", 41}}));
    EXPECT_EQ(notices.count(), 0);
    server.handleServerCommands("server/user/41", command(18, {{"user_id", 5}}));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(), QStringLiteral("شما یک پیام جدید دارید"));
    EXPECT_EQ(ticketJson.size(), 2u);

    // New guest code; admission of a waiting guest.
    std::pair<std::int64_t, QString> code;
    server.onNewQrCode = [&](std::int64_t id, const QString& uuid) { code = {id, uuid}; };
    server.handleServerCommands("server/building/12", command(21, {{"building_user_id", 8}, {"uuid", "u-1"}}));
    EXPECT_EQ(code.first, 8);
    QSignalSpy admitted(&server, &MQTTServer::guestAdmitted);
    directory.waitingGuest = true;
    directory.uuid = QStringLiteral("code-7");
    server.handleServerCommands("server/building/12", command(22, {{"id", "other"}}));
    EXPECT_EQ(admitted.count(), 0);
    server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
    EXPECT_EQ(admitted.count(), 1);
    // Both broker clients deliver the admission: while its synchronisation
    // runs, the second copy starts no other.
    std::function<void()> pending;
    const int syncsBefore = syncs;
    server.synchronize = [&](std::function<void()> done) {
        ++syncs;
        pending = std::move(done);
    };
    server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
    server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
    EXPECT_EQ(syncs, syncsBefore + 1);
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(admitted.count(), 2);
    // A synchronisation that never finishes holds a new admission back only
    // for a while.
    {
        ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        pending = nullptr;
        server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
        EXPECT_EQ(syncs, syncsBefore + 2);
        Clock::setForTest(QDateTime::fromMSecsSinceEpoch(1'700'000'029'000));
        server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
        EXPECT_EQ(syncs, syncsBefore + 2);
        Clock::setForTest(QDateTime::fromMSecsSinceEpoch(1'700'000'031'000));
        server.handleServerCommands("server/building/12", command(22, {{"id", "code-7"}}));
        EXPECT_EQ(syncs, syncsBefore + 3);
    }

    // An unknown command number does nothing.
    LogCapture log;
    server.handleServerCommands("server/building/12", command(24, nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("unknown server command 24")));
}

TEST_F(MqttServerTest, StaffNotificationAndTouchPanelTopics)
{
    QSignalSpy notes(&server, &MQTTServer::staffNotification);
    server.handleMessages(delivery("notifications", R"({"from":"A","title":"B","message":"C"})"));
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("پیام جدید از طرف A"));
    EXPECT_EQ(notes.at(0).at(1).toString(), QStringLiteral("B\nC"));

    directory.panelUid = QStringLiteral("QZ-TP1");
    QSignalSpy token(&server, &MQTTServer::touchPanelToken);
    QSignalSpy sync(&server, &MQTTServer::touchPanelSyncRequested);
    LogCapture log;
    // Only a token enciphered under the panel board's key is taken: one in
    // clear, under another key or without a key to read it is dropped.
    const QString key = QStringLiteral("0123456789abcdef");
    server.handleMessages(delivery("QZ-TP1/TouchPanel", encipherPanelToken("tok-secret-0", key)));
    directory.panelKey = key;
    server.handleMessages(delivery("QZ-TP1/TouchPanel", R"({"token":"tok-secret-3"})"));
    server.handleMessages(delivery("QZ-TP1/TouchPanel", encipherPanelToken("tok-secret-4", "fedcba9876543210")));
    server.handleMessages(delivery("QZ-TP1/TouchPanel", encipherPanelToken("tok-secret-1", key)));
    server.handleMessages(delivery("QZ-TP1/TouchPanel", R"({"token":5,"x":"tok-secret-2"})"));
    server.handleMessages(delivery("QZ-TP1/TouchPanelSync", "anything"));
    ASSERT_EQ(token.count(), 1);
    EXPECT_EQ(token.at(0).at(0).toString(), QStringLiteral("tok-secret-1"));
    EXPECT_EQ(sync.count(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("tok-secret")));
}

// Each message on the panel's login topic that is not {"token": text}
// enciphered under the panel board's key is refused with a line of its own,
// and no line holds what the message carried.
TEST_F(MqttServerTest, APanelRefusesEveryLoginMessageButTheEncipheredTokenAndLogsNoToken)
{
    directory.panelUid = QStringLiteral("QZ-TP1");
    const QString key = QStringLiteral("0123456789abcdef");
    directory.panelKey = key;
    const auto sealed = [&key](const char* json) {
        return Cipher(key).encryptStringWithZeroPadding(QString::fromUtf8(json)).value_or(QString()).toLatin1();
    };
    struct Case {
        const char* what;
        QByteArray payload;
    };
    const Case refused[] = {
        {"under another key", encipherPanelToken(QStringLiteral("tok-secret-a"), QStringLiteral("fedcba9876543210"))},
        {"in clear", QByteArray(R"({"token":"tok-secret-b"})")},
        {"in clear, Base64", QByteArray(R"({"token":"tok-secret-c"})").toBase64()},
        {"not an object", sealed(R"(["tok-secret-d"])")},
        {"a bare text", sealed(R"("tok-secret-e")")},
        {"no token", sealed(R"({"tokens":"tok-secret-f"})")},
        {"a token that is no text", sealed(R"({"token":["tok-secret-g"]})")},
        {"not JSON", sealed("tok-secret-h")},
        {"empty", QByteArray()},
    };
    QSignalSpy token(&server, &MQTTServer::touchPanelToken);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        drop_log::resetWindow();
        LogCapture log;
        server.handleMessages(delivery("QZ-TP1/TouchPanel", c.payload));
        EXPECT_EQ(token.count(), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("touch-panel login message dropped"))) << log.joined().toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("tok-secret"))) << log.joined().toStdString();
    }
    // Without the board's key nothing is taken, even the right message.
    directory.panelKey.reset();
    {
        drop_log::resetWindow();
        LogCapture log;
        server.handleMessages(delivery("QZ-TP1/TouchPanel", encipherPanelToken(QStringLiteral("tok-secret-i"), key)));
        EXPECT_EQ(token.count(), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("touch-panel login message dropped")));
        EXPECT_FALSE(log.contains(QStringLiteral("tok-secret")));
    }
    directory.panelKey = key;
    LogCapture log;
    server.handleMessages(delivery("QZ-TP1/TouchPanel", sealed(R"({"token":"tok-secret-j"})")));
    ASSERT_EQ(token.count(), 1);
    EXPECT_EQ(token.at(0).at(0).toString(), QStringLiteral("tok-secret-j"));
    EXPECT_FALSE(log.contains(QStringLiteral("tok-secret")));
}

TEST_F(MqttServerTest, BoardFramesByTypeAndTheLoginRetry)
{
    TestBoard& b = directory.addBoard(&server, QStringLiteral("B1"), QStringLiteral("0123456789abcdef"));
    // A login reply without "r" counts as accepted; "r" 3 changes nothing.
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x05\x03{\"r\":3}", 10)));
    EXPECT_FALSE(b.server);
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x05\x03{\"tick\":5}", 13)));
    EXPECT_TRUE(b.server);
    EXPECT_EQ(b.tick, 5);
    // Refusal blocks; anything else reaches the board's parser, a board's
    // cancel too (the running transfers take it from there).
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x05\x05", 3)));
    EXPECT_TRUE(b.blocked);
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x03\x04{}", 5)));  // COMM_FTP_CANCEL
    EXPECT_EQ(b.parsed.size(), 1u);
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x02\x01{\"id\":1}", 11)));
    ASSERT_EQ(b.parsed.size(), 2u);

    // One login now for an unconnected board, one more at the retry, no third.
    b.server = false;
    server.setLoginRetryDelayMs(60 * 60 * 1000);
    server.sendLoginForAllDevices();
    EXPECT_EQ(b.loginsSent, 1);
    server.retryLogins({QStringLiteral("B1")});
    EXPECT_EQ(b.loginsSent, 2);
    b.server = true;
    server.retryLogins({QStringLiteral("B1")});
    EXPECT_EQ(b.loginsSent, 2);
}

// A board reached on the local network takes its traffic from there only:
// what it publishes on the broker meanwhile, a report or a login reply, is
// dropped, and taken again once the board is off the local network.
TEST_F(MqttServerTest, ABoardOnTheLocalNetworkTakesNothingFromTheBroker)
{
    TestBoard& b = directory.addBoard(&server, QStringLiteral("B1"), QStringLiteral("0123456789abcdef"));
    const QByteArray report("\x00\x02\x02{\"packets\":[{\"id\":1,\"st\":1}],\"r\":0}", 38);
    b.local = true;
    server.handleMessages(delivery("B1/Users/41", report));
    server.handleMessages(delivery("B1/Users/41", QByteArray("\x00\x05\x03{\"tick\":5}", 13)));
    EXPECT_TRUE(b.parsed.empty());
    EXPECT_FALSE(b.server);
    b.local = false;
    server.handleMessages(delivery("B1/Users/41", report));
    EXPECT_EQ(b.parsed.size(), 1u);
}

// A broker message nested far past any record, on any of the topics that
// carry JSON, is refused before it is parsed, with a log line; the road
// goes on taking messages.
TEST_F(MqttServerTest, DeeplyNestedMessagesAreRefusedAndTheRoadGoesOn)
{
    directory.buildings = std::vector<std::int64_t>{12};
    directory.staff = true;
    directory.panelUid = QStringLiteral("QZ-TP1");
    std::vector<QString> tickets;
    server.onTicketMessage = [&](const QString& t, const QString&) { tickets.push_back(t); };
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    const QByteArray deepValue = "{\"command\":18,\"value\":\"" + QByteArray(100'000, '[') + "\"}";
    LogCapture log;
    for (const char* topic : {"server/user/41", "server/building/12", "notifications", "ShareItem/5",
                              "QZ-TP1/TouchPanel", "QZ-TP1/TouchPanelSync"}) {
        SCOPED_TRACE(topic);
        server.handleMessages(delivery(QString::fromLatin1(topic), deep));
        server.handleMessages(delivery(QString::fromLatin1(topic), deepValue));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("nests deeper than"))) << log.joined().left(2000).toStdString();
    EXPECT_TRUE(tickets.empty());
    server.handleMessages(delivery(QStringLiteral("server/user/41"), "{\"command\":18,\"value\":\"null\"}"));
    EXPECT_EQ(tickets.size(), 1u);
}
