// The default database of a package: board numbering written back into the
// callers' objects, items numbered across boards, the text the board reads.
#include "model/board_db/package_db.h"

#include "core/json.h"
#include "model/building.h"
#include "model/item_types.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/user.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Item types 101, 102 and 103 are the only ones this user knows, each with its own dt and ot pair,
// so a built item's dt and ot show which type it came from. The id and mobile reappear in the
// users part of the text.
std::unique_ptr<User> packageUser() {
    auto u = std::make_unique<User>();
    u->id = 12;
    u->mobile = QStringLiteral("09123456789");
    for (auto [id, dt, ot] : {std::tuple{101, 1, 1}, {102, 2, 7}, {103, 3, 9}}) {
        auto t = std::make_shared<ItemType>();
        t->id = id;
        t->dt = dt;
        t->ot = ot;
        u->itemTypes.push_back(t);
    }
    return u;
}

// The board has no address yet, since build writes that. versionDefault picks the default item
// rows that apply to the board, while version_id 3 only shows up as "v" in the devices text.
Json packageBoard(std::int64_t id, const char* uid, std::int64_t versionDefault) {
    return Json{{"id", id}, {"uid", uid}, {"pk", "p" + std::to_string(id)}, {"dv", 0},
                {"version_default_id", versionDefault}, {"version_id", 3}};
}

}  // namespace

TEST(PackageDb, VersionDefaultsAreAskedOnceEachInOrder) {
    const Json main = packageBoard(1, "M", 5);
    const std::vector<Json> subs{packageBoard(2, "S1", 9), packageBoard(3, "S2", 5), packageBoard(4, "S3", 9),
                                 packageBoard(5, "S4", 2)};
    // The main board is asked first, then the subs in order: 5, 9, 5, 9, 2 shrinks to 5, 9, 2
    // because a repeat keeps its first place.
    EXPECT_EQ(package_db::versionDefaultIds(main, subs), (std::vector<std::int64_t>{5, 9, 2}));
}

TEST(PackageDb, BoardsAreNumberedAndItemsRunOnAcrossBoards) {
    auto user = packageUser();
    Json main = packageBoard(40, "MAIN1", 5);
    std::vector<Json> subs{packageBoard(41, "SUB1", 9), packageBoard(42, "SUB2", 9)};
    // A row applies to each board with the same version_default_id, so the row for 102 counts
    // twice, once for board 41 and once for 42. A count of zero or a missing count makes no item.
    const std::vector<Json> types{
        {{"version_default_id", 5}, {"item_type_id", 101}, {"default_add_count", 2}},
        {{"version_default_id", 9}, {"item_type_id", 102}, {"default_add_count", 3}},
        {{"version_default_id", 5}, {"item_type_id", 103}, {"default_add_count", 1}},
        {{"version_default_id", 9}, {"item_type_id", 103}, {"default_add_count", 0}},  // none
        {{"version_default_id", 9}, {"item_type_id", 101}},                          // none
        {{"version_default_id", 7}, {"item_type_id", 999}, {"default_add_count", 4}},  // no board of it
    };
    const BoardDb db = package_db::build(main, subs, types, *user);

    // The callers' objects carry the numbers.
    EXPECT_EQ(main["address"], 4353);
    // Sub boards continue from the main board's 4353 in vector order, one number each.
    EXPECT_EQ(subs[0]["address"], 4354);
    EXPECT_EQ(subs[1]["address"], 4355);

    struct Want {
        std::int64_t id, dt, ot, on, dId;
    };
    // Boards form the outer loop and rows the inner one: board 40 takes 2 of type 101 and 1 of 103
    // before board 41 starts, although the row for 102 stands between them. The id runs on from 1
    // to 9, while on restarts at 1 for each type on each board.
    const std::vector<Want> want{{1, 1, 1, 1, 40}, {2, 1, 1, 2, 40}, {3, 3, 9, 1, 40}, {4, 2, 7, 1, 41},
                                 {5, 2, 7, 2, 41}, {6, 2, 7, 3, 41}, {7, 2, 7, 1, 42}, {8, 2, 7, 2, 42},
                                 {9, 2, 7, 3, 42}};
    // A fatal check, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(db.items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(db.items[i]);
        const DbItem& it = *db.items[i];
        EXPECT_EQ(it.id, want[i].id) << i;
        EXPECT_EQ(it.dt, want[i].dt) << i;
        EXPECT_EQ(it.ot, want[i].ot) << i;
        EXPECT_EQ(it.on, want[i].on) << i;
        EXPECT_EQ(it.dId, want[i].dId) << i;
        EXPECT_EQ(it.r, 1);
    }

    // The text: the writer's keys in its order; no regions, no shared items.
    const Json read = Json::parse(package_db::bytes(db).toStdString());
    // Reading the keys back in the written order works only because Json keeps insertion order;
    // sorted keys would put "bv" first.
    std::vector<std::string> keys;
    for (const auto& [k, v] : read.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "dv", "bv", "uid", "defaultDB", "regions", "items",
                                              "sharedItems", "users", "devices"}));
    EXPECT_EQ(read["id"], 1);
    EXPECT_EQ(read["dv"], 1);
    EXPECT_EQ(read["bv"], 1);
    EXPECT_EQ(read["uid"], "MAIN1");
    EXPECT_EQ(read["defaultDB"], true);
    EXPECT_TRUE(read["regions"].is_null());
    EXPECT_TRUE(read["sharedItems"].is_null());
    // Comparing the compact dump also pins the order of the keys and the explicit null for "add".
    EXPECT_EQ(dumpCompact(read["items"][0]), R"({"id":1,"r":1,"dt":1,"ot":1,"add":null,"on":1,"dId":40})");
    EXPECT_EQ(dumpCompact(read["users"]),
              R"({"emp_list":null,"numbers":[{"id":12,"number":"09123456789"}],"uv":0,"admin":1,"emp":1,"building_id":1})");
    ASSERT_EQ(read["devices"].size(), 3u);
    // In a device entry the address is shortened to "add" and version_id to "v".
    EXPECT_EQ(dumpCompact(read["devices"][0]), R"({"id":40,"uid":"MAIN1","pk":"p40","dv":0,"add":4353,"v":3})");
    EXPECT_EQ(read["devices"][2]["add"], 4355);
}

TEST(PackageDb, AnUnknownItemTypeBuildsNothing) {
    auto user = packageUser();
    Json main = packageBoard(40, "MAIN1", 5);
    std::vector<Json> subs;
    // The row matches the main board's version default 5, so type 777 really is looked up and
    // fails. The unknown type 999 in the test above does no harm because its row matches no board.
    const std::vector<Json> types{{{"version_default_id", 5}, {"item_type_id", 777}, {"default_add_count", 1}}};
    EXPECT_THROW(package_db::build(main, subs, types, *user), ModelError);
    // A board object without its id is refused, not guessed.
    Json noId = Json{{"uid", "X"}, {"version_default_id", 5}};
    // With no rows given, item types can't be the cause: the missing id fails as a JSON error, not
    // as a ModelError.
    EXPECT_THROW(package_db::build(noId, subs, {}, *user), JsonTypeError);
}

TEST(PackageDb, TheTemporaryBoardIsTheMainBoardOfABareBuilding) {
    Json main = packageBoard(40, "MAIN1", 5);
    // build doesn't run here, so the address it would write is set by hand.
    main["address"] = 4353;
    const auto pkg = package_db::makeBoard(main, QByteArrayLiteral("{}"), &test::session());
    ASSERT_NE(pkg.board, nullptr);
    EXPECT_EQ(pkg.building->name, QString());
    EXPECT_EQ(pkg.building->id, 1);
    EXPECT_TRUE(pkg.building->isAdmin);
    EXPECT_EQ(pkg.building->getDevice(), pkg.board);
    // The board points back to its building with a plain pointer, so pkg has to stay alive while
    // the board is in use.
    EXPECT_EQ(pkg.board->building, pkg.building.get());
    EXPECT_EQ(pkg.board->address, 4353);
    EXPECT_EQ(pkg.board->defaultDbData, QByteArrayLiteral("{}"));
}
