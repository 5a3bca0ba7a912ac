// Access checks for every area, region access when the user is linked, item
// groups and the lookup of shared items' source boards.
#include "model/building.h"
#include "core/json.h"
#include "model/building_services.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// User 12 in building 5 (main board 3). The building lists the user's entry
// (scene, building_user_id 301, features) and an alarm panel whose panel
// user is user 77.
Json recordFor(bool owner, bool employee, std::int64_t scene, bool withEntry, bool cameraFeature,
               bool guestAccess, std::int64_t deviceId) {
    // The starting record gives user 12 no role: the building belongs to user 99, has no user
    // entries, and its alarm panel names user 77. The switches below add one ground for access at
    // a time.
    Json j = Json::parse(R"({"id": 12,
      "itemTypes": [{"id": 19, "name": "sec", "persian_name": "sec", "dt": 19, "ot": 19, "log": 0}],
      "features": [{"id": 4, "en_name": "camera"}],
      "buildings": [{"id": 5, "user_id": 99, "devices": [{"id": 3, "uid": "M", "address": 4353}],
        "items": [{"id": 1, "item_type_id": 19, "options": {"users": [{"user_id": 77}]}}]}]})");
    Json& b = j["buildings"][0];
    // 3 matches the building's one board. 0 matches none, which gives the rows without a main
    // board.
    b["device_id"] = deviceId;
    if (owner) b["user_id"] = 12;
    // The scene and the camera feature live inside the entry, so without one those two arguments
    // have no effect. The "no entry" row passes scene 1 and camera true and still expects 0 for
    // both scenario areas and for Camera.
    if (withEntry) {
        Json entry = Json::object();
        entry["id"] = 12;
        entry["building_user_id"] = 301;
        entry["scene"] = scene;
        if (cameraFeature) entry["features"] = Json::parse(R"([{"id": 4, "en_name": "camera"}])");
        b["users"] = Json::array({entry});
    }
    // (keys added to j last: adding them moves the building's storage)
    if (employee) j["employees"] = Json::parse(R"([{"building_id": 5, "employee_id": 12, "active": 1}])");
    // 301 is the entry's building_user_id, not the user's id 12. With no entry there is nothing to
    // match it, so that row expects no Guest access.
    if (guestAccess) j["buildingUserGuestAccess"] = Json::parse(R"([{"id": 301}])");
    return j;
}

}  // namespace

// One row of the access table: the arguments for recordFor, the touch panel mode and its settings,
// and the answers expected.
struct AccessCase {
    const char* what;
    bool owner, employee;
    std::int64_t scene;
    bool entry, camera, guestAccess;
    std::int64_t deviceId;
    bool touchPanel;
    // With nullptr the record gets no tpConfig key at all, which is different from an empty
    // configuration.
    const char* tpConfig;  // JSON or nullptr
    // Expected: Scenario, SmartScenario, Security, Camera, LandscapePlan, Guest, Log, Internet, Settings
    const char* expected;
};

// Runs the whole list of areas for each row, so a change to one rule also shows its effects on the
// other areas.
class CheckAccess : public ::testing::TestWithParam<AccessCase> {};

TEST_P(CheckAccess, EveryArea) {
    const auto& c = GetParam();
    // The mode lives in the shared engine and not in the record, so each row sets it, false
    // included, before its user is built.
    test::engine().auth().setTouchPanel(c.touchPanel);
    Json record = recordFor(c.owner, c.employee, c.scene, c.entry, c.camera, c.guestAccess, c.deviceId);
    if (c.tpConfig) record["tpConfig"] = Json::parse(c.tpConfig);
    // checkAccess is given only the area and no user, so the user has to be logged in before the
    // building is asked. release() passes ownership to the shared pointer that the login takes.
    test::LoggedIn login(std::shared_ptr<User>(User::fromJson(record, test::families()).release()));
    const Building& b = *login.user().buildings[0];
    // The order must match the digits of expected, since the answers are joined into one string
    // and compared as a whole.
    const AccessTypes all[] = {AccessTypes::Scenario, AccessTypes::SmartScenario, AccessTypes::Security,
                               AccessTypes::Camera,   AccessTypes::LandscapePlan, AccessTypes::Guest,
                               AccessTypes::Log,      AccessTypes::Internet,      AccessTypes::Settings};
    std::string got;
    for (AccessTypes t : all) got += b.checkAccess(t) ? '1' : '0';
    EXPECT_EQ(got, c.expected) << c.what << "  (order: Sc Sm Se Ca La Gu Lo In Set)";
}

// ReadOnly keeps Scenario but takes SmartScenario away, and "settings" false takes Settings away
// even from the owner: 100110110. Security stays 0 although its flag here is true; in this table
// only the employee rows have a 1 there.
constexpr const char* kTpReadOnly =
    R"({"scenario":"ReadOnly","security":true,"settings":false,"sms":false,"regions":[]})";
// Enable gives both scenario areas to a user with scene 0, who has neither without the panel. It
// does not replace the main board: with device 0 both are 0 again.
constexpr const char* kTpEnable =
    R"({"scenario":"Enable","security":false,"settings":true,"sms":false,"regions":[]})";
// Disable takes both scenario areas from an owner who would otherwise have them, while Camera,
// which the owner has anyway, stays 1.
constexpr const char* kTpDisable =
    R"({"scenario":"Disable","security":true,"settings":true,"sms":false,"regions":[]})";

// Rows are best read in pairs that differ in one input. Scene 1 against scene 0 turns 110010111
// into 000010111, so the scene decides both scenario areas for a plain user. Being an employee as
// well gives an owner Security but makes Guest depend on the guest access list. LandscapePlan, Log
// and Internet are 1 in every row, and the panel rows all have Guest 0, owners included.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckAccess,
    ::testing::Values(
        //         what                         own    emp    scene entry  cam    guest  dev tp     config       Sc Sm Se Ca La Gu Lo In Set
        AccessCase{"owner",                    true,  false, 0,    false, false, false, 3,  false, nullptr,     "110111111"},
        AccessCase{"owner, no main board",     true,  false, 0,    false, false, false, 0,  false, nullptr,     "000111111"},
        AccessCase{"owner and employee, no guest access", true, true, 0, true, false, false, 3, false, nullptr, "111110111"},
        AccessCase{"owner and employee, guest access", true, true, 0, true, false, true, 3, false, nullptr,    "111111111"},
        AccessCase{"employee only",            false, true,  0,    false, false, false, 3,  false, nullptr,     "111110111"},
        AccessCase{"plain user, scene 1",      false, false, 1,    true,  false, false, 3,  false, nullptr,     "110010111"},
        AccessCase{"plain user, scene 0",      false, false, 0,    true,  false, false, 3,  false, nullptr,     "000010111"},
        AccessCase{"plain user with camera and guest access", false, false, 0, true, true, true, 3, false, nullptr, "000111111"},
        AccessCase{"no entry",                 false, false, 1,    false, true,  true,  3,  false, nullptr,     "000010111"},
        AccessCase{"panel read-only",          true,  false, 0,    false, false, false, 3,  true,  kTpReadOnly, "100110110"},
        AccessCase{"panel enabled",            false, false, 0,    true,  false, false, 3,  true,  kTpEnable,   "110010111"},
        AccessCase{"panel disabled",           true,  false, 0,    false, false, false, 3,  true,  kTpDisable,  "000110111"},
        AccessCase{"panel, no main board",     true,  false, 0,    false, false, false, 0,  true,  kTpEnable,   "000110111"}));

TEST(CheckAccessSecurity, PanelUserMatchingTheLoggedInUser) {
    Json record = recordFor(false, false, 0, true, false, false, 3);
    // The alarm panel now names user 12 instead of 77. The user has no other ground for Security,
    // being neither owner nor employee.
    record["buildings"][0]["items"][0]["options"]["users"][0]["user_id"] = 12;
    test::LoggedIn login(std::shared_ptr<User>(User::fromJson(record, test::families()).release()));
    EXPECT_TRUE(login.user().buildings[0]->checkAccess(AccessTypes::Security));
    // Swaps the options on the live item without building the user again, so the second answer
    // shows that checkAccess reads the panel's user list when it is called.
    login.user().buildings[0]->items[0]->options = std::make_shared<Json>(Json::parse(R"({"users":[]})"));
    EXPECT_FALSE(login.user().buildings[0]->checkAccess(AccessTypes::Security));
}

TEST(RegionAccess, AdminPlainUserAndTouchPanel) {
    // The panel's region list is in the record from the start but counts only once panel mode is
    // on. User 99 owns the building, so user 12 begins without any right to its regions.
    const char* base = R"({"id": 12, "tpConfig": {"scenario":"Enable","security":false,"settings":false,"sms":false,"regions":[2]},
      "buildings": [{"id": 5, "user_id": 99, "regions": [{"id":1,"x":0,"y":0},{"id":2,"x":0,"y":0},{"id":3,"x":0,"y":0}]}]})";
    // One digit for each region in the building's order, so "101" means regions 1 and 3 are
    // allowed and 2 is not.
    auto allowed = [](const User& u) {
        std::string s;
        for (const auto& r : u.buildings[0]->regions) s += r->allowed ? '1' : '0';
        return s;
    };
    // The record is edited step by step and parsed anew each time, because allowed is read
    // straight from the new user. This test logs nobody in, so the answer has to come from the
    // record and the panel mode.
    Json j = Json::parse(base);
    EXPECT_EQ(allowed(*User::fromJson(j, test::families())), "000");  // no entry
    j["buildings"][0]["users"] = Json::parse(R"([{"id": 12}])");
    EXPECT_EQ(allowed(*User::fromJson(j, test::families())), "111");  // entry without a region list
    j["buildings"][0]["users"] = Json::parse(R"([{"id": 12, "regions": [1, 3]}])");
    EXPECT_EQ(allowed(*User::fromJson(j, test::families())), "101");
    j["buildings"][0]["user_id"] = 12;
    EXPECT_EQ(allowed(*User::fromJson(j, test::families())), "111");  // admin
    // The record is the one that just gave "111", so the change to "010" comes from the mode
    // alone.
    test::engine().auth().setTouchPanel(true);
    EXPECT_EQ(allowed(*User::fromJson(j, test::families())), "010");  // the panel's list, whatever the role
    // The engine is shared with other tests, so the mode is put back by hand.
    test::engine().auth().setTouchPanel(false);
}

TEST(ItemGroups, MembersInMembershipOrderAndTheMaster) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    // The login comes before the group is asked for its items, because a group holds only a
    // building id and has to find the building itself.
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    const Building& home = *login.user().buildings[0];
    ASSERT_EQ(home.itemGroups.size(), 1u);
    const ItemGroup& group = *home.itemGroups[0];
    EXPECT_EQ(group.buildingId, 5);
    const auto members = group.items();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->id, 501);
    EXPECT_EQ(members[1]->id, 502);
    ASSERT_NE(group.master(), nullptr);
    EXPECT_EQ(group.master()->id, 501);
    // Of the two members only the master, 501, is visible.
    EXPECT_TRUE(members[0]->visible());
    EXPECT_FALSE(members[1]->visible());

    // A copy, so the building's own group stays as it was. An unknown master gives null, while an
    // unknown building throws: callers must expect both.
    ItemGroup stray = group;
    stray.master_item_id = 999;
    EXPECT_EQ(stray.master(), nullptr);
    stray.buildingId = 404;
    EXPECT_THROW(stray.items(), std::exception);
}

namespace {
// Plays the server. It puts itself into the session when made, so it must exist before
// fillSharedDevices is called, and it keeps the callback so that a test can answer late, badly or
// not at all.
class SharedLookup : public SharedDevicesLookup {
public:
    SharedLookup() { test::session().roads().sharedDevices = this; }
    // Clears the pointer so that the shared session does not keep one to a destroyed object.
    ~SharedLookup() override { test::session().roads().sharedDevices = nullptr; }
    void sharedItemDevices(std::int64_t id, std::function<void(std::optional<Json>)> done) override {
        // Records the id of each request, which lets the tests check both what was asked for and
        // how often.
        asked.push_back(id);
        pending = std::move(done);
    }
    std::vector<std::int64_t> asked;
    std::function<void(std::optional<Json>)> pending;
};
}  // namespace

TEST(SharedDevices, AppliesEachEntryAndSkipsBadOnes) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    Building& home = *login.user().buildings[0];
    // A share whose item the building does not have, so the answer's entry for 78 matches a share
    // but has no item to go to.
    auto second = std::make_shared<SharedItem>();
    second->id = 78;
    second->item_id = 404;  // not an item of the building
    home.sharedItems.push_back(second);

    SharedLookup server;
    bool done = false;
    test::LogCapture log;
    home.fillSharedDevices([&] { done = true; });
    ASSERT_EQ(server.asked, std::vector<std::int64_t>{5});
    // Only the entry for 77 can be applied. It lists board 21 first, with the uid "WRONG", so
    // taking the first board instead of the one named by building_device_id would show at once.
    // Entry 78 leads to a missing item, and entry 99 has no boards.
    server.pending(Json::parse(R"({"sharedItems": [
        {"id": 77, "building_device_id": 20, "item_device_id": 21,
         "devices": [{"id": 21, "uid": "WRONG", "pk": ""}, {"id": 20, "uid": "B9C8D7E6F5A4", "pk": "pk20"}]},
        {"id": 78, "item_device_id": 21, "devices": [{"id": 21, "uid": "X", "pk": ""}]},
        {"id": 99, "item_device_id": 1, "devices": []}]})"));
    // The callback runs although entries were skipped, so a caller waiting for it is not left
    // hanging by one bad entry.
    EXPECT_TRUE(done);
    const Item* shared = home.findItem(601);
    ASSERT_TRUE(shared && shared->sharedItemDevice);
    EXPECT_EQ(shared->sharedItemDevice->id, 20);
    EXPECT_EQ(shared->sharedItemDevice->uid, QStringLiteral("B9C8D7E6F5A4"));
    EXPECT_EQ(shared->sharedItemDevice->pk, QStringLiteral("pk20"));
    EXPECT_TRUE(log.contains(QStringLiteral("skipped")));

    // Once an item carries its source board the server is not asked again.
    home.fillSharedDevices();
    // Share 78 still has no board, yet no second request is made: one item that has its board is
    // enough.
    EXPECT_EQ(server.asked.size(), 1u);
}

TEST(SharedDevices, ALateAnswerForAReplacedBuildingIsIgnored) {
    SharedLookup server;
    auto user = User::fromJson(test::fixtureJson(), test::families());
    // Nobody is logged in here, so user is the only owner and the reset below really frees the
    // building while the request is still open.
    user->buildings[0]->fillSharedDevices();
    ASSERT_TRUE(server.pending);
    user.reset();
    // The callback has to notice by itself that its building is gone. Nothing is left to compare
    // afterwards, so the test passes by getting past this call.
    server.pending(Json::parse(R"({"sharedItems": []})"));  // must not touch freed memory
    SUCCEED();
}

TEST(SharedDevices, UnusableAnswerIsLogged) {
    SharedLookup server;
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LogCapture log;
    user->buildings[0]->fillSharedDevices();
    // An empty optional means that no usable answer came; it must end in a log line that names
    // sharedItems.
    server.pending(std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("sharedItems")));
}

TEST(ItemGroups, TheFirstMemberChoosesTheDialog) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    Building& home = *login.user().buildings[0];
    ItemGroup& group = *home.itemGroups[0];
    EXPECT_EQ(group.dialogKind(), ItemTypes::SW_LIGHT);  // 501 is a switch
    // Only the membership order changes and the master stays 501, so the new answer shows that the
    // first member decides.
    std::swap(home.itemGroupItems[0], home.itemGroupItems[1]);
    EXPECT_EQ(group.dialogKind(), ItemTypes::DIM_LIGHT);  // the dimmer first, though the master is the switch
    // With no members there is no first one, and the result is empty instead of a default kind.
    home.itemGroupItems.clear();
    EXPECT_FALSE(group.dialogKind().has_value());
}

// Which board of the answer's "devices" becomes the shared item's source.
struct SourceBoardCase {
    const char* what;
    // Spliced into the JSON text right after "id": 77, so a non-empty value has to begin with a
    // comma.
    const char* entryKeys;   // keys of the entry for share 77 besides "id" and "devices"
    std::int64_t expected;   // board id, or 0 for none
};

class SharedSourceBoard : public ::testing::TestWithParam<SourceBoardCase> {};

TEST_P(SharedSourceBoard, ChosenByBuildingBoardThenItemBoard) {
    const auto& c = GetParam();
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    Building& home = *login.user().buildings[0];
    SharedLookup server;
    home.fillSharedDevices();
    ASSERT_TRUE(server.pending);
    test::LogCapture log;
    // For the "item board only" row this gives {"id": 77, "item_device_id": 21}. The boards are
    // added afterwards and are the same in each row, so only the keys decide.
    Json entry = Json::parse(std::string("{\"id\": 77") + c.entryKeys + "}");
    // Board 21 comes before 20, so a choice by position would fail the rows that expect 20.
    entry["devices"] = Json::parse(R"([{"id": 21, "uid": "ITEMBOARD", "pk": "p21"},
                                       {"id": 20, "uid": "BUILDINGBOARD", "pk": "p20"}])");
    server.pending(Json{{"sharedItems", Json::array({entry})}});
    const Item* shared = home.findItem(601);
    ASSERT_NE(shared, nullptr);
    // 0 stands for a rejected entry: the item stays without a source board and the skip is logged.
    if (c.expected == 0) {
        EXPECT_FALSE(shared->sharedItemDevice.has_value()) << c.what;
        EXPECT_TRUE(log.contains(QStringLiteral("skipped"))) << c.what;
    } else {
        ASSERT_TRUE(shared->sharedItemDevice.has_value()) << c.what;
        EXPECT_EQ(shared->sharedItemDevice->id, c.expected) << c.what;
    }
}

// With both keys the building's board wins. A null building_device_id counts as missing and falls
// back to item_device_id, giving 21, but the string "20" is not converted and the entry is
// skipped. A board id that the answer does not list, 44, is skipped too.
INSTANTIATE_TEST_SUITE_P(
    Table, SharedSourceBoard,
    ::testing::Values(SourceBoardCase{"both keys", R"(, "building_device_id": 20, "item_device_id": 21)", 20},
                      SourceBoardCase{"building board only", R"(, "building_device_id": 20)", 20},
                      SourceBoardCase{"building board null", R"(, "building_device_id": null, "item_device_id": 21)", 21},
                      SourceBoardCase{"item board only", R"(, "item_device_id": 21)", 21},
                      SourceBoardCase{"neither key", "", 0},
                      SourceBoardCase{"board not in the answer", R"(, "building_device_id": 44)", 0},
                      SourceBoardCase{"building board not an integer", R"(, "building_device_id": "20")", 0}));

TEST(AccessTypeNames, TextFormsInDeclaredOrder) {
    const char* names[] = {"Scenario", "SmartScenario", "Security", "Camera",  "LandscapePlan",
                           "Guest",    "Log",           "Internet", "Settings"};
    // The cast relies on the enumerators running from 0 to 8 in the order of names; 3, for
    // example, must give "AccessTypes.Camera". A new area needs both a name above and a higher
    // limit here.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(toString(static_cast<AccessTypes>(i)), QStringLiteral("AccessTypes.") + QLatin1String(names[i]));
}
