// The guest login against the HTTPS account-server peer: restoring a stored
// guest, a new guest's login with its three outcomes, the guest
// synchronisation and the manager's admission arriving over a real broker.
#include "account_fixture.h"

#include "app/broker_road.h"
#include "comm/communication_manager.h"
#include "comm/mqtt/mqtt_client.h"
#include "core/cipher.h"
#include "core/json.h"
#include "model/building.h"
#include "support/log_capture.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"

#include <QElapsedTimer>
#include <QUuid>

using namespace mahal;
using namespace mahal::test;

namespace {

// sealToken() is given this number with the token, and SetUp() writes the same number into
// guestRecord, so the sealed token and the record belong to one guest.
const std::string kGuestMobile = "09000000000";
const std::string kGuestToken = "guest-token-abcdef";
const QString kLink = QStringLiteral("5b0e3c7a-1d2f-4e6a-9b8c-0a1b2c3d4e5f");

// Each test cans the server's login reply, runs start() and then looks at the recorded routes, the
// engine's user, the requests and the store. storeGuest() puts a guest in the store beforehand and
// storedGuest() reads one back.
class GuestLoginTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // The guest's record as the server keeps it: one building.
        guestRecord = server->syncUser;
        guestRecord["mobile"] = kGuestMobile;
        guestRecord["role"] = "guest";
        // The building goes into an array of its own because the number of buildings decides the
        // page: with a single usable one the guest lands on "/building" and not on a choice.
        guestRecord["buildings"] = Json::array({server->syncUser["buildings"][0]});
        // Every test starts with a synchronisation that succeeds; a test that needs a failing one
        // replaces this reply.
        serveGuestSync(guestRecord);
    }

    void serveLogin(const Json& reply) { server->setReply("/api/guest/login", 200, dumpCompact(reply)); }
    void serveGuestSync(const Json& user) {
        server->setReply("/api/guest/synchronization", 200, dumpCompact(Json{{"user", user}}));
    }
    // A null "login" means the guest is admitted at once. A string there is the id of a login
    // still waiting for the manager, as "L-1" is in the broker test.
    static Json loginReply(const Json& login = nullptr) {
        return Json{
            {"token", AccountServer::sealToken(kGuestToken, kGuestMobile)}, {"building_id", 11}, {"login", login}};
    }

    // Runs the guest start decision and lets its navigation happen.
    void start(const QString& uuid) {
        // The callback only says that the decision is made. The page change comes through the
        // event loop, so settle() has to run before a test reads the routes. A failed ASSERT here
        // leaves start() alone, not the calling test.
        bool done = false;
        test::engine().auth().authGuest(uuid, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        settle();
    }

    // Stores a guest record under uuid as a former run would have.
    void storeGuest(const QString& uuid, bool waiting) {
        // The token is set in its sealed form, as the server sends it; getToken() gives the plain
        // one back.
        auto guest = std::shared_ptr<User>(User::fromJson(guestRecord, mahal::test::engine().families()));
        guest->token = QString::fromStdString(AccountServer::sealToken(kGuestToken, kGuestMobile));
        guest->guest = true;
        guest->waiting = waiting;
        // saveGuest() takes the engine's current user, so the guest must be set first. The reset
        // afterwards makes the next start() depend on the store and not on a user left in memory.
        test::engine().auth().setUser(guest);
        ASSERT_TRUE(test::engine().auth().saveGuest(uuid));
        test::engine().auth().resetForTest();
    }

    // Gives nullopt when nothing is stored. With the wrong code the key differs and the decrypted
    // text is no JSON object, so callers test is_object() and not just the optional.
    std::optional<Json> storedGuest(const QString& uuid) const {
        KeyValueStore& s = test::engine().store();
        if (!s.containsKey(store_keys::kGuest)) return std::nullopt;
        return parseJson(
            cipher_trim::zeroPaddedJson(Cipher(Auth::guestKey(uuid)).decryptBase64(s.readString(store_keys::kGuest))));
    }

    std::size_t loginRequests() const { return server->requestsTo("/api/guest/login").size(); }

    Json guestRecord;
};

// The waiting flag in the stored record alone chooses the page: true opens "/guestWaiting", false
// opens "/building". Neither case may contact the server, not even to synchronise.
TEST_F(GuestLoginTest, AStoredGuestWithTheSameCodeIsRestoredWithoutARequest) {
    for (const auto& [waiting, route] : {std::pair{true, "/guestWaiting"}, std::pair{false, "/building"}}) {
        storeGuest(kLink, waiting);
        routes.clear();
        start(kLink);
        EXPECT_EQ(routes, QStringList{QLatin1String(route)}) << waiting;
        ASSERT_TRUE(test::engine().auth().user());
        EXPECT_TRUE(test::engine().auth().user()->guest);
        EXPECT_EQ(test::engine().auth().user()->buildings.size(), 1u);
        EXPECT_EQ(test::engine().auth().user()->getToken(), QString::fromStdString(kGuestToken));
    }
    EXPECT_TRUE(server->requests().empty());
}

// The stored guest belongs to kLink, so the other code cannot use it and a login request goes out.
// The reply's "L-9" makes this a waiting guest.
TEST_F(GuestLoginTest, ADifferentCodeLogsInAnewEvenWithAStoredGuest) {
    storeGuest(kLink, true);
    serveLogin(loginReply(QStringLiteral("L-9").toStdString()));
    const QString other = QStringLiteral("other-link-4f7a");
    LogCapture log;
    start(other);
    // The code is the guest's key to the building: it never reaches the log.
    EXPECT_FALSE(log.contains(other));
    // The plain token is checked too, since the reply brings it only in sealed form and a log line
    // could show it after it is opened.
    EXPECT_FALSE(log.contains(QString::fromStdString(kGuestToken)));
    ASSERT_EQ(loginRequests(), 1u);
    const auto sent = server->requestsTo("/api/guest/login")[0];
    EXPECT_EQ(sent.queryValue("uuid").value_or(""), other.toStdString());
    EXPECT_FALSE(sent.header("Authorization"));  // a new guest has no token yet
    EXPECT_TRUE(shown(QStringLiteral("لطفا شکیبا باشید"), QStringLiteral("در حال دریافت اطلاعات ...")));
    // Waiting for approval: the login's id is kept, nothing is stored.
    EXPECT_EQ(routes, QStringList{QStringLiteral("/guestWaiting")});
    // The waiting user is built from the login reply alone: uuid is the login's id "L-9" and not
    // the link's code, buildingId is the reply's 11, and no synchronisation has been asked for.
    ASSERT_TRUE(test::engine().auth().user());
    const User& u = *test::engine().auth().user();
    EXPECT_TRUE(u.guest && u.waiting);
    EXPECT_EQ(u.uuid, QStringLiteral("L-9"));
    EXPECT_EQ(u.buildingId, 11);
    EXPECT_EQ(u.mobile, QString::fromStdString(kGuestMobile));
    EXPECT_EQ(test::engine().store().readString(store_keys::kUuid), kLink);  // the older guest stays
    EXPECT_TRUE(server->requestsTo("/api/guest/synchronization").empty());
}

// The text "null" is an answer and means that the link is no longer good. A 503 with no text is a
// failure that says nothing about the link, so no page is opened.
TEST_F(GuestLoginTest, ANullReplyOpensTheExpiredPageAndAnEmptyOneStaysOnTheSplash) {
    server->setReply("/api/guest/login", 200, "null");
    start(kLink);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/guestExpired")});
    EXPECT_FALSE(test::engine().auth().user());

    routes.clear();
    server->setReply("/api/guest/login", 503, "");
    start(kLink);
    EXPECT_TRUE(routes.isEmpty());
    EXPECT_FALSE(test::engine().auth().user());
}

// Follows the whole admission: login, synchronisation under the new token, storing, then
// navigation. The default loginReply() has a null "login", which skips the waiting page.
TEST_F(GuestLoginTest, AnAdmittedGuestIsSynchronisedStoredAndSentOn) {
    serveLogin(loginReply());
    start(kLink);
    const auto sync = server->requestsTo("/api/guest/synchronization");
    ASSERT_EQ(sync.size(), 1u);
    // The header carries the token in plain form although the login reply held it sealed, so it
    // was opened between the two requests.
    EXPECT_EQ(sync[0].header("Authorization").value_or(""), "Bearer " + kGuestToken);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/building")});  // one usable building
    ASSERT_TRUE(test::engine().auth().user());
    EXPECT_TRUE(test::engine().auth().user()->guest);
    EXPECT_EQ(test::engine().auth().user()->buildings.size(), 1u);

    // "uuid" plain, "guest" sealed under the code's key, and "user" as for any user.
    KeyValueStore& s = test::engine().store();
    EXPECT_EQ(s.readString(store_keys::kUuid), kLink);
    EXPECT_TRUE(KeyValueStore::isSealedKey(QStringLiteral("guest")));
    EXPECT_FALSE(KeyValueStore::isSealedKey(QStringLiteral("uuid")));
    const QString sealed = s.readString(store_keys::kGuest);
    EXPECT_FALSE(sealed.contains(QStringLiteral("buildings")));
    const auto stored = storedGuest(kLink);
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ((*stored)["guest"], true);
    EXPECT_EQ((*stored)["buildings"].size(), 1u);
    // Another code may give no value or a value that is no object; value_or() turns the first into
    // null, so both count as unreadable.
    EXPECT_FALSE(storedGuest(QStringLiteral("another code")).value_or(Json()).is_object());
    EXPECT_TRUE(s.containsKey(store_keys::kUser));
}

TEST_F(GuestLoginTest, AFailedGuestSynchronisationKeepsTheBuildingsAndStoresNothing) {
    storeGuest(kLink, false);
    start(kLink);
    ASSERT_EQ(test::engine().auth().user()->buildings.size(), 1u);
    // The address is kept to show later that the very same Building object is still there, not an
    // equal one built again from a reply.
    const Building* before = test::engine().auth().user()->buildings.front().get();
    const QString storedBefore = test::engine().store().readString(store_keys::kGuest);

    // The bodies fail at different depths: no object at all, a user that is a number, no user, and
    // a user whose buildings are not a list. None may replace what is held.
    for (const std::string& body : {std::string("null"), std::string("{\"user\":5}"), std::string("{}"),
                                    std::string("{\"user\":{\"buildings\":7}}")}) {
        server->setReply("/api/guest/synchronization", 200, body);
        std::optional<bool> ok;
        bool ran = false;
        // The first callback belongs to a successful synchronisation and must not run here; the
        // second reports the result either way, so it is the one to wait for.
        test::engine().auth().synchronize([&] { ran = true; }, [&](bool r) { ok = r; });
        ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
        EXPECT_FALSE(*ok) << body;
        EXPECT_FALSE(ran) << body;
        ASSERT_TRUE(test::engine().auth().user());
        ASSERT_EQ(test::engine().auth().user()->buildings.size(), 1u) << body;
        EXPECT_EQ(test::engine().auth().user()->buildings.front().get(), before) << body;
    }
    EXPECT_EQ(test::engine().store().readString(store_keys::kGuest), storedBefore);
}

// The stored uuid still matches the link, so only the record's failure to open sends the guest to
// the server.
TEST_F(GuestLoginTest, AnUnreadableStoredGuestLogsInAnewWithTheLink) {
    storeGuest(kLink, false);
    const QString unreadable = QStringLiteral("bm90IGEgcmVjb3Jk");
    test::engine().store().writeString(store_keys::kGuest, unreadable);
    // Refused: the splash page stays and the stored record is left as it was.
    server->setReply("/api/guest/login", 503, "");
    start(kLink);
    EXPECT_EQ(loginRequests(), 1u);
    EXPECT_TRUE(routes.isEmpty());
    EXPECT_FALSE(test::engine().auth().user());
    EXPECT_EQ(test::engine().store().readString(store_keys::kGuest), unreadable);
    // Admitted: the new record takes its place.
    serveLogin(loginReply());
    start(kLink);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/building")});
    ASSERT_TRUE(storedGuest(kLink).value_or(Json()).is_object());
}

// Waiting guest, broker message, synchronisation, store and page change run in one go, with a
// second MQTT client in the manager's place.
TEST_F(GuestLoginTest, TheManagersAdmissionOverTheBrokerSynchronisesStoresAndNavigates) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    useBroker(broker);
    BrokerRoad& road = test::engine().broker();
    road.install([&broker] { return std::optional<Json>(brokerSettingsFor(broker)); });
    // Declared after the broker, so it is destroyed before it, also when an ASSERT returns early:
    // the engine stops listening and lets go of the road while the broker still runs.
    struct Stop {
        ~Stop() {
            test::engine().broker().server().stopListening();
            test::engine().communication().setMqttRoad(nullptr);
        }
    } stop;

    serveLogin(loginReply("L-1"));
    start(kLink);
    ASSERT_EQ(routes, QStringList{QStringLiteral("/guestWaiting")});
    // The topic's last part is the building_id of the login reply, 11.
    EXPECT_TRUE(road.server().topics().contains(QStringLiteral("server/building/11")));
    ASSERT_TRUE(waitFor([&] { return road.server().anyConnected(); }));

    MqttClient manager(QStringLiteral("manager"));
    manager.setOptions(clientOptionsFor(broker));
    ASSERT_TRUE(manager.connectToBroker());
    ASSERT_TRUE(waitFor([&] { return manager.isConnected(); }));

    // The value is JSON text inside the JSON command, so it is dumped once by itself and again
    // with the command around it.
    auto admit = [&](const char* id) {
        const Json command = {{"command", 22}, {"value", dumpCompact(Json{{"id", id}})}};
        manager.publish(QStringLiteral("server/building/11"), QByteArray::fromStdString(dumpCompact(command)), 0);
    };
    // Another guest's admission does nothing.
    admit("L-2");
    // Something that must not happen cannot be waited for, so the test gives it a fixed time and
    // then looks.
    QTest::qWait(300);
    EXPECT_TRUE(server->requestsTo("/api/guest/synchronization").empty());
    // This guest's: published until the program's subscription has it.
    QElapsedTimer since;
    since.start();
    admit("L-1");
    ASSERT_TRUE(waitFor([&] {
        // Being connected does not prove that the subscription is in place, and a message sent
        // before it would be lost. The admission is repeated about every 250 ms and stops once the
        // synchronisation request is seen.
        if (server->requestsTo("/api/guest/synchronization").empty() && since.elapsed() > 250) {
            admit("L-1");
            since.restart();
        }
        return routes.contains(QStringLiteral("/building"));
    }));
    // The guest is stored under the login's id and not under kLink, so the record opens with the
    // key made from "L-1".
    EXPECT_EQ(test::engine().store().readString(store_keys::kUuid), QStringLiteral("L-1"));
    const auto stored = storedGuest(QStringLiteral("L-1"));
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ((*stored)["buildings"].size(), 1u);
    ASSERT_TRUE(test::engine().auth().user());
    EXPECT_TRUE(test::engine().auth().user()->guest);
    EXPECT_FALSE(test::engine().auth().user()->waiting);
    manager.disconnectFromBroker();
}

}  // namespace
