// Refreshing and removing a building's users against the account-server peer.
#include "account_fixture.h"

#include "core/json.h"
#include "core/cipher.h"
#include "model/building.h"
#include "services/users_service.h"

using namespace mahal;
using namespace mahal::test;

namespace {

// Runs the users service against the fixture's server, with scripted replies for the list and
// remove endpoints. SetUp logs in, syncs and gives building 11 a single stale user, 501, so a test
// can tell a replaced list from one left alone. Each test sets a reply, makes the call through a
// helper that waits for the callback, then looks at the building in memory, the encrypted user in
// the store and the requests that were sent.
class UsersServiceTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        logInDirectly();
        ASSERT_TRUE(sync());
        home = test::engine().auth().user()->findBuilding(11);
        ASSERT_NE(home, nullptr);
        home->users.clear();
        home->users.push_back(User::fromJson(Json{{"id", 501}, {"name", "old"}}, mahal::test::engine().families()));
        // Dropped last, so that messages from the login and sync can't be taken for those of the
        // call under test.
        messages.clear();
    }

    // The outer optional says the callback ran, the inner one is its answer. Both a wait that runs
    // out and a callback without a value return nullopt, but the first also records a failure
    // here.
    std::optional<QString> refresh(std::int64_t buildingId = 11) {
        std::optional<std::optional<QString>> r;
        test::engine().users().refreshUsers(buildingId, [&](std::optional<QString> v) { r = std::move(v); });
        EXPECT_TRUE(waitFor([&] { return r.has_value(); }));
        return r.value_or(std::nullopt);
    }
    std::vector<std::int64_t> userIds() const {
        std::vector<std::int64_t> ids;
        for (const auto& u : home->users) ids.push_back(u ? u->id : -1);
        return ids;
    }
    // Reads the users back from the store, not from memory: the key comes from the stored mobile
    // number, and the decrypted text is trimmed to its JSON before parsing. Text that does not
    // parse gives an empty list, and a user without an id counts as -1.
    std::vector<std::int64_t> storedUserIds() const {
        KeyValueStore& s = test::engine().store();
        const auto j = parseJson(cipher_trim::json(
            Cipher(User::userKey(s.readString(store_keys::kMobile))).decryptBase64(s.readString(store_keys::kUser))));
        std::vector<std::int64_t> ids;
        if (!j) return ids;
        for (const Json& b : (*j)["buildings"])
            if (b["id"] == 11 && b.contains("users"))
                for (const Json& u : b["users"]) ids.push_back(u.value("id", -1));
        return ids;
    }

    // Not owned: it points at building 11 of the logged-in user, looked up again in each SetUp.
    Building* home = nullptr;
};

TEST_F(UsersServiceTest, RefreshPutsTheAdminFirstThenTheListAndStores) {
    // The plain string among the users is skipped without failing the reply, and the admin goes in
    // front, so the order is 9, 3, 4.
    server->setReply(
        "/api/building/getUsers", 200,
        R"({"users":[{"id":3,"name":"a"},"unreadable",{"id":4,"name":"b"}],"admin":{"id":9,"role":"admin"}})");
    EXPECT_EQ(refresh(), QStringLiteral("ok"));
    EXPECT_EQ(userIds(), (std::vector<std::int64_t>{9, 3, 4}));
    EXPECT_EQ(storedUserIds(), (std::vector<std::int64_t>{9, 3, 4}));
    const auto sent = server->requestsTo("/api/building/getUsers");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("id").value_or(""), "11");
    EXPECT_TRUE(
        shown(QStringLiteral("لطفا شکیبا باشید"), QStringLiteral("دستگاه در حال دریافت اطلاعات شما از سرور می باشد")));
    EXPECT_TRUE(shown(QString(), QStringLiteral("با موفقیت انجام شد")));

    // Without an admin the list alone.
    server->setReply("/api/building/getUsers", 200, R"({"users":[{"id":4}],"admin":"nobody"})");
    EXPECT_EQ(refresh(), QStringLiteral("ok"));
    EXPECT_EQ(userIds(), (std::vector<std::int64_t>{4}));
}

TEST_F(UsersServiceTest, AReplyWithoutAUsersListLeavesTheBuildingsUsersAndTheStore) {
    // Saved first so the store holds a known text; the comparison at the end then shows that none
    // of the failed refreshes wrote to it.
    test::engine().auth().save();
    const QString storedBefore = test::engine().store().readString(store_keys::kUser);
    for (const char* body :
         {R"({"admin":{"id":9}})", R"({"admin":{"id":9},"users":{"id":3}})", "null", "[]", "not json"}) {
        server->setReply("/api/building/getUsers", 200, body);
        EXPECT_EQ(refresh(), std::nullopt) << body;
        EXPECT_EQ(userIds(), (std::vector<std::int64_t>{501})) << body;
    }
    server->setReply("/api/building/getUsers", 500, "");
    EXPECT_EQ(refresh(), std::nullopt);
    // A building that is not the user's.
    server->setReply("/api/building/getUsers", 200, R"({"users":[]})");
    // The reply is a valid empty list, so the unknown building id alone makes this fail, and
    // building 11 must not be emptied by it.
    EXPECT_EQ(refresh(4040), std::nullopt);
    EXPECT_EQ(userIds(), (std::vector<std::int64_t>{501}));
    EXPECT_EQ(test::engine().store().readString(store_keys::kUser), storedBefore);
}

TEST_F(UsersServiceTest, RemoveIsOkOnlyWhenTheServerSaysSo) {
    auto remove = [&] {
        std::optional<std::optional<QString>> r;
        test::engine().users().removeUser(11, 3, [&](std::optional<QString> v) { r = std::move(v); });
        EXPECT_TRUE(waitFor([&] { return r.has_value(); }));
        return r.value_or(std::nullopt);
    };
    // Only the string "ok" counts: another text, a number and a null body all end without a value.
    for (const auto& [body, expected] : {std::pair{R"({"msg":"ok"})", true}, std::pair{R"({"msg":"no"})", false},
                                         std::pair{R"({"msg":1})", false}, std::pair{"null", false}}) {
        server->setReply("/api/building/removeUser", 200, body);
        EXPECT_EQ(remove().has_value(), expected) << body;
    }
    const auto sent = server->requestsTo("/api/building/removeUser");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].queryValue("building_id").value_or(""), "11");
    EXPECT_EQ(sent[0].queryValue("user_id").value_or(""), "3");
    EXPECT_TRUE(
        shown(QStringLiteral("لطفا شکیبا باشید"), QStringLiteral("دستگاه در حال دریافت اطلاعات شما از سرور می باشد")));
    EXPECT_EQ(userIds(), (std::vector<std::int64_t>{501}));  // the caller refreshes
}

}  // namespace
