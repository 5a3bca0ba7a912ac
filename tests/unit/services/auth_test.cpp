// Login, storing and restoring the user, logout and synchronisation against
// the HTTPS account-server peer.
#include "account_fixture.h"

#include "core/json.h"
#include "core/cipher.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

using namespace mahal;
using namespace mahal::test;

namespace {

// Steps shared by the tests below. logIn() and restart() drive the engine's real login and start,
// while buildingIds() and storedUser() read back the two places the result lives: the model in
// memory and the record in the store.
class AuthTest : public AccountFixture {
protected:
    // Goes through both steps of a login, the phone check and then the code, and returns true only
    // when both succeed. An empty code stands for the account's own. It reports failure instead of
    // asserting, so tests can also expect a refused login.
    bool logIn(const QString& code = {}) {
        auto& auth = test::engine().auth();
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a reply. With a single optional, a failed check would look the same as one still under
        // way.
        std::optional<std::optional<Json>> phone;
        auth.checkPhone(QString::fromStdString(server->account.mobile), true, true,
                        [&](std::optional<Json> r) { phone = std::move(r); });
        if (!waitFor([&] { return phone.has_value(); }) || !phone->has_value()) return false;
        std::optional<bool> ok;
        auth.login(code.isEmpty() ? QString::fromStdString(server->account.code) : code, {},
                   [&](bool r) { ok = r; });
        if (!waitFor([&] { return ok.has_value(); })) return false;
        // Callers check the routes and the store straight after this, so pending work gets its
        // turn first.
        settle();
        return *ok;
    }

    // Without a user the list is empty. A null building shows up as -1, so a hole in the list
    // fails the comparison instead of crashing the test.
    std::vector<std::int64_t> buildingIds() const {
        std::vector<std::int64_t> ids;
        if (auto* u = test::engine().auth().user())
            for (const auto& b : u->buildings) ids.push_back(b ? b->id : -1);
        return ids;
    }

    // The stored "user" record as the store holds it, deciphered.
    std::optional<Json> storedUser() const {
        KeyValueStore& s = test::engine().store();
        if (!s.containsKey(store_keys::kUser)) return std::nullopt;
        // The key is derived from the mobile number, which is itself read from the store, so the
        // record can be read only while kMobile is still stored beside it.
        const QString plain = cipher_trim::json(
            Cipher(User::userKey(s.readString(store_keys::kMobile))).decryptBase64(s.readString(store_keys::kUser)));
        return parseJson(plain);
    }

    // Restarts the login state as a new process would and runs the start
    // decision.
    void restart() {
        // The reset drops what is held in memory but leaves the store alone, so whatever user
        // appears afterwards was read from the stored record. Clearing the routes leaves only
        // those the start itself chooses.
        test::engine().auth().resetForTest();
        routes.clear();
        bool done = false;
        test::engine().auth().auth([&] { done = true; });
        // Checked before settle(), so auth() has to call back before it returns.
        EXPECT_TRUE(done);
        settle();
    }
};

TEST_F(AuthTest, CheckPhoneLoginAndSynchronisationLoadTheUsersBuildings) {
    LogCapture log;
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    ASSERT_TRUE(auth.user());
    EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{11, 12}));
    EXPECT_EQ(auth.user()->getToken(), QString::fromStdString(server->account.token));
    EXPECT_EQ(auth.minifiedEmail(), QStringLiteral("ab***ef@example.com"));
    EXPECT_TRUE(auth.lastSync().has_value());
    EXPECT_FALSE(auth.forceSync());
    EXPECT_TRUE(auth.forceDbUpdate());
    EXPECT_EQ(routes, QStringList{QStringLiteral("/dashboard")});  // two buildings

    // What went over the wire.
    const auto login = server->requestsTo("/api/mobileLogin");
    // The sizes are asserted, not just expected, because the lines after them index the first
    // request.
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].queryValue("mobile").value_or(""), server->account.mobile);
    EXPECT_EQ(login[0].queryValue("password").value_or(""), server->account.code);
    EXPECT_EQ(login[0].queryValue("deviceName").value_or(""), "Windows");
    EXPECT_EQ(login[0].queryValue("deviceId").value_or("").size(), 36u);
    EXPECT_FALSE(login[0].queryValue("name"));  // no name given, none sent
    const auto sync = server->requestsTo("/api/synchronization");
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0].header("Authorization").value_or(""), "Bearer " + server->account.token);

    // The stored record: enciphered under the number's key, with the token as
    // the server sent it, and its buildings.
    KeyValueStore& s = test::engine().store();
    EXPECT_EQ(s.readString(store_keys::kMobile), QString::fromStdString(server->account.mobile));
    // A field name readable in the raw value would mean that the record was stored without
    // enciphering.
    EXPECT_FALSE(s.readString(store_keys::kUser).contains(QStringLiteral("buildings")));
    const auto stored = storedUser();
    ASSERT_TRUE(stored);
    // The record and the model's JSON carry the sealed token, while getToken() above returned the
    // plain one. The two forms are not interchangeable in a comparison.
    EXPECT_EQ((*stored)["token"], AccountServer::sealToken(server->account.token, server->account.mobile));
    EXPECT_EQ((*stored)["buildings"].size(), 2u);
    // ... and the whole of it is the user's record as it is held.
    EXPECT_EQ(dumpCompact(*stored), dumpCompact(auth.user()->toJson()));

    // Neither the code nor the token nor a query reached the log.
    for (const std::string& secret :
         {server->account.code, server->account.token, std::string("password="), std::string("mobile=")})
        EXPECT_FALSE(log.contains(QString::fromStdString(secret))) << secret;
}

TEST_F(AuthTest, StartRestoresTheStoredUserAndChoosesTheRoute) {
    ASSERT_TRUE(logIn());
    int started = 0;
    restart();
    test::engine().auth().hooks.afterStart = [&] { ++started; };
    EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{11, 12}));
    EXPECT_EQ(routes, QStringList{QStringLiteral("/dashboard")});

    // One building: its page, unless it is deactivated.
    for (const auto& [status, route] : {std::pair{"active", "/building"}, std::pair{"deactive", "/dashboard"}}) {
        // The server's record is changed for good: the first pass cuts it to building 11, and the
        // second starts from that and changes only the status.
        Json user = server->syncUser;
        user["buildings"] = Json::array({server->syncUser["buildings"][0]});
        user["buildings"][0]["status"] = status;
        server->syncUser = user;
        // The synchronisation puts the changed user into the store, and the restart then has to
        // choose its route from that stored copy.
        ASSERT_TRUE(sync());
        restart();
        EXPECT_EQ(routes, QStringList{QLatin1String(route)}) << status;
        // Building 11 is selected in both cases, even when its status sends the start to the
        // dashboard. The fallback 0 makes a missing selection fail.
        EXPECT_EQ(test::engine().auth().selectedBuildingId.value_or(0), 11);
    }
}

// With a screen, a start's server requests (the status and the support
// data) are sent once its first frame is drawn; a logout before then sends
// none.
TEST_F(AuthTest, AStartsServerRequestsWaitForTheFirstFrame) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    // The pass without logout has to come first: a logout erases the stored user, and a start
    // after it would have nothing to restore.
    for (const bool logoutFirst : {false, true}) {
        auth.resetForTest();
        routes.clear();
        std::vector<std::function<void()>> afterFrame;
        int status = 0;
        int support = 0;
        // Holds the work back instead of running it, so the test decides when the frame is drawn.
        auth.hooks.afterNextFrame = [&](std::function<void()> f) { afterFrame.push_back(std::move(f)); };
        auth.hooks.afterStart = [&] { ++status; };
        auth.hooks.getCrmInfo = [&] { ++support; };
        auth.auth({});
        settle();
        EXPECT_EQ(routes, QStringList{QStringLiteral("/dashboard")}) << logoutFirst;
        // Both counters only go up, so a sum of zero proves that neither hook has run.
        EXPECT_EQ(status + support, 0) << "before the frame";
        if (logoutFirst) auth.logout();
        // The list is emptied before its functions run, so one that asks for another frame adds to
        // a fresh list and does not disturb this loop.
        for (const auto& f : std::exchange(afterFrame, {})) f();
        EXPECT_EQ(status, logoutFirst ? 0 : 1);
        EXPECT_EQ(support, logoutFirst ? 0 : 1);
    }
    // The hooks refer to locals of the loop above, so they must not stay in place once those are
    // gone.
    auth.hooks = {};
}

TEST_F(AuthTest, StartWithoutAStoredUser) {
    // Nobody has logged in here, so the store holds no user and the start asks for a phone number.
    restart();
    EXPECT_EQ(routes, QStringList{QStringLiteral("/checkPhone")});
    // A registered panel without a user waits for its registration.
    test::engine().store().writeString(store_keys::kIsTP, QStringLiteral("true"));
    restart();
    EXPECT_EQ(routes, QStringList{QStringLiteral("/tpRegistration")});
    EXPECT_TRUE(test::engine().auth().isTouchPanel());
}

TEST_F(AuthTest, StoredUserWithoutTokenIsLoggedOutAndGoesNoFurther) {
    ASSERT_TRUE(logIn());
    Json stored = *storedUser();
    // Only the token is emptied, and the record is enciphered again under the same key. It
    // therefore still deciphers and parses, and the start has to stop at the missing token.
    stored["token"] = "";
    test::engine().store().writeString(
        store_keys::kUser,
        *Cipher(User::userKey(QString::fromStdString(server->account.mobile))).encryptString(dumpCompactQ(stored)));
    int prepared = 0;
    test::engine().auth().resetForTest();
    // Set between the reset and the start, so it counts only what auth() itself sets going.
    test::engine().auth().hooks.prepareMqtt = [&] { ++prepared; };
    routes.clear();
    test::engine().auth().auth();
    settle();
    // A logout leads to "/", whereas a start that finds no record leads to "/checkPhone". The
    // route thus shows that the record was found and then given up.
    EXPECT_EQ(routes, QStringList{QStringLiteral("/")});
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(test::engine().auth().user());
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
}

TEST_F(AuthTest, OneMalformedBuildingDoesNotEraseTheStore) {
    ASSERT_TRUE(logIn());
    Json stored = *storedUser();
    // Text where a list belongs spoils building 12 alone; the user and building 11 stay readable.
    stored["buildings"][1]["floors"] = "not a list";
    test::engine().store().writeString(
        store_keys::kUser,
        *Cipher(User::userKey(QString::fromStdString(server->account.mobile))).encryptString(dumpCompactQ(stored)));
    const QString sealed = test::engine().store().readString(store_keys::kUser);
    restart();
    EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{11}));
    // The stored text must be unchanged to the letter. Saving the shortened list back would lose
    // building 12 for good.
    EXPECT_EQ(test::engine().store().readString(store_keys::kUser), sealed);
    // With only building 11 loaded, the start treats the user as having one building and opens its
    // page.
    EXPECT_EQ(routes, QStringList{QStringLiteral("/building")});
}

TEST_F(AuthTest, UnreadableStoredRecordLogsOut) {
    ASSERT_TRUE(logIn());
    // This value was not enciphered under the user's key, so no user can be read from it at all.
    // Unlike a single bad building, that ends in a logout and erases the record.
    test::engine().store().writeString(store_keys::kUser, QStringLiteral("bm90IGEgcmVjb3Jk"));
    restart();
    EXPECT_FALSE(test::engine().auth().user());
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
    EXPECT_EQ(routes, QStringList{QStringLiteral("/")});
}

TEST_F(AuthTest, LogoutErasesTheStoreOnceAndStopsTheTransports) {
    ASSERT_TRUE(logIn());
    // Written so that the loop below can show that a logout erases settings too, not just the
    // login's own keys.
    test::engine().store().writeString(store_keys::kLocale, QStringLiteral("en"));
    int stopped = 0;
    test::engine().auth().hooks.stopTransports = [&] { ++stopped; };
    routes.clear();
    test::engine().auth().logout();
    settle();
    EXPECT_FALSE(test::engine().auth().user());
    for (const char* key : {store_keys::kUser, store_keys::kMobile, store_keys::kForceSync, store_keys::kLocale})
        EXPECT_FALSE(test::engine().store().containsKey(key)) << key;
    // A logged-out state asks for a forced synchronisation again, where a completed login had left
    // this false.
    EXPECT_TRUE(test::engine().auth().forceSync());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/")});
    // Already logged out: nothing more happens.
    test::engine().auth().logout();
    settle();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(routes.size(), 1);
}

TEST_F(AuthTest, TouchPanelLogoutKeepsTheRecord) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    // In touch panel mode a logout keeps the user record and goes back to the building page
    // instead of "/".
    auth.setTouchPanel(true);
    routes.clear();
    auth.logout();
    auth.logout();
    settle();
    // Exactly one route after two logouts, so the second one navigates nowhere.
    EXPECT_EQ(routes, QStringList{QStringLiteral("/building")});
    EXPECT_FALSE(auth.adminSynced());
    EXPECT_EQ(auth.selectedBuildingId.value_or(0), 11);
    EXPECT_TRUE(test::engine().store().containsKey(store_keys::kUser));
}

TEST_F(AuthTest, FailedLoginsCompleteAsFalseAndStoreNothing) {
    // A status of 0 leaves the server's normal login reply in place, and a null syncBody does the
    // same for the synchronisation. The last case uses this to let the login pass and fail only
    // the step after it.
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* syncBody;  // reply of the synchronisation, when set
    };
    const Case cases[] = {
        {"null reply", 200, "null", nullptr},
        {"not JSON", 200, "<html>", nullptr},
        {"no token", 200, "{\"x\":1}", nullptr},
        {"server error", 500, "{}", nullptr},
        {"synchronisation fails", 0, "", "{\"message\":\"boom\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replies stay set until cleared. Without this the last case would still get the previous
        // case's 500 at its login and never reach the synchronisation.
        server->clearReplies();
        if (c.status) server->setReply("/api/mobileLogin", c.status, c.body);
        if (c.syncBody) server->setReply("/api/synchronization", 500, c.syncBody);
        routes.clear();
        messages.clear();
        EXPECT_FALSE(logIn());
        EXPECT_FALSE(test::engine().auth().user());
        // In the last case the server has already accepted the code, yet no user may remain: a
        // login counts only once its synchronisation has succeeded.
        EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
        EXPECT_TRUE(routes.isEmpty());  // stays on the check-phone page
    }
    // The null reply told the user.
    server->clearReplies();
    server->setReply("/api/mobileLogin", 200, "null");
    messages.clear();
    EXPECT_FALSE(logIn());
    EXPECT_TRUE(shown(QStringLiteral("اخطار"), QStringLiteral("قطع ارتباط")));
}

TEST_F(AuthTest, WrongCodeShowsTheServersMessage) {
    // A non-empty code is passed on as it is, so the refusal comes from the server and its text
    // reaches the user, trailing newline included.
    EXPECT_FALSE(logIn(QStringLiteral("0000")));
    EXPECT_TRUE(shown(QStringLiteral("خطا"), QStringLiteral("کد وارد شده صحیح نیست\n")));
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
}

TEST_F(AuthTest, OneSynchronisationAtATime) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    int firstDone = 0, secondDone = 0;
    std::optional<bool> first, second;
    auth.synchronize([&] { ++firstDone; }, [&](bool ok) { first = ok; });
    // Started while the first is still under way. The refusal has to arrive inside this call,
    // which is why the next line asserts without waiting.
    auth.synchronize([&] { ++secondDone; }, [&](bool ok) { second = ok; });
    ASSERT_TRUE(second.has_value());  // refused at once
    EXPECT_FALSE(*second);
    ASSERT_TRUE(waitFor([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_EQ(firstDone, 1);
    // The first callback runs on success only; a refused call reports through its second callback
    // alone.
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(server->requestsTo("/api/synchronization").size(), 2u);  // login's and the first
    EXPECT_FALSE(auth.isSyncing());
}

TEST_F(AuthTest, UnreadableSynchronisationKeepsTheTreeTheTimersAndTheStore) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    // The addresses are kept so that the loop can check for the very same objects. A tree rebuilt
    // with equal contents would pass the id check but lose its running timers.
    Building* before = auth.user()->buildings.front().get();
    KnxDevice* board = before->devices.front().get();
    board->timerDisconnectStart();
    const QString sealed = test::engine().store().readString(store_keys::kUser);
    Json broken = server->syncUser;
    // Text in place of the user's own id makes the whole user unreadable, not just one of its
    // buildings.
    broken["id"] = "seven";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // The order matters: stopping the server comes last, since no case after it could get a reply.
    const Case cases[] = {
        {"user of the wrong shape", [&] { server->setReply("/api/synchronization", 200, Json{{"user", broken}}.dump()); }},
        {"no user", [&] { server->setReply("/api/synchronization", 200, "{\"other\":1}"); }},
        {"JSON null", [&] { server->setReply("/api/synchronization", 200, "null"); }},
        {"not JSON", [&] { server->setReply("/api/synchronization", 200, "<html>down</html>", "text/html"); }},
        {"cut off", [&] { server->setTruncated("/api/synchronization"); }},
        {"server down", [&] { server->stop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(sync());
        ASSERT_TRUE(auth.user());
        EXPECT_EQ(auth.user()->buildings.front().get(), before);
        EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{11, 12}));
        EXPECT_TRUE(board->timerRunning());
        EXPECT_EQ(test::engine().store().readString(store_keys::kUser), sealed);
        EXPECT_FALSE(auth.isSyncing());
    }
}

TEST_F(AuthTest, SynchronisationReplacesTheTreeAndStopsTheOldBoards) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    // This board belongs to the tree that the synchronisation replaces, so the pointer is not used
    // again after sync().
    KnxDevice* oldBoard = auth.user()->buildings.front()->devices.front().get();
    oldBoard->timerDisconnectStart();
    int prepared = 0;
    auth.hooks.prepareMqtt = [&] { ++prepared; };
    server->syncUser["buildings"][0]["name"] = "خانه نو";
    ASSERT_TRUE(sync());
    EXPECT_EQ(auth.user()->buildings.front()->name, QStringLiteral("خانه نو"));
    EXPECT_EQ(auth.user()->getToken(), QString::fromStdString(server->account.token));  // token kept
    // One successful synchronisation prepares MQTT once for the new tree.
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ((*storedUser())["buildings"][0]["name"], "خانه نو");
}

// The record is written on the store's writer thread: what comes right
// after a save (more saves, a restart's read, a logout) finds the saves
// made in their order, and a logout is never undone by a late write.
TEST_F(AuthTest, WhatFollowsASaveAtOnceFindsItInOrder) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    // Three saves in a row with no flush between them: the restart must find the last name,
    // neither an earlier one nor a missing record.
    for (const QString& name : {QStringLiteral("یک"), QStringLiteral("دو"), QStringLiteral("سه")}) {
        auth.user()->buildings.front()->name = name;
        ASSERT_TRUE(auth.save());
    }
    restart();
    ASSERT_TRUE(auth.user());
    EXPECT_EQ(auth.user()->buildings.front()->name, QStringLiteral("سه"));
    // Read before any flush(), so the result must not depend on the writer having caught up.
    EXPECT_EQ((*storedUser())["buildings"][0]["name"], "سه");
    EXPECT_TRUE(test::engine().store().flush());

    auth.user()->buildings.front()->name = QStringLiteral("چهار");
    ASSERT_TRUE(auth.save());
    // Follows the save directly, so the erasing has to take effect after a write that may still be
    // waiting.
    auth.logout();
    settle();
    EXPECT_TRUE(test::engine().store().flush());
    for (const char* key : {store_keys::kUser, store_keys::kMobile})
        EXPECT_FALSE(test::engine().store().containsKey(key)) << key;
    // The store is already empty, so this start goes to the phone page and not through another
    // logout to "/".
    restart();
    EXPECT_FALSE(auth.user());
    EXPECT_EQ(routes, QStringList{QStringLiteral("/checkPhone")});
}

// With a screen, the record is read from the model once its next frame is
// drawn (what changed meanwhile included), or at once when the store is
// read for it first; a logout before then leaves nothing behind.
TEST_F(AuthTest, TheRecordIsReadFromTheModelAfterTheNextFrame) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    KeyValueStore& store = test::engine().store();
    std::vector<std::function<void()>> afterFrame;
    auth.hooks.afterNextFrame = [&](std::function<void()> f) { afterFrame.push_back(std::move(f)); };
    // Plays one drawn frame: runs what was queued and leaves the queue empty for the next.
    const auto frame = [&] {
        for (const auto& f : std::exchange(afterFrame, {})) f();
    };
    // Stays valid as long as the user's tree does; it is last used before the logout at the end.
    Building& building = *auth.user()->buildings.front();

    building.name = QStringLiteral("یک");
    ASSERT_TRUE(auth.save());
    ASSERT_TRUE(auth.save());
    EXPECT_EQ(afterFrame.size(), 1u) << "one making asked for";
    // Changed after both saves but before the frame. The record has to hold this name, which shows
    // that save() takes no copy of the model at the time of the call.
    building.name = QStringLiteral("دو");
    frame();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ((*storedUser())["buildings"][0]["name"], "دو");

    building.name = QStringLiteral("سه");
    ASSERT_TRUE(auth.save());
    // No frame has been drawn since the save, so it is the read itself that brings the record up
    // to date.
    EXPECT_EQ((*storedUser())["buildings"][0]["name"], "سه") << "read before the frame";
    frame();

    building.name = QStringLiteral("چهار");
    ASSERT_TRUE(auth.save());
    auth.logout();
    settle();
    // The function queued by the save still runs after the logout and must not write the record
    // back.
    frame();
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.containsKey(store_keys::kUser));
    auth.hooks.afterNextFrame = {};
}

TEST_F(AuthTest, LogoutDuringSynchronisationDropsItsReply) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    std::optional<bool> result;
    auth.synchronize({}, [&](bool ok) { result = ok; });
    auth.logout();
    // The caller is still told: a logout turns the outcome into false but does not swallow the
    // callback.
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(auth.user());
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
}

TEST_F(AuthTest, FindingThePanelsOwnBoardSwitchesToTouchPanelMode) {
    ASSERT_TRUE(logIn());
    auto& auth = test::engine().auth();
    auth.tpRegistration().uid = QStringLiteral("QZ-TPA01SERIAL0000000022");
    // Differs from the pk the server gives for this board, so the check below can tell that the
    // server's value was taken over.
    auth.tpRegistration().pk = QStringLiteral("OwnPk00000000000");
    server->panelPk = "k22kkkkkkkkkkkkk";  // the server's pk for the panel's board
    routes.clear();
    messages.clear();
    ASSERT_TRUE(sync());
    settle();
    EXPECT_TRUE(auth.isTouchPanel());
    EXPECT_EQ(auth.tpRegistration().pk, QStringLiteral("k22kkkkkkkkkkkkk"));
    EXPECT_EQ(test::engine().store().readString(store_keys::kIsTP), QStringLiteral("true"));
    EXPECT_TRUE(test::engine().store().containsKey(store_keys::kTpConfig));
    // The panel keeps only building 11, although the login had loaded 12 as well.
    EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{11}));
    ASSERT_TRUE(auth.user()->tpConfig.has_value());
    EXPECT_EQ(auth.user()->tpConfig->scenario, TouchPanelScenarioAccess::Enable);
    EXPECT_TRUE(auth.user()->tpConfig->security);
    EXPECT_FALSE(auth.user()->tpConfig->settings);
    EXPECT_EQ(auth.user()->tpConfig->regions, (std::vector<std::int64_t>{41}));
    EXPECT_EQ((*storedUser())["tpConfig"]["scenario"], "Enable");
    EXPECT_TRUE(routes.contains(QStringLiteral("/building")));
    EXPECT_TRUE(shown(QString(), QStringLiteral("همگام سازی تاچ پنل با موفقیت انجام شد")));
    // The follow-up synchronisation goes wrapped, under the board's pk.
    ASSERT_TRUE(waitFor([&] { return !server->requestsTo("/api/deviceRequests").empty(); }));
    // The request is seen at the server before its reply is handled, so the test also waits for
    // the synchronisation to end.
    ASSERT_TRUE(waitFor([&] { return !auth.isSyncing(); }));
    const auto wrapped = server->requestsTo("/api/deviceRequests");
    EXPECT_NE(wrapped.front().innerJson.find("\"url\":\"api/synchronization\""), std::string::npos);
}

TEST_F(AuthTest, EmployeeWithoutAccessTimeLosesTheBuilding) {
    server->syncUser["role"] = "employee";
    // Only building 11 has an employee entry, and the server grants it no minutes, so 12 must
    // remain.
    server->syncUser["employees"] = Json::array({Json{{"building_id", 11}, {"employee_id", 7}, {"active", 1}}});
    server->employeeMinutes = 0;
    ASSERT_TRUE(logIn());
    // The building goes only after the access time has been asked for, which may be later than the
    // end of the login, hence the wait.
    ASSERT_TRUE(waitFor([&] { return buildingIds() == std::vector<std::int64_t>{12}; }));
    settle();
    EXPECT_TRUE(routes.contains(QStringLiteral("/dashboard")));
    const auto asked = server->requestsTo("/api/building/users/employeeAccessTime");
    ASSERT_GE(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("building_id").value_or(""), "11");
    EXPECT_EQ((*storedUser())["buildings"].size(), 1u);
}

TEST_F(AuthTest, EmailMasking) {
    // The first two and last two characters of the name are kept around "***", so "abcdef" gives
    // "ab***ef". In shorter names the two ends overlap: "ab" gives "ab***ab" and "a" gives
    // "a***a". Text without an "@", or with a bare host such as "localhost", comes back unchanged,
    // while a bracketed address counts as a domain.
    const std::pair<const char*, const char*> cases[] = {
        {"abcdef@example.com", "ab***ef@example.com"},
        {"no-at-sign", "no-at-sign"},
        {"ab@x.io", "ab***ab@x.io"},
        {"a@x.io", "a***a@x.io"},
        {"user@[10.0.0.1]", "us***er@[10.0.0.1]"},
        {"user@localhost", "user@localhost"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Auth::minifyEmail(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace

namespace {

// The model's fixture user record, served by the synchronisation, and the
// shared-item boards looked up through the account server.
TEST_F(AuthTest, ModelFixtureUserLoadsAndFindsItsSharedBoards) {
    QFile f(test::testDataPath(QStringLiteral("user_record.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    server->syncUser = Json::parse(f.readAll().toStdString());
    // The account has to use the record's own number: logIn() checks that number, and the stored
    // record is enciphered under it.
    server->account.mobile = server->syncUser["mobile"].get<std::string>();
    ASSERT_TRUE(logIn());
    EXPECT_EQ(buildingIds(), (std::vector<std::int64_t>{5, 6}));

    // Two devices are offered and the item names 9, the second of them. Simply taking the first
    // would yield "QZ-OTHER".
    server->setReply("/api/building/items/shareItems/getSharedItemDevices/5", 200,
                     R"({"sharedItems":[{"id":77,"building_device_id":9,"item_device_id":9,)"
                     R"("devices":[{"id":8,"uid":"QZ-OTHER","pk":"p8"},{"id":9,"uid":"QZ-SRC9","pk":"p9"}]}]})");
    Building* home = test::engine().auth().user()->findBuilding(5);
    ASSERT_TRUE(home);
    bool done = false;
    home->fillSharedDevices([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    Item* shared = home->findItem(601);
    ASSERT_TRUE(shared);
    ASSERT_TRUE(shared->sharedItemDevice.has_value());
    EXPECT_EQ(shared->sharedItemDevice->id, 9);
    EXPECT_EQ(shared->sharedItemDevice->uid, QStringLiteral("QZ-SRC9"));
    EXPECT_EQ(shared->sharedItemDevice->pk, QStringLiteral("p9"));
    // Given without the building id, yet the request for building 5 is found, so paths that
    // continue past this text count too. A single request serves the whole building.
    const auto asked = server->requestsTo("/api/building/items/shareItems/getSharedItemDevices");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].header("Authorization").value_or(""), "Bearer " + server->account.token);
}

}  // namespace
