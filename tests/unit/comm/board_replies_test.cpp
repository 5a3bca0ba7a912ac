// What a known board's replies do to the model: item reports, the board list,
// network neighbours, refused logins and the database version check.
#include "unit/comm/udp_fixture.h"

#include "core/json.h"
#include "core/log/log_rules.h"
#include "model/knx_device_replies.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "support/world.h"

using namespace mahal;
using namespace mahal::test;
using Json = mahal::Json;

namespace {

// An item that applies its keys in the packet's order, strictly, and
// redraws only after the whole packet.
class OrderedItem : public Item {
public:
    // Serves two kinds of call. With a command it only counts the frame and leaves the state
    // alone; without one it applies the state, so a test can tell a frame that was passed on from
    // a report that was applied.
    void onUpdateItem(const Json& state, const ReceivedCommand* command) override {
        if (command) {
            ++framesSeen;
            return;
        }
        for (auto it = state.begin(); it != state.end(); ++it) {
            // A value of the wrong type throws here and ends the loop, so keys read before it stay
            // applied while later ones are not looked at.
            if (it.key() == "st") st = json_read::integer(state, "st", st);
            if (it.key() == "br") br = json_read::integer(state, "br", br);
        }
        // Reached only when the whole packet was read, which is why a packet with a bad value
        // leaves this count as it was.
        ++redraws;
    }
    std::int64_t st = 0, br = 0;
    int redraws = 0, framesSeen = 0;
};

// Builds the three bytes these tests need of a frame: a zero, then the group and the command that
// groupIDcommandID gives for the type.
ReceivedCommand frameOf(CommandTypes type) {
    const auto pair = groupIDcommandID(type);
    QByteArray b;
    b.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    return ReceivedCommand(b);
}


// Adds two recording items to the fixture's building, one on each board, and catches delayed work
// so that tests can check the delay and run the work without waiting.
class BoardReplies : public UdpFixture {
protected:
    void SetUp() override {
        UdpFixture::SetUp();
        for (std::int64_t id : {301, 302}) {
            auto item = std::make_shared<OrderedItem>();
            item->id = id;
            item->building_id = 5;
            // Item 301 sits on board 31 (boardA) and item 302 on board 32 (boardB). They are added
            // in that order, so items[0] is boardA's and items[1] is boardB's.
            item->device_id = id == 301 ? 31 : 32;
            item->session = building->session;
            // The plain pointer stays good because the building's list holds the shared owner.
            items.push_back(item.get());
            building->items.push_back(item);
        }
        auto& s = test::engine().services().authenticationManagement.services();
        // Replaces the timer: the delay and the function are only stored, and nothing runs until a
        // test calls runScheduled.
        s.schedule = [this](int ms, std::function<void()> fn) { scheduled.emplace_back(ms, std::move(fn)); };
    }
    void runScheduled() {
        // The list is moved out first, since a function may schedule more work. That work then
        // waits for the next call instead of growing the vector this loop walks over.
        auto pending = std::move(scheduled);
        scheduled.clear();
        for (auto& [ms, fn] : pending) fn();
    }
    std::vector<OrderedItem*> items;
    std::vector<std::pair<int, std::function<void()>>> scheduled;
};

// A report's text with the values and redraw counts expected afterwards. Both items start from
// zero, so a zero means the report did not touch that field.
struct ReportCase {
    const char* name;
    const char* text;
    std::int64_t st301, br301, st302;
    int redraws301, redraws302;
};

class ItemReports : public BoardReplies, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ItemReports, ApplyEachPacketOnItsOwn) {
    const auto& c = GetParam();
    // The report always comes in through boardA, though some cases name boardB's item: a board may
    // report items that belong to another one in its building.
    knx_device::updateItems(*boardA, QString::fromUtf8(c.text));
    EXPECT_EQ(items[0]->st, c.st301);
    EXPECT_EQ(items[0]->br, c.br301);
    EXPECT_EQ(items[1]->st, c.st302);
    EXPECT_EQ(items[0]->redraws, c.redraws301);
    EXPECT_EQ(items[1]->redraws, c.redraws302);
}

// After the text come st and br of item 301, st of item 302, then the redraws of each. An id of
// 301.0 equals 301 as a number, while "301" as text matches no item. A list at the top level, or
// an object in place of the packet list, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemReports,
    ::testing::Values(
        ReportCase{"Plain", R"({"packets":[{"id":301,"st":1,"br":9}]})", 1, 9, 0, 1, 0},
        // Valid JSON is read as it stands: a line feed between tokens is white space.
        ReportCase{"LineFeedBetweenTokens", "{\"packets\":[\n{\"id\":301,\"st\":1}]}", 1, 0, 0, 1, 0},
        // A raw line feed inside a string is repaired.
        ReportCase{"LineFeedInsideString", "{\"packets\":[{\"id\":301,\"st\":1,\"n\":\"a\nb\"}]}", 1, 0, 0, 1, 0},
        ReportCase{"OtherBoardsItem", R"({"packets":[{"id":302,"st":1}]})", 0, 0, 1, 0, 1},
        // A wrong type stops that packet (earlier keys kept, no redraw); the next goes on.
        ReportCase{"WrongTypeIsolated", R"({"packets":[{"id":301,"br":7,"st":"on"},{"id":302,"st":1}]})", 0, 7, 1, 0, 1},
        ReportCase{"NonObjectPacketSkipped", R"({"packets":[5,{"id":302,"st":1}]})", 0, 0, 1, 0, 1},
        ReportCase{"RealId", R"({"packets":[{"id":301.0,"st":1}]})", 1, 0, 0, 1, 0},
        ReportCase{"TextIdMatchesNothing", R"({"packets":[{"id":"301","st":1}]})", 0, 0, 0, 0, 0},
        ReportCase{"NotAnObject", R"([{"id":301,"st":1}])", 0, 0, 0, 0, 0},
        ReportCase{"PacketsNotAList", R"({"packets":{"id":301}})", 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The terminal under the program's default rules: one line when a board's
// road changes, none for the pings that keep it; each ping is a debug line
// of the managers' category, shown when that is turned on.
TEST_F(BoardReplies, APingIsADebugLineAndARoadChangeOneLineAtTheDefaultLevel) {
    // The filter rules are global to the process. A destructor resets them on every way out, also
    // when the ASSERT below returns early.
    struct Rules {
        ~Rules() { QLoggingCategory::setFilterRules(QString()); }
    } restore;
    auto& am = test::engine().services().authenticationManagement;
    am.services().appLog = nullptr;  // the program's terminal, no in-app log
    const QString ping = QStringLiteral(R"({"r":0,"dv":5,"uv":2,"connType":3,"signal":-61,"tick":950})");
    // Counts the captured lines that announce a change of road, whichever board they are about.
    const auto roadLines = [](const LogCapture& log) {
        int n = 0;
        for (const QString& l : log.lines())
            if (l.contains(QStringLiteral("now ConnectionMode."))) ++n;
        return n;
    };
    applyDefaultLogRules();
    drop_log::resetWindow();
    {
        LogCapture log;
        am.handleMqttLogin(*boardA, QStringLiteral(R"({"r":0,"sv":4,"dv":5,"uv":2,"tick":900})"),
                           QStringLiteral("Corvello"));
        ASSERT_EQ(boardA->connectionMode(), ConnectionMode::Internet);
        // The login has already moved the board to Internet, so these twenty pings confirm a mode
        // it has and must add no line to the one counted below.
        for (int i = 0; i < 20; ++i) am.handleMqttPing(*boardA, ping, QStringLiteral("Corvello"));
        EXPECT_EQ(roadLines(log), 1) << log.joined().toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("board %1 of building 5 now ConnectionMode.Internet").arg(boardA->id)))
            << log.joined().toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Ping from board"))) << log.joined().toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Login from board"))) << log.joined().toStdString();
    }
    // Where two rules match, Qt lets the later one win, so the order matters: first debug output
    // is off for all mahal categories, then on again for the managers alone.
    QLoggingCategory::setFilterRules(QStringLiteral("mahal.*.debug=false\nmahal.services.managers.debug=true"));
    {
        LogCapture log;
        am.handleMqttPing(*boardA, ping, QStringLiteral("Corvello"));
        EXPECT_TRUE(log.contains(QStringLiteral("mahal.services.managers: MQTT Ping from board %1").arg(boardA->id)))
            << log.joined().toStdString();
        // The board is still on Internet, so turning on debug lines does not bring back a road
        // line.
        EXPECT_EQ(roadLines(log), 0);
    }
}

TEST_F(BoardReplies, AReportWhileRecordingIsNotAppliedButItemsStillSeeTheFrame) {
    building->scenarioMode = true;
    // Goes through commandParser rather than updateItems, because the parser is what hands the
    // frame to the items and decides whether the report is applied.
    knx_device::commandParser(test::engine().replyRoutes(), *boardA, frameOf(CommandTypes::COMM_BR_UPDATE_ITEM),
                              QStringLiteral(R"({"packets":[{"id":301,"st":1}]})"));
    EXPECT_EQ(items[0]->st, 0);
    EXPECT_EQ(items[0]->framesSeen, 1);
    EXPECT_EQ(items[1]->framesSeen, 0);  // another board's item
    building->scenarioMode = false;
    // The same report again, now applied, which shows that the scenario mode alone held it back
    // before.
    knx_device::commandParser(test::engine().replyRoutes(), *boardA, frameOf(CommandTypes::COMM_BR_UPDATE_ITEM),
                              QStringLiteral(R"({"packets":[{"id":301,"st":1}]})"));
    EXPECT_EQ(items[0]->st, 1);
}

TEST_F(BoardReplies, TheBoardListMarksWiredAndLocalBoards) {
    // Makes boardA the main board of the building, which decides how its own entry in the list is
    // treated.
    building->device_id = 31;
    int infoCallbacks = 0;
    boardA->onDevicesInfo = [&] { ++infoCallbacks; };
    // Four entries, four paths: 32 without an address becomes Wire, 31 is the main board, 99 is no
    // board of this building, and the last one has text for dv, so boardB keeps the 3 it got
    // first.
    knx_device::updateDevices(*boardA, QStringLiteral(
        R"({"devices":[{"id":32,"dv":3},{"id":31,"dv":2},{"id":99,"dv":1},{"id":32,"dv":"x"}]})"));
    EXPECT_EQ(boardB->devicesInfoMode, ConnectionMode::Wire);
    EXPECT_EQ(boardB->boardDv, 3);
    EXPECT_EQ(boardA->devicesInfoMode, ConnectionMode::NotConnected);  // the main board is never Wire
    EXPECT_EQ(boardA->boardDv, 2);
    // The callback runs once for the list, not once for each entry.
    EXPECT_EQ(infoCallbacks, 1);
    // With an address in its entry the same board counts as Local and takes over that address.
    knx_device::updateDevices(*boardA, QStringLiteral(R"({"devices":[{"id":32,"dv":3,"ip":"127.0.0.8"}]})"));
    EXPECT_EQ(boardB->devicesInfoMode, ConnectionMode::Local);
    EXPECT_EQ(boardB->ip(), QHostAddress("127.0.0.8"));
}

TEST_F(BoardReplies, NetDevicesClearUnlistedBoardsAndKeepThoseWithoutAddress) {
    // Both boards get an address first, so that one kept and one cleared can be told apart.
    boardA->setIp(QHostAddress("127.0.0.2"));
    boardB->setIp(QHostAddress("127.0.0.3"));
    auto& am = test::engine().services().authenticationManagement;
    am.handleNetDevices(*boardA, Json::parse(R"({"netDevices":[{"id":31,"ip":"0.0.0.0","connected":true}],"r":0})"));
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));  // "0.0.0.0": unchanged
    EXPECT_FALSE(boardB->ip().has_value());               // not listed: cleared
    // This form lists items instead of boards: 302 is an item id, and the address goes to the
    // board that item belongs to, boardB.
    am.handleNetDevices(*boardA,
                        Json::parse(R"({"netItems":[{"id":302,"ip":"127.0.0.6","connected":true}],"r":0})"));
    EXPECT_EQ(boardB->ip(), QHostAddress("127.0.0.6"));
    EXPECT_TRUE(boardB->networkConnected());
    // A malformed entry changes nothing.
    am.handleCommand(*boardA, frameOf(CommandTypes::COMM_SYS_NET_DEVICES),
                     Json::parse(R"({"netDevices":[{"id":31,"ip":"127.0.0.7"},{"id":32}],"r":0})"));
    EXPECT_EQ(boardB->ip(), QHostAddress("127.0.0.6"));
}

TEST_F(BoardReplies, ARefusedLoginBlocksTheBoardAndLogsInAgain) {
    auto& am = test::engine().services().authenticationManagement;
    const auto login = frameOf(CommandTypes::COMM_SYS_LOGIN);
    // The refusal answers a login sent to the board: only such an answer may
    // teach the board an address.
    boardA->loginAwaitedUntilMs = Clock::nowMs() + KnxDevice::kLoginAnswerWindowMs;
    // The refusal blocks the board, yet the address it came from is still learned.
    am.handleCommand(*boardA, login, Json{{"r", 6}, {"boardId", kUidA}, {"uv", 0}}, QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Blocked);
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    // Set by hand, so that the next refusal has something to take back.
    boardA->localLoginAccepted = true;
    clock.advance(5000);
    am.handleCommand(*boardA, login, Json{{"r", 5}, {"boardId", kUidA}, {"uv", 3}}, QHostAddress("127.0.0.2"));
    EXPECT_FALSE(boardA->localLoginAccepted);
    EXPECT_TRUE(boardA->userBlocked());
    // An accepted login clears the block and asks for the neighbours 3 s later.
    am.handleCommand(*boardA, login, Json{{"r", 0}, {"boardId", kUidA}, {"dv", 5}}, QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
    // A count of one also shows that the two refusals put nothing in this list.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, 3000);
    runScheduled();
    // The request travels to the peer over the network, so its arrival is waited for and not
    // checked at once.
    ASSERT_TRUE(waitFor([&] { return peerA->count(1, 23) == 1; }));
}

TEST_F(BoardReplies, TheVersionCheckSynchronisesOnceOrUploadsTheDatabase) {
    auto& s = test::engine().services().authenticationManagement.services();
    int syncs = 0, navigations = 0;
    bool synced = false;
    // Stands in for the synchronisation and finishes at once. It sets synced before calling done,
    // so syncedThisRun already answers true to anything done sets off.
    s.synchronize = [&](std::function<void()> done) {
        ++syncs;
        synced = true;
        done();
    };
    s.syncedThisRun = [&] { return synced; };
    s.navigateToDashboard = [&] { ++navigations; };
    std::vector<QString> uploads;
    s.buildDatabase = [](KnxDevice&) { return std::optional<QByteArray>("{}"); };
    // Finishes within the call and reports 0, which counts as success: dbUploaded is set and
    // databaseUploaded is emitted.
    s.upload = [&](KnxDevice& b, const QByteArray&, const QString& path, std::function<void(int)> done) {
        uploads.push_back(path);
        EXPECT_EQ(&b, boardA);
        done(0);
    };
    std::vector<QString> uploaded;
    QObject scope;  // the listener goes with the test
    QObject::connect(&test::engine().services().authenticationManagement, &AuthenticationManagement::databaseUploaded,
                     &scope, [&](const QString& uid) { uploaded.push_back(uid); });
    auto& am = test::engine().services().authenticationManagement;
    am.checkVersion(7, *boardA);  // newer on the board
    // The same newer version again. syncedThisRun is true by now, so the count of synchronisations
    // stays at one.
    am.checkVersion(7, *boardA);
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(navigations, 1);
    am.checkVersion(5, *boardA);  // equal
    EXPECT_TRUE(scheduled.empty());
    am.checkVersion(3, *boardA);  // older: upload after 2 s
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, 2000);
    runScheduled();
    EXPECT_EQ(uploads, std::vector<QString>{QStringLiteral("/0:/db.json")});
    EXPECT_TRUE(boardA->dbUploaded);
    EXPECT_EQ(uploaded, std::vector<QString>{QString::fromLatin1(kUidA)});
    // A secondary board of a building with a main board never checks.
    building->device_id = 31;
    // Version 3 made boardA upload, but here board 31 is the main one and boardB is 32.
    // runScheduled emptied the list earlier, so it must still be empty.
    am.checkVersion(3, *boardB);
    EXPECT_TRUE(scheduled.empty());
}

TEST_F(BoardReplies, BrokerRepliesMoveTheServerFlagAndTheBoardClock) {
    auto& am = test::engine().services().authenticationManagement;
    std::vector<QString> logged;
    test::engine().services().authenticationManagement.services().appLog =
        [&](std::int64_t, const QString& t) { logged.push_back(t); };
    am.handleMqttLogin(*boardA, QStringLiteral(R"({"r":0,"sv":4,"dv":5,"uv":2,"tick":900})"),
                       QStringLiteral("Corvello"));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Internet);
    EXPECT_EQ(boardA->brokerName, QStringLiteral("Corvello"));
    EXPECT_EQ(boardA->boardTick, 900);
    EXPECT_EQ(boardA->sv, 4);
    ASSERT_EQ(scheduled.size(), 1u);  // the item states, 3 s later
    EXPECT_EQ(scheduled[0].first, 3000);

    // Any value but zero would do; it makes the reset by the ping visible.
    boardA->disconnectServerCounter = 7;
    // The ping comes by another broker than the login did, and the board's broker name follows the
    // latest reply.
    am.handleMqttPing(*boardA, QStringLiteral(R"({"r":0,"dv":5,"uv":2,"connType":3,"signal":-61,"tick":950})"),
                      QStringLiteral("Mirabond"));
    EXPECT_EQ(boardA->disconnectServerCounter, 0);
    EXPECT_EQ(boardA->connType, 3);
    EXPECT_EQ(boardA->signal, -61);
    EXPECT_EQ(boardA->brokerName, QStringLiteral("Mirabond"));
    // A ping without "r" is not a reply.
    am.handleMqttPing(*boardA, QStringLiteral(R"({"dv":5,"connType":1})"), QStringLiteral("Corvello"));
    EXPECT_EQ(boardA->connType, 3);
    // Only two entries: the ping without "r" is dropped before it reaches the log.
    EXPECT_EQ(logged, (std::vector<QString>{QStringLiteral("MQTT Login"), QStringLiteral("MQTT Ping")}));

    am.handleMqttNotValid(*boardA);
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Blocked);
    // A good answer to the extension lifts the block set just before, and its tick moves the
    // board's clock on.
    am.handleMqttExtendConnection(*boardA, QStringLiteral(R"({"r":0,"tick":1000})"));
    EXPECT_FALSE(boardA->userBlocked());
    EXPECT_EQ(boardA->boardTick, 1000);

    // The main board's reconnect request drops its broker flag.
    building->device_id = 31;
    am.handleMqttReconnect(*boardA, QStringLiteral(R"({"r":0,"tick":1100})"));
    EXPECT_FALSE(boardA->serverConnected());
    EXPECT_EQ(boardA->boardTick, 1100);
    // Another board's changes nothing beyond its clock.
    boardB->setServerConnected(true);
    // boardB is not the main board, so its server flag, set just above, has to survive the same
    // request.
    am.handleMqttReconnect(*boardB, QStringLiteral(R"({"r":0,"tick":5})"));
    EXPECT_TRUE(boardB->serverConnected());
    // Replies that are not JSON objects change nothing and raise nothing.
    am.handleMqttLogin(*boardB, QStringLiteral("[1]"), QStringLiteral("Corvello"));
    am.handleMqttExtendConnection(*boardB, QString());
    // Unlike the two calls above, a ping whose text does not parse throws, so whoever calls
    // handleMqttPing has to catch it.
    EXPECT_THROW(am.handleMqttPing(*boardB, QStringLiteral("x"), QStringLiteral("Corvello")), std::exception);
}

TEST_F(BoardReplies, TheServerConfigurationCarriesTheFirmwareAddressAndIsMarkedSentWhateverTheOutcome) {
    auto& s = test::engine().services().authenticationManagement.services();
    std::vector<std::pair<QString, QByteArray>> uploads;
    s.serverSettingsText = [] {
        // The old address stands under two keys. Both come out replaced in the upload, so the
        // value is exchanged wherever it occurs and not just under deviceUrl, while the mqtt part
        // stays as it was.
        return std::optional<QString>(QStringLiteral(R"({"mqtt":{"url":"b.example"},"deviceUrl":"http://old/fw","x":"http://old/fw"})"));
    };
    s.upload = [&](KnxDevice&, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
        uploads.emplace_back(path, bytes);
        done(3);  // the transfer failed
    };
    settings.set("boards.firmwareDownloadAddress", "https://fw.example/");
    auto& am = test::engine().services().authenticationManagement;
    int done = 0;
    test::engine().auth().user()->mqttVersion = 1;
    am.sendServerConfig(*boardA, [&] { ++done; });
    EXPECT_TRUE(uploads.empty());  // settings version 1: nothing
    test::engine().auth().user()->mqttVersion = 2;
    am.sendServerConfig(*boardA, [&] { ++done; });
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].first, QStringLiteral("/0:/serverConfig.txt"));
    EXPECT_EQ(uploads[0].second,
              QByteArray(R"({"mqtt":{"url":"b.example"},"deviceUrl":"https://fw.example/","x":"https://fw.example/"})"));
    EXPECT_EQ(done, 1);
    // The flag is set although the transfer reported 3, and done was still called, so a caller
    // cannot take either as proof that the file arrived.
    EXPECT_TRUE(boardA->rescueConfigured);
    // rescueConfigured now stops a second upload, even though the first one failed.
    am.sendServerConfig(*boardA, [&] { ++done; });  // already there
    EXPECT_EQ(uploads.size(), 1u);
}

}  // namespace
