// The main service against the account-server peer: broker settings
// downloaded, kept enciphered, read back and re-fetched on a newer version;
// ticket badges; the updated-application check.
#include "services/main_service.h"

#include "core/json.h"
#include "core/cipher.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "unit/services/account_fixture.h"
#include "support/world.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

namespace {

// In this raw string deviceUrl carries two backslashes, which JSON reads as one. The version, 3,
// is what ANewerBrokerVersionDownloadsAgain measures the user's mqttVersion against.
const char* kSettings =
    R"({"version":3,"mqtt":{"url":"127.0.0.1","port":7516,"username":"brk-user","password":"brk-secret-77"},)"
    R"("wss":{"url":"127.0.0.1","port":7517},"deviceUrl":"a\\b"})";


// Gives each test a reset service, a logged-in user with building 12, and a count of how often the
// service called prepareMqtt.
class MainServiceTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the server used below comes from it, and the login must
        // precede the building, which is added to the logged-in user.
        AccountFixture::SetUp();
        test::engine().mainService().resetForTest();
        test::engine().mainService().prepareMqtt = [this] { ++prepared; };
        logInDirectly();
        test::engine().store().writeString(store_keys::kMobile, QString::fromStdString(server->account.mobile));
        auto building = std::make_unique<Building>(QStringLiteral("Home"), 12);
        test::engine().auth().user()->buildings.push_back(std::move(building));
    }
    void TearDown() override
    {
        // The service belongs to the shared engine while its prepareMqtt hook captures this
        // fixture, so it is reset while the fixture still exists.
        test::engine().mainService().resetForTest();
        AccountFixture::TearDown();
    }
    template <typename F>
    bool run(F start)
    {
        // Turns a callback-style call into a waiting one: start receives the callback to pass on
        // as done, and the result tells whether it was called. Callers assert on it, so a call
        // that never finishes stops the test there.
        bool finished = false;
        start([&] { finished = true; });
        return waitFor([&] { return finished; });
    }
    int prepared = 0;
};

TEST_F(MainServiceTest, SettingsAreDownloadedKeptEncipheredAndReadBack)
{
    // Capturing starts before the download, so the checks at the end cover both the download and
    // the reading back.
    LogCapture log;
    server->setReply("/api/downloadConfig", 200, kSettings);
    MainService& ms = test::engine().mainService();
    ASSERT_TRUE(run([&](auto done) { ms.downloadServerSettings(done); }));
    ASSERT_TRUE(ms.serverSettings.has_value());
    EXPECT_EQ((*ms.serverSettings)["mqtt"]["password"], "brk-secret-77");
    // Standard JSON is read as it is: an escaped backslash stays one.
    EXPECT_EQ((*ms.serverSettings)["deviceUrl"], "a\\b");
    EXPECT_EQ(prepared, 1);

    const QString stored = test::engine().store().readString(store_keys::kServerConfigs);
    ASSERT_FALSE(stored.isEmpty());
    // The password is searched for in the stored text as it stands; finding it would mean the
    // settings were written in the clear.
    EXPECT_FALSE(stored.contains(QStringLiteral("brk-secret-77")));

    // With the copy in memory gone and the server's prepared reply removed, the settings can come
    // back only from the store. The request count of 1 below confirms that nothing was fetched
    // again.
    ms.serverSettings.reset();
    server->clearReplies();
    ASSERT_TRUE(run([&](auto done) { ms.loadServerSettings(done); }));
    ASSERT_TRUE(ms.serverSettings.has_value());
    EXPECT_EQ((*ms.serverSettings)["mqtt"]["username"], "brk-user");
    // Loading from the store calls the hook as well, so the count goes from 1 to 2.
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(server->requestsTo("/api/downloadConfig").size() == 1);
    EXPECT_FALSE(log.contains(QStringLiteral("brk-secret-77")));
    EXPECT_FALSE(log.contains(QStringLiteral("brk-user")));
}

TEST_F(MainServiceTest, ANewerBrokerVersionDownloadsAgain)
{
    server->setReply("/api/downloadConfig", 200, kSettings);
    MainService& ms = test::engine().mainService();
    ASSERT_TRUE(run([&](auto done) { ms.downloadServerSettings(done); }));
    // The counts are running totals. User version 3 equals the stored version, so the first
    // download remains the only one; version 4 is newer and causes the second.
    for (auto [mqVersion, downloads] : {std::pair{3, 1u}, std::pair{4, 2u}}) {
        test::engine().auth().user()->mqttVersion = mqVersion;
        ASSERT_TRUE(run([&](auto done) { ms.loadServerSettings(done); }));
        EXPECT_EQ(server->requestsTo("/api/downloadConfig").size(), downloads) << mqVersion;
    }
}

TEST_F(MainServiceTest, UnreadableRepliesStoreNothing)
{
    MainService& ms = test::engine().mainService();
    // An empty body, text that is not JSON, and valid JSON that is an array rather than an object.
    // The callback must still come in each case, or run would fail.
    for (const char* body : {"", "not json", "[1,2]"}) {
        server->setReply("/api/downloadConfig", 200, body);
        ASSERT_TRUE(run([&](auto done) { ms.downloadServerSettings(done); }));
        EXPECT_FALSE(ms.serverSettings.has_value()) << body;
        EXPECT_FALSE(test::engine().store().containsKey(store_keys::kServerConfigs)) << body;
    }
    // The hook belongs to usable settings, so none of the three replies may reach it.
    EXPECT_EQ(prepared, 0);
}

TEST(MainServiceDecode, StandardJsonFirstThenRepairInsideStrings)
{
    struct Case {
        const char* text;
        const char* key;
        const char* expected;  // nullptr: no object
    };
    // JSON allows neither a raw line break nor the escape \p inside a string, so those two rows
    // need the repair: the break stays a break, and C:\path keeps its single backslash. Line
    // breaks between tokens, as in the pretty row, are valid and need none.
    const Case cases[] = {
        {R"({"p":"a\\b"})", "p", "a\\b"},             // escaped backslash kept single
        {"{\"p\":\"line1\nline2\"}", "p", "line1\nline2"},  // raw line break kept
        {R"({"p":"C:\path"})", "p", "C:\\path"},        // a lone backslash repaired
        {"{\n  \"p\": \"x\"\n}", "p", "x"},             // pretty JSON stays standard
        {"[1]", "p", nullptr},
        {"{broken", "p", nullptr},
    };
    for (const Case& c : cases) {
        // decodeSettings is called on the class itself, so this test needs no fixture, server or
        // store.
        const std::optional<Json> j = MainService::decodeSettings(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(j.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(j.has_value()) << c.text;
        EXPECT_EQ((*j)[c.key], c.expected) << c.text;
    }
}

TEST_F(MainServiceTest, TicketBadgesAndTheUpdatedApplicationCheck)
{
    server->setReply("/api/initData", 200,
                     R"({"ticketBagdeCount":[{"qz_building_id":12,"c":0},{"qz_building_id":99,"c":4}]})");
    MainService& ms = test::engine().mainService();
    Building* b = test::engine().auth().user()->findBuilding(12);
    // Building 12 comes with a count of 0, which sets no badge. Building 99 is not the user's, and
    // its count of 4 must not spill over to 12.
    ASSERT_TRUE(run([&](auto done) { ms.getCrmInfo(done); }));
    EXPECT_FALSE(b->hasNewTicket);
    server->setReply("/api/initData", 200, R"({"ticketBagdeCount":[{"qz_building_id":12,"c":2}]})");

    // First run of this version: support data fetched, version stored.
    test::engine().store().writeString(store_keys::kCrmInfo, QStringLiteral("[]"));
    // getCrmInfo has already made a request to this address, so the later counts are taken
    // relative to this one.
    const size_t before = server->requestsTo("/api/initData").size();
    // A readable list, "[]", is already stored, yet a request goes out: the version decides, not
    // the presence of a list. The new reply counts 2 for building 12, so its badge appears.
    ASSERT_TRUE(run([&](auto done) { ms.checkIfAppUpdated(done); }));
    EXPECT_EQ(server->requestsTo("/api/initData").size(), before + 1);
    EXPECT_TRUE(b->hasNewTicket);
    EXPECT_EQ(test::engine().store().readString(store_keys::kAppVersion), QStringLiteral(MAHAL_VERSION));

    // Same version again: the stored list is used; a broken one is dropped.
    test::engine().store().writeString(store_keys::kCrmInfo,
                                 QStringLiteral(R"([{"id":1,"table_field_id":2,"name":"Open","value":"1"}])"));
    // The version now matches, so the list is read from the store and the request count stays at
    // before + 1.
    ASSERT_TRUE(run([&](auto done) { ms.checkIfAppUpdated(done); }));
    ASSERT_EQ(ms.crmInfoList.size(), 1u);
    EXPECT_EQ(ms.crmInfoList[0].name, QStringLiteral("Open"));
    EXPECT_EQ(server->requestsTo("/api/initData").size(), before + 1);
    test::engine().store().writeString(store_keys::kCrmInfo, QStringLiteral("{oops"));
    // Text that does not parse is removed from the store and fetched anew, which brings the count
    // to before + 2.
    ASSERT_TRUE(run([&](auto done) { ms.checkIfAppUpdated(done); }));
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kCrmInfo));
    EXPECT_EQ(server->requestsTo("/api/initData").size(), before + 2);
}

TEST_F(MainServiceTest, StatusPollTakesVersionsAndMessagesUnlessABuildingIsUnknown)
{
    MainService& ms = test::engine().mainService();
    ms.hiddenMessages = {5};
    ms.writeHiddenMessages();
    // The id is written out and then dropped from memory, so the poll can learn that message 5 is
    // hidden only from the store. The reply itself says "hide": false, and the stored choice must
    // win.
    ms.hiddenMessages.clear();
    const std::string msg =
        R"({"id":5,"text":"t","image":"","param_1":"","param_2":"","hide":false,"message_type":"info"})";
    server->setReply("/api/getStatus", 200,
                     R"({"msg":"ok","mqVersion":6,"buildings":[{"id":12,"status":"ok","version":1}],"messages":[)" + msg +
                         "]}");
    ASSERT_TRUE(run([&](auto done) { ms.getStatus(done); }));
    User* u = test::engine().auth().user();
    EXPECT_EQ(u->mqttVersion, 6);
    ASSERT_EQ(u->messages.size(), 1u);
    EXPECT_TRUE(u->messages[0]->hide);

    server->setReply("/api/getStatus", 200,
                     R"({"msg":"ok","mqVersion":7,"buildings":[{"id":404,"status":"ok","version":1}],"messages":[]})");
    // Building 404 is not the user's. The version is still taken, but the reply's empty message
    // list must not replace the message already held.
    ASSERT_TRUE(run([&](auto done) { ms.getStatus(done); }));
    EXPECT_EQ(u->mqttVersion, 7);
    EXPECT_EQ(u->messages.size(), 1u);  // the messages of that reply are not taken
}

}  // namespace
