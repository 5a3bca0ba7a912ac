// The board database: built from a building for its boards, with the keys
// that appear only under their conditions, and read back.
#include "model/board_db/board_db.h"

#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_types.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

Json fixture() {
    QFile f(test::testDataPath(QStringLiteral("user_record.json")));
    // A function that returns a value cannot use ASSERT_TRUE, so a failed open is recorded here
    // and the code goes on to the parse.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}

// An item whose options the test decides.
class OptionsItem : public Item {
public:
    // Stands in for the options of a device class and gives the three outcomes the writer must
    // cope with: no value, a Json value, or an exception.
    std::optional<Json> generateOptions() override {
        if (throws) throw std::runtime_error("options broken");
        return options_;
    }
    std::optional<Json> options_;
    bool throws = false;
};

class BoardDbFixture : public ::testing::Test {
protected:
    // The engine outlives the test, so the user set by loadFixture has to be taken out again or
    // the next test would start logged in.
    void TearDown() override { test::engine().auth().setUser(nullptr); }
    // The fixture, with one more item on board 8 whose type is in no
    // catalogue.
    std::shared_ptr<User> loadFixture() {
        std::shared_ptr<User> user = User::fromJson(fixture(), test::families());
        test::engine().auth().setUser(user);
        // Made by hand and not by fromJson, so its building, board and session are filled in here.
        // Type 999 makes it unwritable, with two results: a build for the main board skips it, a
        // build for board 8, where it sits, fails.
        auto stray = std::make_shared<Item>();
        stray->id = 599;
        stray->building_id = 5;
        stray->device_id = 8;
        stray->item_type_id = 999;
        stray->session = &test::session();
        user->buildings.at(0)->items.push_back(stray);
        return user;
    }
};


TEST_F(BoardDbFixture, TheFixtureBuildingForItsMainBoard) {
    auto user = loadFixture();
    Building& home = *user->buildings.at(0);
    KnxDevice& main = *home.getDevice();
    // The capture has to exist before the build, or the line about item 599 would be missed.
    test::LogCapture log;
    const BoardDb db = BoardDb::initFromBuilding(home, main);
    // Item 599's type is not in the catalogue: left out, with a line.
    EXPECT_TRUE(log.contains(QStringLiteral("599")));

    const Json j = db.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // The order is compared too, and it is not alphabetical: Json keeps keys as they were
    // inserted, so moving a write in toJson changes the result.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "dv", "bv", "uid", "defaultDB", "regions", "items", "sharedItems",
                                              "users", "devices"}));
    EXPECT_EQ(j["id"], 5);
    EXPECT_EQ(j["dv"], 12);
    EXPECT_EQ(j["bv"], 17);
    EXPECT_EQ(j["uid"], "A0B1C2D3E4F5");
    EXPECT_EQ(j["defaultDB"], false);
    EXPECT_EQ(dumpCompact(j["regions"]),
              R"([{"id":51,"name":"پذیرایی"},{"id":52,"name":"آشپزخانه"},{"id":53,"name":"اتاق خواب"}])");
    // Main board version 1 (< 10): every entry carries "add"; "log" only
    // for 502; "options" only where the device class gives some (the
    // dimmer's range; the light without options has none).
    ASSERT_EQ(j["items"].size(), 8u);
    EXPECT_EQ(dumpCompact(j["items"][0]),
              R"({"id":501,"r":51,"dt":1,"ot":1,"add":4353,"on":1,"dId":7,"name":"چراغ پذیرایی"})");
    EXPECT_EQ(dumpCompact(j["items"][1]),
              R"({"id":502,"r":51,"dt":2,"ot":2,"add":4353,"on":2,"log":1,"dId":7,"name":"Dimmer hall",)"
              R"("options":{"min":10,"max":90}})");
    // "shd" belongs to entries of sharedItems alone; the building's own items must not carry it.
    for (const Json& e : j["items"]) {
        EXPECT_NE(e["id"], 599);
        EXPECT_TRUE(e.contains("add"));
        EXPECT_FALSE(e.contains("shd"));
    }
    // The item shared in from the villa: its source board not looked up yet.
    ASSERT_EQ(j["sharedItems"].size(), 1u);
    EXPECT_EQ(j["sharedItems"][0]["id"], 601);
    EXPECT_EQ(dumpCompact(j["sharedItems"][0]["shd"]), R"({"uid":"","pk":""})");
    EXPECT_EQ(dumpCompact(j["users"]),
              R"({"emp_list":[],"numbers":[{"id":44,"number":"09350000000"}],"uv":4,"admin":0,"emp":0,"building_id":5})");
    ASSERT_EQ(j["devices"].size(), 3u);
    EXPECT_EQ(dumpCompact(j["devices"][0]),
              R"({"id":7,"uid":"A0B1C2D3E4F5","pk":"k7K7k7K7k7K7k7K7","dv":12,"add":4353,"v":1})");

    // Read back: the same JSON again.
    const BoardDb back = BoardDb::fromJson(j);
    // Comparing the dumped text checks key order and left-out keys as well as values, so fromJson
    // must keep the difference between an absent key and an empty one.
    EXPECT_EQ(dumpCompact(back.toJson()), dumpCompact(j));
}

TEST_F(BoardDbFixture, OtherBoardsAndBuildingsWithoutMainBoard) {
    auto user = loadFixture();
    Building& home = *user->buildings.at(0);
    // A board other than the main board: itself only, its own items, no
    // regions; an item of it that cannot be written fails the build.
    KnxDevice& third = *home.findDevice(9);
    // The same building gave three devices and eight items for its main board. For board 9 it
    // gives one device and only item 504.
    const Json j = BoardDb::initFromBuilding(home, third).toJson();
    EXPECT_EQ(j["devices"].size(), 1u);
    EXPECT_EQ(j["regions"].size(), 0u);
    ASSERT_EQ(j["items"].size(), 1u);
    EXPECT_EQ(j["items"][0]["id"], 504);
    EXPECT_EQ(j["items"][0]["add"], 4355);  // version 0 for another board: always "add"
    // Board 8 holds the stray item 599. For the main board that item was merely left out with a
    // log line, but here it raises ModelError and no database comes back.
    EXPECT_THROW(BoardDb::initFromBuilding(home, *home.findDevice(8)), ModelError);

    Building& villa = *user->buildings.at(1);
    // The villa has no main board, and that alone refuses the build, even for a board that does
    // belong to the villa.
    EXPECT_THROW(BoardDb::initFromBuilding(villa, *villa.devices.at(0)), ModelError);
}

TEST_F(BoardDbFixture, ConditionalKeysOfAnItem) {
    auto user = loadFixture();
    Building& home = *user->buildings.at(0);
    KnxDevice& main = *home.getDevice();
    auto item = std::make_shared<OptionsItem>();
    item->id = 900;
    item->building_id = 5;
    item->device_id = 7;
    item->item_type_id = 101;
    item->region_id = 52;
    item->on = 9;
    item->session = home.session;
    // Added last, so its entry is the last one in "items" and back() below finds it. The test
    // keeps its own pointer and changes the item in place between builds.
    home.items.push_back(item);
    struct Row {
        const char* what;
        std::int64_t version;
        std::optional<Json> options;
        bool throws;
        std::int64_t deviceId;
        const char* expected;
    };
    // The limit lies between versions 9 and 10: below 10 "add" is written, from 10 on it is left
    // out. When the item's board cannot be found, a version below 10 still writes the key, with
    // null. Empty options and options that throw both drop only "options"; the entry itself stays.
    // Log and name are unset here and do not appear.
    const std::vector<Row> rows = {
        {"version 9: add", 9, std::nullopt, false, 7, R"({"id":900,"r":52,"dt":1,"ot":1,"add":4353,"on":9,"dId":7})"},
        {"version 10: no add", 10, std::nullopt, false, 7, R"({"id":900,"r":52,"dt":1,"ot":1,"on":9,"dId":7})"},
        {"empty options: none", 10, Json::object(), false, 7, R"({"id":900,"r":52,"dt":1,"ot":1,"on":9,"dId":7})"},
        {"options that fail: none", 10, std::nullopt, true, 7, R"({"id":900,"r":52,"dt":1,"ot":1,"on":9,"dId":7})"},
        {"options", 10, Json{{"min", 1}}, false, 7,
         R"({"id":900,"r":52,"dt":1,"ot":1,"on":9,"dId":7,"options":{"min":1}})"},
        {"board not found: add null", 3, std::nullopt, false, 99,
         R"({"id":900,"r":52,"dt":1,"ot":1,"add":null,"on":9,"dId":99})"},
    };
    for (const Row& r : rows) {
        // Each row sets these four values anew, so nothing carries over from the row before. main
        // is a reference to the building's own board, so the build sees the changed version.
        item->options_ = r.options;
        item->throws = r.throws;
        item->device_id = r.deviceId;
        main.version_id = r.version;
        const Json j = BoardDb::initFromBuilding(home, main).toJson();
        EXPECT_EQ(dumpCompact(j["items"].back()), r.expected) << r.what;
    }
}

TEST_F(BoardDbFixture, NumbersInTheirOrderWithEmployees) {
    auto user = loadFixture();
    Building& home = *user->buildings.at(0);
    home.users.clear();
    // The id is appended to 0912, so member 3 has the number "09123" and an entry can be traced
    // back by either value.
    auto person = [&](std::int64_t id, const char* role, bool admin) {
        auto u = std::make_unique<User>();
        u->id = id;
        u->mobile = QStringLiteral("0912%1").arg(id);
        u->role = QString::fromLatin1(role);
        u->isAdmin = admin;
        home.users.push_back(std::move(u));
    };
    person(1, "user", false);
    person(2, "guest", false);
    person(3, "user", true);  // the administrator
    // An empty slot in the member list must be passed over, not followed.
    home.users.push_back(nullptr);
    person(4, "user", false);
    person(5, "guest", false);
    person(6, "guest", false);
    person(7, "user", true);  // a second administrator is not listed
    // Employee links: 40 active and not a member, 4 active and a member, 41 inactive.
    user->employees.clear();
    // The three links cover the cases apart: 40 needs an entry of its own, 4 already has one as a
    // member, and 41 is inactive.
    for (auto [id, active] : {std::pair{40, true}, std::pair{4, true}, std::pair{41, false}}) {
        auto e = std::make_shared<Employee>();
        e->building_id = 5;
        e->employee_id = id;
        e->active = active;
        user->employees.push_back(e);
    }
    // Built after both lists are final, because it reads the members of the building and the
    // employee links when constructed.
    const BuildingNumbers n(home);
    // The administrator comes first, then users 1 and 4, then guest 2, then employee 40; guests 5
    // and 6 do not appear. emp_list keeps all three links, inactive 41 included, but numbers gains
    // only 40, with an empty number as no member has that id. Employee 4 is not repeated. admin is
    // 3 and emp is 40.
    EXPECT_EQ(dumpCompact(n.toJson()),
              R"({"emp_list":[40,4,41],"numbers":[{"id":3,"number":"09123"},{"id":1,"number":"09121"},)"
              R"({"id":4,"number":"09124"},{"id":2,"number":"09122"},{"id":40,"number":""}],)"
              R"("uv":4,"admin":3,"emp":40,"building_id":5})");

    user->employees.clear();
    // Without links emp falls to 0 and emp_list is written as an empty array, not as null.
    const BuildingNumbers none(home);
    EXPECT_EQ(none.emp, 0);
    EXPECT_EQ(dumpCompact(Json(none.toJson()["emp_list"])), "[]");
}

TEST(BoardDbRead, TheUploadersFormAndWhatIsRefused) {
    // The package uploader's database: no "sharedItems", no "regions", items
    // with "reg" and without "r", "log" or "name".
    const Json uploader = Json::parse(R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,
        "items":[{"id":1,"reg":8,"dt":1,"ot":1,"on":2,"dId":4,"add":4353},null],
        "devices":[{"id":4,"uid":"U","pk":"","dv":1,"add":4353,"v":12}]})");
    const BoardDb db = BoardDb::fromJson(uploader);
    EXPECT_TRUE(db.sharedItems.empty());
    EXPECT_TRUE(db.regions.empty());
    EXPECT_FALSE(db.users.has_value());
    // The null entry keeps its place in the list, so the size stays 2 and the slot reads as empty.
    ASSERT_EQ(db.items.size(), 2u);
    ASSERT_TRUE(db.items[0]);
    EXPECT_EQ(db.items[0]->r, 8);
    EXPECT_EQ(db.items[0]->log, 0);
    EXPECT_FALSE(db.items[1]);
    // Writing brings the uploader's form into the usual one: "reg" becomes "r", missing lists
    // become [] and missing users becomes null. A log of 0 and a missing name are not written.
    EXPECT_EQ(dumpCompact(db.toJson()),
              R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"regions":[],)"
              R"("items":[{"id":1,"r":8,"dt":1,"ot":1,"add":4353,"on":2,"dId":4},null],"sharedItems":[],)"
              R"("users":null,"devices":[{"id":4,"uid":"U","pk":"","dv":1,"add":4353,"v":12}]})");

    // What a newer board's database holds comes back unchanged.
    const char* newer = R"({"id":2,"r":1,"dt":1,"ot":1,"on":1,"shd":{"uid":"S","pk":"P"},"dId":3,"options":{"a":1}})";
    EXPECT_EQ(dumpCompact(DbItem::fromJson(Json::parse(newer)).toJson()), newer);

    // These texts are well-formed JSON, so what is refused is the shape. A missing "regions" is
    // fine, as shown above, but one of the wrong type is not, and a single bad item or board fails
    // the whole read instead of being skipped.
    const std::vector<std::pair<const char*, const char*>> bad = {
        {"no items", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"devices":[]})"},
        {"no devices", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[]})"},
        {"id as text", R"({"id":"3","dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[],"devices":[]})"},
        {"regions not a list", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[],"devices":[],"regions":{}})"},
        {"item without on", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[{"id":1,"dt":1,"ot":1,"dId":1}],"devices":[]})"},
        {"options not an object", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[{"id":1,"dt":1,"ot":1,"on":1,"dId":1,"options":[1]}],"devices":[]})"},
        {"board without address", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[],"devices":[{"id":1,"uid":"x"}]})"},
        {"emp_list with text", R"({"id":3,"dv":1,"bv":2,"uid":"U","defaultDB":true,"items":[],"devices":[],"users":{"emp_list":["a"]}})"},
    };
    for (const auto& [what, text] : bad) EXPECT_THROW(BoardDb::fromJson(Json::parse(text)), JsonTypeError) << what;
}

}  // namespace
