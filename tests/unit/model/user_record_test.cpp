// The stored user record: read, link and write back with the exact key
// orders, and what reading rejects.
#include "model/building.h"
#include "core/json.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

using namespace mahal;
using mahal::test::fixtureJson;

namespace {

// What the first write-back of the fixture must give: the fixture itself,
// with the shared item of the first building appended to its items as an
// item of that building.
Json expectedWriteBack() {
    // Starts from the fixture so that only the one intended difference has to be spelled out; any
    // other change in the written record fails the comparison.
    Json expected = fixtureJson();
    // The keys are set in the order in which an item is written.
    Json shared = Json::object();
    shared["hasSchedule"] = true;  // a new item's value
    shared["id"] = 601;
    shared["building_id"] = 5;
    shared["item_type_id"] = 101;
    shared["region_id"] = 52;
    shared["v"] = 0;
    shared["device_id"] = 20;
    shared["on"] = 2;
    shared["shared"] = true;
    shared["name"] = "چراغ حیاط";
    shared["debugName"] = "ویلا";
    shared["options"] = nullptr;
    shared["byKey"] = false;
    shared["log"] = 0;
    // Goes after the items already there, so the existing ones keep their positions.
    expected["buildings"][0]["items"].push_back(shared);
    return expected;
}

}  // namespace

// firstDifference gives an empty text when both sides agree; otherwise the failure shows what it
// found.
TEST(UserRecord, ReadsLinksAndWritesBackInKeyOrder) {
    auto user = User::fromJson(fixtureJson(), test::families());
    const Json written = user->toJson();
    EXPECT_EQ(test::firstDifference(written, expectedWriteBack()), "");

    // A second round changes nothing more.
    auto again = User::fromJson(written, test::families());
    // Starts from the written record, where the shared item already stands among the building's
    // items. Reading it again must not append it a second time.
    EXPECT_EQ(test::firstDifference(again->toJson(), written), "");
}

TEST(UserRecord, LinksBoardsRegionsAndAdminMarks) {
    auto user = User::fromJson(fixtureJson(), test::families());
    ASSERT_EQ(user->buildings.size(), 2u);
    // References into the user's buildings, valid only while `user` lives and its list is
    // unchanged.
    Building& home = *user->buildings[0];
    Building& villa = *user->buildings[1];

    EXPECT_TRUE(home.isAdmin);    // owner
    EXPECT_FALSE(villa.isAdmin);  // neither owner nor active employee

    // The home has a board in Building mode and getDevice() gives board 7. The villa, whose first
    // board is Independent, gives null further down, so callers must check the result.
    ASSERT_NE(home.getDevice(), nullptr);
    EXPECT_EQ(home.getDevice()->id, 7);
    EXPECT_EQ(home.devices[0]->deviceMode, DeviceMode::Building);
    EXPECT_EQ(home.devices[1]->deviceMode, DeviceMode::Dependent);
    EXPECT_EQ(home.devices[2]->deviceMode, DeviceMode::Dependent);
    EXPECT_EQ(villa.devices[0]->deviceMode, DeviceMode::Independent);
    // Compares addresses: each board points back to its building, so a Building must not be copied
    // or moved to another place after linking without setting these again.
    for (const auto& d : home.devices) EXPECT_EQ(d->building, &home);
    EXPECT_EQ(villa.getDevice(), nullptr);

    // The villa's entry for this user lists region 61 only.
    EXPECT_TRUE(villa.regions[0]->allowed);
    EXPECT_FALSE(villa.regions[1]->allowed);
    // The owner is allowed in each region of the home, in contrast to the villa, where the user's
    // entry decides.
    for (const auto& r : home.regions) EXPECT_TRUE(r->allowed);

    // The home's three boards and the villa's one.
    EXPECT_EQ(user->devices().size(), 4u);
    EXPECT_EQ(user->title, QStringLiteral("سارا"));
    // Stops before the next line dereferences an empty optional.
    ASSERT_TRUE(user->buildingUserGuestAccess);
    EXPECT_EQ(*user->buildingUserGuestAccess, std::vector<std::int64_t>{301});
}

TEST(UserRecord, TokenDeciphersWithTheMobileKey) {
    auto user = User::fromJson(fixtureJson(), test::families());
    EXPECT_EQ(user->getToken(), QStringLiteral("tok-5f2a9c1e77"));
}

TEST(UserRecord, RegionsAsTextOrListAndDefaultsOfAbsentKeys) {
    Json j = Json::object();
    // The list may arrive as JSON packed inside a string; both forms must give the same numbers.
    j["regions"] = "[3,5]";
    auto fromText = User::fromJson(j, test::families());
    j["regions"] = Json::array({3, 5});
    auto fromList = User::fromJson(j, test::families());
    ASSERT_TRUE(fromText->regions && fromList->regions);
    EXPECT_EQ(*fromText->regions, *fromList->regions);

    // An absent key reads as 0 although a User made in code starts with 1, so the reader has to
    // set these members even when the key is missing.
    EXPECT_EQ(fromList->scene, 0);
    EXPECT_EQ(fromList->sms, 0);
    User made;
    EXPECT_EQ(made.scene, 1);
    EXPECT_EQ(made.sms, 1);

    test::LogCapture log;
    // Unlike a key of the wrong type, a text that is not JSON does not fail the record: the
    // regions stay unset, which is not the same as an empty list, and a line is logged.
    j["regions"] = "not json";
    auto bad = User::fromJson(j, test::families());
    EXPECT_FALSE(bad->regions.has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("regions unreadable")));
}

// The two entries share id 3 and differ only in name, so the id alone makes them duplicates and
// the order in the file decides which stays.
TEST(UserRecord, DuplicateBuildingsKeepTheFirstOnly) {
    Json j = Json::object();
    Json a = Json::object();
    a["id"] = 3;
    a["name"] = "first";
    Json b = a;
    b["name"] = "second";
    j["buildings"] = Json::array({a, b});
    auto user = User::fromJson(j, test::families());
    ASSERT_EQ(user->buildings.size(), 1u);
    EXPECT_EQ(user->buildings[0]->name, QStringLiteral("first"));
}

// Bad input fails the whole record with a type error naming the key.
struct BadUserCase {
    const char* what;
    const char* json;
    // A piece of the error message that has to be present. Where it includes the quotes, as in
    // "\"id\"", the key must be named in quoted form.
    const char* mentions;
};

class BadUserRecord : public ::testing::TestWithParam<BadUserCase> {};

TEST_P(BadUserRecord, FailsWithAClearError) {
    const auto& c = GetParam();
    try {
        User::fromJson(Json::parse(c.json), test::families());
        // Reached only if reading did not throw. FAIL records the failure and returns without
        // throwing, so the handler below does not see it.
        FAIL() << c.what << " was accepted";
    } catch (const JsonTypeError& e) {
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
}

// Each row breaks one rule and names the key that must be blamed: the touch-key row has key_1 to
// key_7, leaving key_8 as the one missing, and the board rows leave out "id", "uid" and "address"
// in turn.
INSTANTIATE_TEST_SUITE_P(
    Table, BadUserRecord,
    ::testing::Values(
        BadUserCase{"wrong scalar type", R"({"id":"12"})", "\"id\""},
        BadUserCase{"list key not a list", R"({"versions":{}})", "\"versions\""},
        BadUserCase{"version with unknown mode",
                    R"({"versions":[{"id":1,"persian_name":"x","type_name":"y","communication_mode":"wifi"}]})",
                    "communication_mode"},
        BadUserCase{"version without type name", R"({"versions":[{"id":1,"persian_name":"x"}]})", "type_name"},
        BadUserCase{"touch-key type missing a key",
                    R"({"touchKeyTypes":[{"id":1,"touch_key_group_id":1,"name":"t","key_1":1,"key_2":1,"key_3":1,"key_4":1,"key_5":1,"key_6":1,"key_7":1}]})",
                    "key_8"},
        BadUserCase{"no date-time", R"({"dateTime":"yesterday"})", "dateTime"},
        BadUserCase{"board without id", R"({"buildings":[{"id":1,"devices":[{"uid":"u","address":1}]}]})", "\"id\""},
        BadUserCase{"board without uid", R"({"buildings":[{"id":1,"devices":[{"id":1,"address":1}]}]})", "\"uid\""},
        BadUserCase{"board without address", R"({"buildings":[{"id":1,"devices":[{"id":1,"uid":"u"}]}]})",
                    "\"address\""},
        BadUserCase{"board force_update not an integer",
                    R"({"buildings":[{"id":1,"devices":[{"id":1,"uid":"u","address":1,"force_update":true}]}]})",
                    "force_update"},
        BadUserCase{"region without y", R"({"buildings":[{"id":1,"regions":[{"id":1,"x":0.5}]}]})", "\"y\""},
        BadUserCase{"region x a text", R"({"buildings":[{"id":1,"regions":[{"id":1,"x":"0.5","y":1}]}]})", "\"x\""},
        BadUserCase{"element neither null nor object", R"({"buildings":[{"id":1,"floors":[3]}]})", "floors"},
        BadUserCase{"building list key null", R"({"buildings":[{"id":1,"items":null}]})", "items"},
        BadUserCase{"groups without integer building id", R"({"buildings":[{"id":"1","itemGroups":[]}]})", "\"id\""},
        BadUserCase{"group missing name",
                    R"({"buildings":[{"id":1,"itemGroups":[{"id":1,"region_id":1,"master_item_id":1}]}]})",
                    "\"name\""},
        BadUserCase{"building options a list", R"({"buildings":[{"id":1,"options":[]}]})", "options"}));

// A null inside a list is an empty slot that keeps its place, whereas null for the list itself, as
// in "items": null, fails the record in the table above.
TEST(UserRecord, NullElementsStayNullAndAreWrittenAsNull) {
    auto user =
        User::fromJson(Json::parse(R"({"buildings":[{"id":1,"floors":[null],"items":[null]}]})"), test::families());
    ASSERT_EQ(user->buildings.size(), 1u);
    EXPECT_EQ(user->buildings[0]->floors.size(), 1u);
    EXPECT_EQ(user->buildings[0]->floors[0], nullptr);
    const Json written = user->buildings[0]->toJson();
    EXPECT_TRUE(written["floors"][0].is_null());
    // A null item stops classification: the building keeps its items as read.
    EXPECT_TRUE(written["items"][0].is_null());
}

// A token that cannot be read does not fail the record; it is noticed only in getToken(), which
// answers with an empty text instead of throwing.
TEST(UserRecord, UndecipherableTokenGivesEmptyText) {
    test::LogCapture log;
    auto user =
        User::fromJson(Json::parse(R"({"mobile":"09123456789","token":"not base64 at all!"})"), test::families());
    EXPECT_EQ(user->getToken(/*accountServer=*/false), QString());
    // Whole blocks that decipher to noise, not text, are refused as well.
    auto noNul =
        User::fromJson(Json::parse(R"({"mobile":"09123456789","token":"AAAAAAAAAAAAAAAAAAAAAA=="})"), test::families());
    EXPECT_EQ(noNul->getToken(false), QString());
    // "tok-" is how the fixture's readable token begins; the captured log must contain no such
    // text after both attempts.
    EXPECT_FALSE(log.contains(QStringLiteral("tok-")));
}
