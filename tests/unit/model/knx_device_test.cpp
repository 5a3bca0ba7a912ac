// The board record: its JSON forms, connection mode, the liveness timer,
// wired mirroring, paced logins and the board key.
#include "core/clock.h"
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mahal;
using test::RecordingSender;

namespace {

// User 12 with two buildings: 5 has main board 7, a wired board 8
// (modbus), a networked board 9 (ip) and a board 10 of version "both";
// 6 has no main board and one board 20.
std::shared_ptr<User> makeKnxUser() {
    // A board's version_id picks its entry in "versions", and that entry's communication_mode
    // decides whether the board mirrors the main one. The main board is the one named by the
    // building's device_id, so 7 leads building 5, while the 0 in building 6 leaves board 20 on
    // its own.
    const Json j = Json::parse(R"({
      "id": 12, "mobile": "09123456789",
      "versions": [
        {"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"},
        {"id": 2, "persian_name": "b", "type_name": "Relay", "communication_mode": "modbus"},
        {"id": 3, "persian_name": "c", "type_name": "Orvanta_Audio_1", "communication_mode": "both"}],
      "versionDefaults": [{"id": 4, "device_code": 4101}],
      "buildings": [
        {"id": 5, "user_id": 12, "device_id": 7, "users_version": 4, "devices": [
          {"id": 7, "uid": "MAIN7", "address": 4353, "version_id": 1, "version_default_id": 4},
          {"id": 8, "uid": "WIRED8", "address": 4354, "version_id": 2},
          {"id": 9, "uid": "NET9", "address": 4355, "version_id": 1},
          {"id": 10, "uid": "BOTH10", "address": 4356, "version_id": 3}]},
        {"id": 6, "user_id": 99, "device_id": 0, "users_version": 2, "devices": [
          {"id": 20, "uid": "LONE20", "address": 4353, "version_id": 1, "dv": 6}]}]})");
    return std::shared_ptr<User>(User::fromJson(j, test::families()).release());
}

class BoardTest : public ::testing::Test {
protected:
    // Every test gets a newly parsed user, so flags, counters and login times start fresh on each
    // board.
    void SetUp() override { login = std::make_unique<test::LoggedIn>(makeKnxUser()); }
    // The login goes here, before any member is destroyed, so the clock, settings and sender still
    // exist while the boards are released.
    void TearDown() override { login.reset(); }
    // Throwing on an unknown id ends the test with an error instead of handing out a null board.
    // The reference is into the logged-in user's own records.
    KnxDevice& board(std::int64_t id) {
        for (KnxDevice* d : login->user().devices())
            if (d->id == id) return *d;
        throw std::runtime_error("no board");
    }
    // Calls the tick handler directly, so tests count exact ticks and wait for no timer.
    void ticks(KnxDevice& d, int n) {
        for (int i = 0; i < n; ++i) d.timerDisconnectTick();
    }

    // First, so that they go last.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0))};
    test::SettingsGuard settings;
    RecordingSender sender;
    std::unique_ptr<test::LoggedIn> login;
};


TEST(BoardRecord, JsonFormsInKeyOrder) {
    // The keys are shuffled on purpose: the output order must come from the record and not from
    // the input. force_update is accepted but not written back.
    auto d = KnxDevice::fromJson(Json::parse(
        R"({"address":4353,"pk":"p","uid":"U1","id":3,"dv":2,"force_update":1,"version_id":9,"qr_code":"Q","installed_version":5,"version_default_id":4})"));
    EXPECT_EQ(dumpCompact(d->toJson()),
              R"({"id":3,"uid":"U1","qr_code":"Q","pk":"p","dv":2,"version_id":9,"installed_version":5,"version_default_id":4,"address":4353})");
    // The database form shortens "address" to "add" and "version_id" to "v", and leaves out
    // qr_code, installed_version and version_default_id.
    EXPECT_EQ(dumpCompact(d->toJsonDb()), R"({"id":3,"uid":"U1","pk":"p","dv":2,"add":4353,"v":9})");
}

TEST(BoardRecord, NewRecordIsNotConnectedWithItsTimerRunning) {
    KnxDevice d;
    EXPECT_EQ(d.connectionMode(), ConnectionMode::NotConnected);
    EXPECT_FALSE(d.networkConnected() || d.serverConnected() || d.userBlocked());
    EXPECT_TRUE(d.timerRunning());
    d.timerDisconnectStop();
    EXPECT_FALSE(d.timerRunning());
}

TEST(BoardRecord, ModeFromFlags) {
    struct Case {
        bool network, server, blocked;
        ConnectionMode mode;
    };
    // Blocked wins over both connections, and the local network wins over the server when both are
    // up.
    const Case cases[] = {{false, false, false, ConnectionMode::NotConnected},
                          {true, false, false, ConnectionMode::Local},
                          {false, true, false, ConnectionMode::Internet},
                          {true, true, false, ConnectionMode::Local},
                          {true, false, true, ConnectionMode::Blocked},
                          {false, true, true, ConnectionMode::Blocked}};
    for (const auto& c : cases) {
        KnxDevice d;
        d.setNetworkConnected(c.network);
        d.setServerConnected(c.server);
        d.setUserBlocked(c.blocked);
        EXPECT_EQ(d.connectionMode(), c.mode) << c.network << c.server << c.blocked;
    }
}

TEST(BoardRecord, EveryRecomputationNotifiesTheController) {
    Building home;
    // The board reaches the controller through its building, so the building has to belong to the
    // session whose controller is watched.
    home.belongTo(&test::session());
    KnxDevice d;
    d.building = &home;
    QSignalSpy spy(&test::engine().knx(), &KnxDeviceController::changed);
    d.setServerConnected(false);  // no change of mode, still a notification
    d.setNetworkConnected(true);
    EXPECT_EQ(spy.count(), 2);
}

TEST(BoardRecord, KeyIsThePkOfSixteenElseUidAndTheSuffixSetting) {
    test::SettingsGuard settings;
    // The suffix is the setting of the board's session.
    Building home;
    home.belongTo(&test::session());
    KnxDevice d(0, 1, QStringLiteral("UID123"));
    d.building = &home;
    d.pk = QStringLiteral("0123456789abcdef");
    EXPECT_EQ(d.generateEncryptionKey(), d.pk);
    // One character short of sixteen, so the pk is passed over and the key is built from the uid
    // and the suffix.
    d.pk = QStringLiteral("0123456789abcde");
    EXPECT_EQ(d.generateEncryptionKey(), QStringLiteral("UID12300000000"));
    d.pk.clear();
    settings.set("board.keySuffix", "1a2b3c4d");
    EXPECT_EQ(d.generateEncryptionKey(), QStringLiteral("UID1231a2b3c4d"));
    // A freestanding board reads the compiled-in suffix.
    KnxDevice alone(0, 2, QStringLiteral("UID123"));
    EXPECT_EQ(alone.generateEncryptionKey(), QStringLiteral("UID12300000000"));
}

TEST(BoardRecord, ConfigTickFollowsTheLocalClockFromTheBoardTick) {
    test::ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    KnxDevice d;
    // With no board tick received yet, the result is plain local time.
    EXPECT_EQ(d.configTick(), 1'700'000'000'000);
    d.boardTick = 5000;
    // The arrival time is stored beside the tick, so the result is the tick plus the local time
    // since then: 5000 + 1234 = 6234.
    d.tickReceivedAt = Clock::nowMs();
    clock.advance(1234);
    EXPECT_EQ(d.configTick(), 6234);
    // Zero is not the same as no tick: the result stays 0, with neither the elapsed time nor the
    // local clock coming in.
    d.boardTick = 0;
    EXPECT_EQ(d.configTick(), 0);
}

TEST_F(BoardTest, LivenessWithoutRepliesDropsLocalThenAsksOnceThenDropsBroker) {
    KnxDevice& d = board(20);  // a lone board
    d.setNetworkConnected(true);
    d.setServerConnected(true);

    // No reply arrives in between, so each tick moves both counters on. The local flag falls at
    // the 5th tick, the extend request goes out at the 8th and the broker flag falls at the 13th.
    ticks(d, 4);
    EXPECT_TRUE(d.networkConnected());
    ticks(d, 1);  // 5th
    EXPECT_FALSE(d.networkConnected());
    EXPECT_EQ(d.connectionMode(), ConnectionMode::Internet);

    ticks(d, 2);  // 7th
    EXPECT_TRUE(sender.sent.empty());
    ticks(d, 1);  // 8th
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].type, CommandTypes::COMM_MQTT_EXTEND_CONNECTION);
    EXPECT_EQ(dumpCompact(sender.sent[0].json), R"({"r":-1,"tick":0,"user":12})");
    // The request goes through the broker because the local flag was already dropped three ticks
    // earlier.
    EXPECT_EQ(sender.sent[0].road, ConnectionMode::Internet);
    EXPECT_EQ(sender.sent[0].board, &d);

    ticks(d, 4);  // 12th
    EXPECT_TRUE(d.serverConnected());
    ticks(d, 1);  // 13th
    EXPECT_FALSE(d.serverConnected());
    EXPECT_EQ(d.connectionMode(), ConnectionMode::NotConnected);

    // 33 ticks have passed by now, yet both counters read 21: they stop there instead of counting
    // on.
    ticks(d, 20);
    EXPECT_EQ(d.disconnectLocalCounter, 21);
    EXPECT_EQ(d.disconnectServerCounter, 21);
    EXPECT_EQ(sender.sent.size(), 1u);  // no second request until a reply resets the counter

    // Setting the flag sets the counter back to zero, so eight more ticks reach the request again.
    d.setServerConnected(true);  // a reply
    ticks(d, 8);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_MQTT_EXTEND_CONNECTION).size(), 2u);
}

TEST_F(BoardTest, NoExtendRequestForADependentOrLocallyConnectedBoard) {
    KnxDevice& dependent = board(9);  // ip version, so not mirrored
    dependent.setServerConnected(true);
    // Thirty ticks are well past the 8th and the 13th, where a lone board would ask and then lose
    // its broker flag.
    ticks(dependent, 30);
    EXPECT_TRUE(dependent.serverConnected());  // a dependent board keeps its broker flag
    EXPECT_EQ(dependent.connectionMode(), ConnectionMode::Internet);

    KnxDevice& lone = board(20);
    // Ten ticks would pass both the 5th and the 8th, but the local flag is renewed before each
    // one.
    for (int i = 0; i < 10; ++i) {
        lone.setNetworkConnected(true);  // local replies keep coming
        lone.timerDisconnectTick();
    }
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(BoardTest, BroadcastAddressLosesTheLocalFlagAtTheNextTick) {
    KnxDevice& d = board(20);
    // The broadcast address reaches every host on the network and not one board, so the local flag
    // falls at the first tick instead of the 5th.
    d.setIp(QHostAddress(QStringLiteral("255.255.255.255")));
    d.setNetworkConnected(true);
    d.timerDisconnectTick();
    EXPECT_FALSE(d.networkConnected());
}

TEST_F(BoardTest, WiredBoardMirrorsTheMainBoardEveryTick) {
    KnxDevice& main = board(7);
    for (std::int64_t id : {8, 10}) {  // modbus and both
        KnxDevice& wired = board(id);
        // The flags are set again in each pass, because the previous pass ended by clearing them
        // on the main board.
        main.setNetworkConnected(true);
        main.setServerConnected(true);
        wired.timerDisconnectTick();
        // The broker flag is copied as it is, but the local flag also needs an address of the
        // wired board's own.
        EXPECT_FALSE(wired.networkConnected()) << "no local address yet";
        EXPECT_TRUE(wired.serverConnected());
        EXPECT_EQ(wired.connectionMode(), ConnectionMode::Internet);

        wired.setIp(QHostAddress(QStringLiteral("127.0.0.8")));
        wired.timerDisconnectTick();
        EXPECT_EQ(wired.connectionMode(), ConnectionMode::Local);
        EXPECT_EQ(wired.disconnectLocalCounter, 0);

        main.setNetworkConnected(false);
        main.setServerConnected(false);
        // Fifteen ticks pass both the request and the broker limit of a lone board. The flags fall
        // here because the main board's did, so the counters stay at 0 and no request is sent.
        ticks(wired, 15);
        EXPECT_EQ(wired.connectionMode(), ConnectionMode::NotConnected);
        EXPECT_EQ(wired.disconnectServerCounter, 0);  // mirrored counters do not move
        wired.setIp(std::nullopt);
    }
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(BoardTest, TickOfABoardWithoutBuildingOrVersionDoesNothing) {
    KnxDevice orphan(1, 2, QStringLiteral("X"));
    orphan.setNetworkConnected(true);
    // A lone board would lose its local flag at the 5th tick. Still having it after six shows that
    // the tick stopped before doing anything.
    ticks(orphan, 6);
    EXPECT_TRUE(orphan.networkConnected());

    login->user().versions.clear();  // board 8's version can no longer be found
    KnxDevice& wired = board(8);
    wired.setNetworkConnected(true);
    ticks(wired, 6);
    EXPECT_TRUE(wired.networkConnected());
}

TEST_F(BoardTest, LocalLoginIsPacedAndCarriesTheUserAndBuilding) {
    KnxDevice& main = board(7);
    main.sendLogin();
    // The refused calls at 2 s and 3.999 s do not restart the wait. If they did, the call at 4 s
    // would come too early and no second login would go out.
    clock.advance(2000);
    main.sendLogin();
    clock.advance(1999);  // 3.999 s: three whole seconds
    main.sendLogin();
    ASSERT_EQ(sender.sent.size(), 1u);
    clock.advance(1);  // 4 s after the first
    main.sendLogin();
    ASSERT_EQ(sender.sent.size(), 2u);

    const auto& s = sender.sent[0];
    EXPECT_EQ(s.type, CommandTypes::COMM_SYS_LOGIN);
    EXPECT_EQ(s.road, ConnectionMode::Local);
    EXPECT_EQ(dumpCompact(s.json),
              R"({"uv":4,"uid":"MAIN7","id":12,"isAdmin":true,"firstLogin":false,"mobile":"09123456789",)"
              R"("forceLogin":false,"buildingId":5,"hv":"","sv":0,"name":"","version":0,"dv":0,"boardId":"",)"
              R"("time":null,"location":null,"ip":null,"ota":false,"r":-1,"tick":0,"user":12})");
}

TEST_F(BoardTest, LocalLoginOnlyFromTheMainOrALoneBoard) {
    KnxDevice& main = board(7);
    KnxDevice& other = board(9);
    other.sendLogin();
    EXPECT_TRUE(sender.sent.empty());
    // Although nothing was sent, the attempt took the login time, so this board is paced from here
    // too.
    EXPECT_FALSE(other.lastLoginTime->isNull());

    // A connected main board lets the others count as connected, without a login.
    main.setNetworkConnected(true);
    // Five seconds get past the four-second pacing, so the next call is judged by the main board's
    // state and not by the time.
    clock.advance(5000);
    other.sendLogin();
    EXPECT_TRUE(other.networkConnected());
    main.sendLogin();  // already connected: nothing sent, time taken
    EXPECT_TRUE(sender.sent.empty());

    board(20).sendLogin();
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_LOGIN).size(), 1u);
}

TEST_F(BoardTest, BrokerLoginIsPacedUnlessToldOtherwise) {
    KnxDevice& lone = board(20);
    lone.sendMQTTLogin();
    lone.sendMQTTLogin();
    EXPECT_EQ(sender.sent.size(), 1u);
    lone.sendMQTTLogin(/*ignoreTime=*/true);
    EXPECT_EQ(sender.sent.size(), 2u);
    // Three seconds are enough for the broker login, where the local one needs four.
    clock.advance(3000);
    lone.sendMQTTLogin();
    ASSERT_EQ(sender.sent.size(), 3u);
    // "dv" is the board's own 6, and "uv" is users_version 2 of its building.
    EXPECT_EQ(dumpCompact(sender.sent[0].json),
              R"({"id":12,"dv":6,"uv":2,"sv":0,"ota":false,"conType":2,"boardId":"","deviceName":"","r":-1,"tick":0,"user":12})");
    EXPECT_EQ(sender.sent[0].road, ConnectionMode::Internet);

    KnxDevice& dependent = board(9);
    // Pacing is switched off, so the silence comes from the board being dependent. The login time
    // is recorded all the same.
    dependent.sendMQTTLogin(true);
    EXPECT_EQ(sender.sent.size(), 3u);
    EXPECT_TRUE(dependent.lastMqttLoginTime.has_value());
}

TEST_F(BoardTest, LoginsWithoutBuildingOrUserSendNothing) {
    KnxDevice orphan(1, 2, QStringLiteral("X"));
    orphan.sendLogin();
    orphan.sendMQTTLogin(true);
    EXPECT_TRUE(sender.sent.empty());
    // Nobody logged in: the lone board sends nothing either.
    KnxDevice& lone = board(20);
    login->user().id = 12;
    auto keep = login->user().buildings[1].get();
    (void)keep;
    test::engine().auth().setUser(nullptr);
    lone.sendLogin();
    // With pacing out of the way, the absent user is what holds this login back.
    lone.sendMQTTLogin(true);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(BoardTest, VersionLookupsAndTopicSuffix) {
    // The name is the type_name of version 3, found through the board's version_id.
    EXPECT_EQ(board(10).hv(), QStringLiteral("Orvanta_Audio_1"));
    EXPECT_EQ(board(7).versionDefaultCode(), 4101);
    // Board 8 carries no version_default_id, so there is no code at all, rather than a zero.
    EXPECT_FALSE(board(8).versionDefaultCode().has_value());
    KnxDevice unknown;
    EXPECT_EQ(unknown.hv(), QStringLiteral("نامشخص"));
    EXPECT_EQ(board(7).items().size(), 0u);
    EXPECT_EQ(board(7).qrLink(), QStringLiteral("https://maker.invalid/deviceRegister/"));
}

}  // namespace
