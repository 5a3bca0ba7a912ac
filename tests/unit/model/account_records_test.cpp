// Server notices, support values, paging, dotted versions, the command's
// user id, catalogue records and the user's JSON for one building.
#include "protocol/commands/mqtt/com_mqtt_extend_connection.h"
#include "core/json.h"
#include "core/cipher.h"
#include "model/building.h"
#include "model/building_services.h"
#include "model/knx_device.h"
#include "model/server_message.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

using namespace mahal;

TEST(ServerMessages, OnlyTheNumberOneMakesAOnceShownMessage) {
    // This text holds the keys fromJson insists on and leaves out once_show and expire_at, which
    // it can do without. The checks below change one Json step by step, so once_show is still 1
    // while expire_at is being tried.
    const char* base = R"({"id":3,"text":"t","message_type":"update","image":"","hide":false,"param_1":"","param_2":""})";
    Json j = Json::parse(base);
    EXPECT_FALSE(ServerMessage::fromJson(j)->onceShow);
    // A JSON true is not taken for the number 1, so a sender that writes a boolean here gets a
    // message that is not once-shown.
    j["once_show"] = true;
    EXPECT_FALSE(ServerMessage::fromJson(j)->onceShow);
    j["once_show"] = 1;
    auto m = ServerMessage::fromJson(j);
    EXPECT_TRUE(m->onceShow);
    EXPECT_EQ(m->messageType, ServerMessageType::update);
    j["expire_at"] = "2026-05-01 10:00:00";
    EXPECT_TRUE(ServerMessage::fromJson(j)->expireAt.has_value());
    // Text that is no date leaves expireAt empty instead of throwing, so a bad expiry does not
    // cost the whole message.
    j["expire_at"] = "later";
    EXPECT_FALSE(ServerMessage::fromJson(j)->expireAt.has_value());
    // Parsed afresh because j has been changed by now. The two optional keys are still written
    // when they were absent on reading: once_show as 0 and expire_at as null, at fixed places in
    // the key order.
    EXPECT_EQ(dumpCompact(ServerMessage::fromJson(Json::parse(base))->toJson()),
              R"({"id":3,"text":"t","once_show":0,"message_type":"update","image":"","expire_at":null,"hide":false,"param_1":"","param_2":""})");

    for (const char* key : {"id", "text", "image", "param_1", "param_2", "hide", "message_type"}) {
        // A new copy for each round keeps exactly one key missing, so the throw can only come from
        // the key printed on failure.
        Json bad = Json::parse(base);
        bad.erase(key);
        EXPECT_THROW(ServerMessage::fromJson(bad), JsonTypeError) << key;
    }
    Json unknown = Json::parse(base);
    // An unknown type name is refused and not mapped to some default, unlike an unknown scenario
    // name in tpConfig, which falls back to Disable.
    unknown["message_type"] = "news";
    EXPECT_THROW(ServerMessage::fromJson(unknown), JsonTypeError);
}

TEST(CrmInfoRecord, AllKeysRequired) {
    CrmInfo info(Json::parse(R"({"id":1,"table_field_id":2,"name":"open","value":"1"})"));
    EXPECT_EQ(dumpCompact(info.toJson()), R"({"id":1,"table_field_id":2,"name":"open","value":"1"})");
    // Only table_field_id is missing here.
    EXPECT_THROW(CrmInfo(Json::parse(R"({"id":1,"name":"open","value":"1"})")), JsonTypeError);
}

TEST(Paging, EmptyPageEndsAndResetStartsAgain) {
    PaginateModel<int> model;
    std::vector<int> seen;
    // An empty page sets isEnded, leaves page at 1 and calls the callback for nothing; the final
    // check of seen would show a stray call.
    model.addMoreModels({}, [&](const int& m) { seen.push_back(m); });
    EXPECT_TRUE(model.isEnded);
    EXPECT_EQ(model.page, 1);
    model.reset();
    model.addMoreModels({1, 2}, [&](const int& m) { seen.push_back(m); });
    // Non-empty pages advance the counter by one each: 1 to 2 after {1, 2}, then 2 to 3 after {3}.
    // The number of records in a page plays no part.
    model.addMoreModels({3}, [&](const int& m) { seen.push_back(m); });
    EXPECT_EQ(model.page, 3);
    EXPECT_FALSE(model.isEnded);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // reset drops the stored models as well as putting page back to 1. The vector seen belongs to
    // the test and is not touched by it.
    model.reset();
    EXPECT_TRUE(model.models.empty());
    EXPECT_EQ(model.page, 1);
}

TEST(AppVersions, PartsCompareAsNumbersAndMissingPartsCountAsZero) {
    struct Case {
        const char* a;
        const char* b;
        bool bigger;
    };
    // Compared as text, "10.0.9" would come after "10.0.10" and "9.9.9" after "10.0.0"; these rows
    // catch that. Equal versions are not bigger, and "10.0.0" equals "10.0" because the missing
    // third part counts as 0.
    const Case cases[] = {{"10.0.10", "10.0.9", true}, {"10.1", "10.0.9", true},  {"10.0", "10.0.9", false},
                          {"10.0.9", "10.0.9", false}, {"10.0.9", "10.0", true},   {"10.0.0", "10.0", false},
                          {"9.9.9", "10.0.0", false},  {"10.0.9", "10.0.10", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AppVersion{QString::fromLatin1(c.a)}.biggerThan(AppVersion{QString::fromLatin1(c.b)}), c.bigger)
            << c.a << " vs " << c.b;
    EXPECT_THROW(AppVersion{QStringLiteral("10.x")}.biggerThan(AppVersion{QStringLiteral("10.0")}), AppVersionError);
}

TEST(CommandUser, TakenFromTheLoggedInUserWhenTheCommandIsMade) {
    // The engine is shared between tests, so a user left by an earlier one has to be removed
    // before the value without a login, 0, can be checked.
    test::engine().auth().setUser(nullptr);
    EXPECT_EQ(COMM_MQTT_EXTEND_CONNECTION().user, 0);
    auto user = std::make_shared<User>();
    user->id = 33;
    test::engine().auth().setUser(user);
    // This must be constructed while user 33 is logged in: the constructor copies the id, and the
    // later setUser(nullptr) does not reach into a command already made.
    COMM_MQTT_EXTEND_CONNECTION made;
    test::engine().auth().setUser(nullptr);
    EXPECT_EQ(made.user, 33);  // kept after a logout
    EXPECT_EQ(COMM_MQTT_EXTEND_CONNECTION().user, 0);
}

TEST(Catalogues, RecordsWriteWhatTheyRead) {
    // The keys left out here get defaults, 0 for the three numbers and "both" for the mode, and
    // are written out in full. The integer 2 is held as a real, hence 2.0 in the output.
    auto v = Version::fromJson(Json::parse(R"({"id":1,"persian_name":"p","type_name":"t","version":2})"));
    EXPECT_DOUBLE_EQ(v->version, 2.0);
    EXPECT_EQ(v->communication_mode, VersionCommunicationMode::both);
    EXPECT_EQ(dumpCompact(v->toJson()),
              R"({"id":1,"persian_name":"p","type_name":"t","version":2.0,"subset_device":0,"product_id":0,"is_device":0,"communication_mode":"both"})");
    EXPECT_DOUBLE_EQ(Version::fromJson(v->toJson())->version, 2.0);  // a written real reads back
    // A version given as text is not converted: "2" gives -1.0, and the record is still read.
    EXPECT_DOUBLE_EQ(
        Version::fromJson(Json::parse(R"({"id":1,"persian_name":"p","type_name":"t","version":"2"})"))->version, -1.0);
    EXPECT_THROW(Version::fromJson(Json::parse(R"({"persian_name":"p","type_name":"t"})")), JsonTypeError);

    // The id alone is required of these two keys, as the throw below shows. Absent fields are
    // written as null and not dropped, so the written record has the same keys whatever was read.
    auto d = VersionDefault::fromJson(Json::parse(R"({"id":4,"title":"x"})"));
    EXPECT_EQ(dumpCompact(d->toJson()),
              R"({"id":4,"version_id":null,"version":null,"disable":null,"title":"x","device_code":null,"description":null})");
    EXPECT_THROW(VersionDefault::fromJson(Json::parse(R"({"title":"x"})")), JsonTypeError);

    auto e = Employee::fromJson(Json::parse(R"({"building_id":5,"employee_id":40,"active":1})"));
    EXPECT_TRUE(e->active);
    EXPECT_EQ(dumpCompact(e->toJson()), R"({"building_id":5,"employee_id":40,"active":1})");
    // As with once_show, active is true for the number 1 and not for a JSON true. The two ids may
    // be missing without a throw.
    EXPECT_FALSE(Employee::fromJson(Json::parse(R"({"active":true})"))->active);

    User u;
    EXPECT_TRUE(u.isAnyEmployeeType(false) == false);
    // The argument decides whether "agent" counts as an employee; "employee_devices" counts
    // without it.
    u.role = QStringLiteral("agent");
    EXPECT_FALSE(u.isAnyEmployeeType(false));
    EXPECT_TRUE(u.isAnyEmployeeType(true));
    u.role = QStringLiteral("employee_devices");
    EXPECT_TRUE(u.isEmployeeDevices());
    EXPECT_TRUE(u.isAnyEmployeeType(false));
}

TEST(UserJson, OneBuildingAndAnotherPanelConfiguration) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    TouchPanelConfig panel;
    panel.scenario = TouchPanelScenarioAccess::ReadOnly;
    panel.regions = {61};
    // toJson narrows the list to the building passed in, the second one with id 6, and writes the
    // given panel as tpConfig. Flags not set on the panel come out as false.
    const Json j = user->toJson(user->buildings[1].get(), &panel);
    ASSERT_EQ(j["buildings"].size(), 1u);
    EXPECT_EQ(j["buildings"][0]["id"], 6);
    EXPECT_EQ(dumpCompact(j["tpConfig"]),
              R"({"scenario":"ReadOnly","security":false,"settings":false,"sms":false,"regions":[61]})");
    auto back = User::fromJson(j, test::families());
    EXPECT_EQ(back->crmId, 0);
    EXPECT_EQ(back->email_verified, 0);
    ASSERT_TRUE(back->tpConfig);
    EXPECT_EQ(back->tpConfig->scenario, TouchPanelScenarioAccess::ReadOnly);
}

TEST(UserJson, TouchPanelConfigNeedsItsKeys) {
    // settings, sms and regions are missing, so the whole user is refused. Below, the keys are
    // complete and only the scenario name is unknown, which gives Disable, the choice that grants
    // least.
    EXPECT_THROW(User::fromJson(Json::parse(R"({"tpConfig":{"scenario":"Enable","security":true}})"), test::families()),
                 JsonTypeError);
    auto odd = User::fromJson(Json::parse(
        R"({"tpConfig":{"scenario":"Sometimes","security":true,"settings":true,"sms":false,"regions":[]}})"),
        test::families());
    EXPECT_EQ(odd->tpConfig->scenario, TouchPanelScenarioAccess::Disable);
}

TEST(BoardTopic, MusicSuffixOnlyForABoardThatIsNotTheMain) {
    // Building 5 names board 7 as its main board. Building 6 has device_id 0, which matches
    // neither of its boards 8 and 9. Items 1 and 2 share type 12, one on board 7 and one on board
    // 8.
    const Json j = Json::parse(R"({"id": 12,
      "itemTypes": [{"id": 12, "name": "m", "persian_name": "m", "dt": 12, "ot": 12, "log": 0}],
      "buildings": [
        {"id": 5, "device_id": 7, "devices": [{"id": 7, "uid": "M", "address": 1}],
         "items": [{"id": 1, "item_type_id": 12, "device_id": 7}]},
        {"id": 6, "device_id": 0, "devices": [{"id": 8, "uid": "L", "address": 1}, {"id": 9, "uid": "P", "address": 2}],
         "items": [{"id": 2, "item_type_id": 12, "device_id": 8}]}]})");
    auto user = User::fromJson(j, test::families());
    // Board 7 carries a type 12 item too, but being the main board it keeps "/Building". Board 8
    // is not the main board and gets "/Music"; board 9 has no such item and stays with
    // "/Building".
    EXPECT_EQ(user->buildings[0]->devices[0]->setDeviceType(), QStringLiteral("/Building"));
    EXPECT_EQ(user->buildings[1]->devices[0]->setDeviceType(), QStringLiteral("/Music"));
    EXPECT_EQ(user->buildings[1]->devices[1]->setDeviceType(), QStringLiteral("/Building"));
    EXPECT_EQ(user->buildings[1]->getMusicPlayers().size(), 1u);
}

namespace {
// Counts logouts in place of the real services. It registers itself as a raw pointer in the shared
// session and takes itself out on destruction, so the session never points at a dead object. A
// test must create it before calling getToken, and hold one at a time, since destroying one clears
// the slot.
class LogoutRecorder : public SessionServices {
public:
    LogoutRecorder() { test::session().roads().sessionServices = this; }
    ~LogoutRecorder() override { test::session().roads().sessionServices = nullptr; }
    void synchronize(std::function<void()>) override {}
    void navigateToDashboard() override {}
    void logout() override { ++logouts; }
    int logouts = 0;
};
}  // namespace

TEST(UserToken, AnUnreadableAccountTokenLogsTheUserOut) {
    LogoutRecorder services;
    auto user =
        User::fromJson(Json::parse(R"({"mobile":"09123456789","token":"AAAAAAAAAAAAAAAAAAAAAA=="})"), test::families());
    // With accountServer false an unreadable token gives an empty string and nothing else. The
    // default argument gives the same string and also logs out, so the order of these calls
    // matters to the count.
    EXPECT_EQ(user->getToken(/*accountServer=*/false), QString());
    EXPECT_EQ(services.logouts, 0);
    EXPECT_EQ(user->getToken(), QString());
    EXPECT_EQ(services.logouts, 1);
    auto good = User::fromJson(test::fixtureJson(), test::families());
    EXPECT_EQ(good->getToken(), QStringLiteral("tok-5f2a9c1e77"));
    EXPECT_EQ(services.logouts, 1);
}

// Tokens as the account server enciphers them: zero-padded to whole blocks
// under the user key, so one of exactly 16 or 32 bytes has no NUL at all.
struct TokenCase {
    const char* what;
    const char* plain;     // enciphered under the key of mobile 09123456789
    const char* expected;  // what getToken gives
};

// No state of its own: every table row runs as a separate test with a fresh LogoutRecorder, so the
// count starts at 0.
class UserTokenLengths : public ::testing::TestWithParam<TokenCase> {};

TEST_P(UserTokenLengths, ReadWhateverThePadding) {
    const auto& c = GetParam();
    LogoutRecorder services;
    const QString mobile = QStringLiteral("09123456789");
    // getToken derives its key from the record's mobile, so the token has to be sealed under the
    // same number that goes into j below.
    const auto sealed = Cipher(User::userKey(mobile)).encryptStringForServer(QString::fromUtf8(c.plain));
    ASSERT_TRUE(sealed.has_value());
    Json j = Json::object();
    j["mobile"] = toStd(mobile);
    j["token"] = toStd(*sealed);
    auto user = User::fromJson(j, test::families());
    EXPECT_EQ(user->getToken(), QString::fromUtf8(c.expected)) << c.what;
    EXPECT_EQ(services.logouts, 0) << c.what;
}

// With blocks of 16, 15 bytes take one NUL and 17 take fifteen. The eight letters need two bytes
// each in UTF-8, so they fill a block exactly though the string has length 8. In the last row the
// spaces are part of the plain text and are trimmed after deciphering.
INSTANTIATE_TEST_SUITE_P(
    Table, UserTokenLengths,
    ::testing::Values(TokenCase{"15 bytes, one NUL", "tok-5f2a9c1e77a", "tok-5f2a9c1e77a"},
                      TokenCase{"16 bytes, no NUL", "tok-5f2a9c1e77ab", "tok-5f2a9c1e77ab"},
                      TokenCase{"17 bytes", "tok-5f2a9c1e77abc", "tok-5f2a9c1e77abc"},
                      TokenCase{"32 bytes, no NUL", "0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"},
                      TokenCase{"16 UTF-8 bytes of 8 letters", "\xd8\xaa\xd9\x88\xda\xa9\xd9\x86\xd8\xaa\xd9\x88\xda\xa9\xd9\x86",
                                "\xd8\xaa\xd9\x88\xda\xa9\xd9\x86\xd8\xaa\xd9\x88\xda\xa9\xd9\x86"},
                      TokenCase{"white space around", "  tok-1  ", "tok-1"}));

TEST(UserToken, ATokenOfAnotherUserKeyLogsOut) {
    LogoutRecorder services;
    // Whole blocks enciphered for another mobile: deciphered here it is noise.
    const auto sealed = Cipher(User::userKey(QStringLiteral("09350000000")))
                            .encryptStringForServer(QStringLiteral("0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(sealed.has_value());
    Json j = Json::object();
    // This differs from the number the token was sealed under, so getToken works with another key.
    // The plain text fills two blocks, so the outcome does not hang on padding.
    j["mobile"] = "09123456789";
    j["token"] = toStd(*sealed);
    EXPECT_EQ(User::fromJson(j, test::families())->getToken(), QString());
    EXPECT_EQ(services.logouts, 1);
    // So is an empty token.
    EXPECT_EQ(User::fromJson(Json::parse(R"({"mobile":"09123456789"})"), test::families())->getToken(), QString());
    // The same recorder serves both users, so the second failure takes the count from 1 to 2.
    EXPECT_EQ(services.logouts, 2);
}
