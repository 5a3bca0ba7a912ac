// The generic item: its JSON forms, the copy, view refresh, the state log,
// the choice of board and the full-state request.
#include "core/clock.h"
#include "core/json.h"
#include "model/building.h"
#include "model/item_log.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Checks the item model from its JSON record to the telegram it sends. Two table-driven suites
// cover reading a record and choosing a board; the other tests use either a bare item or the
// logged-in user that makeUser builds. Tests that look up a building or a board need the login to
// stand first, and what an item sends is read back from the RecordingSender's list. The view tests
// share one pattern: register callbacks, run updateViews, then judge by what ran and how many
// callbacks are left.
struct ReadCase {
    const char* what;
    const char* json;
    bool readsAsDefault;  // the whole record fell back to a new item
    // The number 1 sets the flag and 2 leaves it false without harm, but a JSON true is a wrong
    // type and spoils the whole record.
    bool log;
    bool hasOptions;
};

class ItemRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ItemRead, StrictTypesAndDefaults) {
    const auto& c = GetParam();
    // The capture has to stand before the read, because the message it looks for is logged while
    // fromJson runs.
    test::LogCapture capture;
    auto item = Item::fromJson(Json::parse(c.json));
    if (c.readsAsDefault) {
        // The table's records give 9 as the id, as a number or as a text, so 0 shows that nothing
        // of the broken record was kept.
        EXPECT_EQ(item->id, 0) << c.what;
        EXPECT_TRUE(item->hasSchedule) << c.what;  // a new item's value
        EXPECT_TRUE(capture.contains(QStringLiteral("unreadable item record"))) << c.what;
    } else {
        EXPECT_EQ(item->id, 9) << c.what;
        // The flag tells the two outcomes apart: true on a new item, false on a record that read
        // well but has no such key.
        EXPECT_FALSE(item->hasSchedule) << c.what;  // absent reads false
    }
    EXPECT_EQ(item->log, c.log) << c.what;
    EXPECT_EQ(item->options != nullptr, c.hasOptions) << c.what;
}

// Options given as a text are parsed once more: the text of an object is kept, the text null gives
// no options, and the text of a list or of broken JSON rejects the record. A list given directly
// is merely dropped, so id 9 survives. Null for hasSchedule, name and log reads like an absent
// key.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemRead,
    ::testing::Values(ReadCase{"plain", R"({"id":9})", false, false, false},
                      ReadCase{"log 1", R"({"id":9,"log":1})", false, true, false},
                      ReadCase{"log 2", R"({"id":9,"log":2})", false, false, false},
                      ReadCase{"log true", R"({"id":9,"log":true})", true, false, false},
                      ReadCase{"options object", R"({"id":9,"options":{"a":1}})", false, false, true},
                      ReadCase{"options text of object", R"({"id":9,"options":"{\"a\":1}"})", false, false, true},
                      ReadCase{"options text null", R"({"id":9,"options":"null"})", false, false, false},
                      ReadCase{"options text of list", R"({"id":9,"options":"[1]"})", true, false, false},
                      ReadCase{"options text not JSON", R"({"id":9,"options":"{"})", true, false, false},
                      ReadCase{"options a list", R"({"id":9,"options":[1]})", false, false, false},
                      ReadCase{"id a text", R"({"id":"9"})", true, false, false},
                      ReadCase{"name a number", R"({"id":9,"name":5})", true, false, false},
                      ReadCase{"null values", R"({"id":9,"hasSchedule":null,"name":null,"log":null})", false, false,
                               false}));

// User 12, building 5 with main board 7 (ip), 8 (modbus), 9 (ip), 10
// (both), 11 (unknown version); building 6 without main board, board 20.
std::shared_ptr<User> makeUser() {
    // Item 501 has a region and no itemGroupItems entry, while 503 has an entry and no region; the
    // lookup test leans on both differences. A board finds its communication mode through
    // version_id, and 77 is not among the versions listed. In building 6 the device_id of 0 stands
    // for no main board.
    const Json j = Json::parse(R"({
      "id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 1, "name": "s", "persian_name": "s", "dt": 1, "ot": 1, "log": 0}],
      "versions": [
        {"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"},
        {"id": 2, "persian_name": "b", "type_name": "Relay", "communication_mode": "modbus"},
        {"id": 3, "persian_name": "c", "type_name": "Audio", "communication_mode": "both"}],
      "buildings": [
        {"id": 5, "user_id": 12, "device_id": 7,
         "regions": [{"id": 51, "x": 0, "y": 0}],
         "itemGroupItems": [{"id": 1, "item_group_id": 1, "item_id": 503, "is_visible": true}],
         "devices": [
          {"id": 7, "uid": "M7", "address": 4353, "version_id": 1},
          {"id": 8, "uid": "W8", "address": 4354, "version_id": 2},
          {"id": 9, "uid": "N9", "address": 4355, "version_id": 1},
          {"id": 10, "uid": "B10", "address": 4356, "version_id": 3},
          {"id": 11, "uid": "U11", "address": 4357, "version_id": 77}],
         "items": [{"id": 501, "name": "Hall", "device_id": 9, "on": 3, "region_id": 51, "item_type_id": 1},
                   {"id": 503, "name": "Hidden", "device_id": 9, "on": 4, "item_type_id": 1}]},
        {"id": 6, "device_id": 0, "devices": [{"id": 20, "uid": "L20", "address": 4353, "version_id": 1}]}]})");
    // Release hands the user from fromJson's sole owner to the shared_ptr, so it is deleted once,
    // when the last shared owner goes.
    return std::shared_ptr<User>(User::fromJson(j, test::families()).release());
}

// Overrides kind alone, so the board choice sees a music player while everything else stays the
// plain item's behaviour.
class MusicPlayerStandIn : public Item {
public:
    std::optional<ItemTypes> kind() const override { return ItemTypes::MUSIC_PLAYER; }
};

// Members are built in the order declared, so the sender exists before the user is made and logged
// in, and it outlives the login when the fixture is torn down.
class ItemInBuilding : public ::testing::Test {
protected:
    ItemInBuilding() : login(makeUser()) {}
    Building& home() { return *login.user().buildings[0]; }
    // Dereferences the lookup's result unchecked, so the id must be one of building 5's boards, 7
    // to 11.
    KnxDevice& board(std::int64_t id) { return *home().findDevice(id); }
    test::RecordingSender sender;
    test::LoggedIn login;
};


TEST(ItemJson, WritesKeysInOrderAndLogAsNumber) {
    auto item = Item::fromJson(Json::parse(
        R"({"log":1,"name":"Lamp","on":2,"id":7,"options":{"k":true},"hasSchedule":true,"byKey":true,"v":3})"));
    // Texts are compared instead of Json values so that the key order counts too. The input has
    // its keys in another order, and those it lacks come out as 0, false or an empty text.
    EXPECT_EQ(dumpCompact(item->toJson()),
              R"({"hasSchedule":true,"id":7,"building_id":0,"item_type_id":0,"region_id":0,"v":3,"device_id":0,)"
              R"("on":2,"shared":false,"name":"Lamp","debugName":"","options":{"k":true},"byKey":true,"log":1})");
}

TEST(ItemJson, CopySharesOptionsButNotLogsOrCallbacks) {
    auto item = Item::fromJson(Json::parse(R"({"id":7,"name":"Lamp","options":{"a":1}})"));
    item->setLog(Json::parse(R"({"t":1700000000})"));
    QObject owner;
    item->addViewCallback(&owner, [] {});
    item->keyId = 4;
    Item copy(*item);
    EXPECT_EQ(copy.storedName, QStringLiteral("Lamp"));
    EXPECT_EQ(copy.title(), QStringLiteral("Lamp"));
    // Compares the pointers, not the contents: both items hold the same options object.
    EXPECT_EQ(copy.options.get(), item->options.get());
    EXPECT_TRUE(copy.logsByMonth().empty());
    EXPECT_EQ(copy.viewCallbackCount(), 0u);
    // The source has key 4, yet the copy starts at 0, like its empty log and callback list.
    EXPECT_EQ(copy.keyId, 0);
}

TEST_F(ItemInBuilding, AddressesAreShownButTheStoredNameIsWritten) {
    Item& hall = *home().items[0];
    EXPECT_EQ(hall.name(), QStringLiteral("Hall"));
    // The switch belongs to the building, and name() follows it at once: the same item gave its
    // stored name just before.
    home().showAddresses = true;
    EXPECT_EQ(hall.name(), QStringLiteral("3-3"));  // board 4355, output 3
    EXPECT_EQ(hall.toJson()["name"], "Hall");
    // Copied while addresses are on display. If the copy took name() instead of the stored name,
    // "3-3" would become its lasting name.
    Item copy(hall);
    EXPECT_EQ(copy.storedName, QStringLiteral("Hall"));
}

TEST_F(ItemInBuilding, LookupsAndVisibility) {
    Item& hall = *home().items[0];
    EXPECT_EQ(hall.getBuilding(), &home());
    EXPECT_EQ(hall.getDevice(), &board(9));
    EXPECT_EQ(hall.getRegion().id, 51);
    EXPECT_EQ(hall.itemType().ot, 1);
    EXPECT_TRUE(hall.visible());
    EXPECT_FALSE(home().items[1]->visible());  // "is_visible": true is not the number 1
    // Item 503 has no region_id. The region does not come back as a pointer, so its absence shows
    // as an exception, whereas getBuilding below can answer with null.
    EXPECT_THROW(home().items[1]->getRegion(), std::exception);
    Item stray;
    stray.building_id = 999;
    EXPECT_EQ(stray.getBuilding(), nullptr);
    EXPECT_THROW(stray.itemType(), std::exception);
}

struct SelectCase {
    const char* what;
    std::int64_t building;
    // The item's device_id. 21 and 99 name no board in their building and stand for a missing own
    // board.
    std::int64_t own;
    ConnectionMode mainMode;
    // Gives the own board an IP address before the choice. In Local mode this decides for a modbus
    // board: with an address 8 is chosen itself, without one the main board 7 is.
    bool ownHasAddress;
    bool musicPlayer;
    std::int64_t expected;  // 0: selection fails
};

class SelectDevice : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectDevice, ChoosesTheBoardByMainModeAndVersion) {
    const auto& c = GetParam();
    test::LoggedIn login(makeUser());
    test::RecordingSender sender;
    Building& b = *login.user().findBuilding(c.building);
    if (KnxDevice* main = b.getDevice()) {
        // One flag at most is set: Local, Internet and Blocked each raise their own, and
        // NotConnected leaves all three down.
        main->setNetworkConnected(c.mainMode == ConnectionMode::Local);
        main->setServerConnected(c.mainMode == ConnectionMode::Internet);
        main->setUserBlocked(c.mainMode == ConnectionMode::Blocked);
        // Stops the case if the flags did not give the wanted mode, since a choice made in another
        // mode would prove nothing.
        ASSERT_EQ(main->connectionMode(), c.mainMode);
    }
    // The own board may be missing, so the pointer is tested before setIp is reached.
    if (KnxDevice* own = b.findDevice(c.own); own && c.ownHasAddress)
        own->setIp(QHostAddress(QStringLiteral("127.0.0.5")));

    // This item is not read with a building, so it is told by hand which building, board and
    // session it belongs to.
    std::shared_ptr<Item> item = c.musicPlayer ? std::make_shared<MusicPlayerStandIn>() : std::make_shared<Item>();
    item->building_id = c.building;
    item->device_id = c.own;
    item->session = &test::session();
    Json telegram = Json::object();
    telegram["id"] = 1;
    if (c.expected == 0) {
        EXPECT_THROW(item->selectDevice(), std::exception) << c.what;
        // The request has to fail like the choice it rests on, and must fail before anything
        // reaches the sender.
        EXPECT_THROW(item->fullStateRequest(), std::exception) << c.what;
        EXPECT_TRUE(sender.sent.empty()) << c.what;
    } else {
        EXPECT_EQ(item->selectDevice().id, c.expected) << c.what;
        item->fullStateRequest();
        ASSERT_EQ(sender.sent.size(), 1u) << c.what;
        EXPECT_EQ(sender.sent[0].board->id, c.expected) << c.what;
        EXPECT_FALSE(sender.sent[0].road.has_value()) << c.what;
    }
}

// With main board 7 on Local, an own board with an address or of ip version is used, and other
// versions go through 7. On Internet an ip board is used itself, modbus and both go through 7, and
// an unknown version fails. With 7 not connected or blocked the own board stays. A missing own
// board falls back to 7, but in building 6 there is nothing to fall back to, so 21 fails. The
// music player keeps its own board in both modes tried.
INSTANTIATE_TEST_SUITE_P(
    Matrix, SelectDevice,
    ::testing::Values(
        SelectCase{"no main board: own", 6, 20, ConnectionMode::NotConnected, false, false, 20},
        SelectCase{"no main board, own missing", 6, 21, ConnectionMode::NotConnected, false, false, 0},
        SelectCase{"local, own with address", 5, 8, ConnectionMode::Local, true, false, 8},
        SelectCase{"local, ip own without address", 5, 9, ConnectionMode::Local, false, false, 9},
        SelectCase{"local, modbus own without address", 5, 8, ConnectionMode::Local, false, false, 7},
        SelectCase{"local, both own without address", 5, 10, ConnectionMode::Local, false, false, 7},
        SelectCase{"internet, ip own", 5, 9, ConnectionMode::Internet, true, false, 9},
        SelectCase{"internet, both own", 5, 10, ConnectionMode::Internet, true, false, 7},
        SelectCase{"internet, modbus own", 5, 8, ConnectionMode::Internet, false, false, 7},
        SelectCase{"internet, version unknown", 5, 11, ConnectionMode::Internet, false, false, 0},
        SelectCase{"not connected: own", 5, 8, ConnectionMode::NotConnected, false, false, 8},
        SelectCase{"blocked: own", 5, 8, ConnectionMode::Blocked, false, false, 8},
        SelectCase{"own missing: main", 5, 99, ConnectionMode::Internet, false, false, 7},
        SelectCase{"music player, internet: own", 5, 10, ConnectionMode::Internet, false, true, 10},
        SelectCase{"music player, local: own", 5, 8, ConnectionMode::Local, false, true, 8}));

TEST_F(ItemInBuilding, FullStateRequestCarriesOneTelegramAndIsSkippedInScenarioMode) {
    Item& hall = *home().items[0];
    hall.fullStateRequest();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].type, CommandTypes::COMM_BR_SEND_TELEGRAM);
    // The packet carries the item's own id, and "user" is the id of the logged-in user, 12.
    EXPECT_EQ(dumpCompact(sender.sent[0].json), R"({"r":-1,"tick":0,"packets":[{"id":501,"com":7}],"user":12})");
    home().scenarioMode = true;
    hall.fullStateRequest();
    // Still one: in scenario mode the call returns without sending and without an exception.
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST(ItemViews, DestroyedOwnersAreNeverCalledAndAreRemoved) {
    Item item;
    int calls = 0;
    auto gone = std::make_unique<QObject>();
    // The callbacks add 1, 10 and 100, so the digits of the sum tell which of them ran.
    item.addViewCallback(gone.get(), [&] { ++calls; });
    auto token = std::make_shared<int>(1);
    // An owner need not be a QObject; a weak_ptr to any shared object can be watched as well.
    item.addViewCallback(std::weak_ptr<const void>(token), [&] { calls += 10; });
    QObject alive;
    item.addViewCallback(&alive, [&] { calls += 100; });

    gone.reset();
    token.reset();
    item.updateViews();
    EXPECT_EQ(calls, 100);
    // Of three callbacks one is left once the pass is over, so the list does not grow with views
    // that are gone.
    EXPECT_EQ(item.viewCallbackCount(), 1u);
}

TEST(ItemViews, AFailingCallbackIsRemovedAndThePassStartsAgain) {
    Item item;
    std::vector<char> order;
    // A null owner means there is no lifetime to watch, not a dead owner: the callback is run and
    // kept. The cast picks the QObject overload.
    item.addViewCallback(static_cast<const QObject*>(nullptr), [&] { order.push_back('a'); });
    item.addViewCallback(static_cast<const QObject*>(nullptr), [&] {
        order.push_back('x');
        throw std::runtime_error("view gone");
    });
    item.addViewCallback(static_cast<const QObject*>(nullptr), [&] { order.push_back('b'); });
    item.updateViews();
    // The first pass runs a, then x, which throws and is removed; the restart runs a again and
    // then b. A callback must therefore bear being run twice in one update.
    EXPECT_EQ(std::string(order.begin(), order.end()), "axab");
    EXPECT_EQ(item.viewCallbackCount(), 2u);
    order.clear();
    item.updateViews();
    EXPECT_EQ(std::string(order.begin(), order.end()), "ab");
}

TEST(ItemViews, ACallbackMayRemoveItselfDuringThePass) {
    Item item;
    int handle = 0;
    int calls = 0;
    // The handle is captured by reference because its value is known only after addViewCallback
    // returns; the callback reads it later, during the pass.
    handle = item.addViewCallback(static_cast<const QObject*>(nullptr), [&] {
        ++calls;
        // The callback is taken off the list while it is still running, and the next line still
        // uses its captures, so the function must stay alive until it returns.
        item.removeViewCallback(handle);
        item.addViewCallback(static_cast<const QObject*>(nullptr), [&] { calls += 10; });
    });
    item.updateViews();
    EXPECT_EQ(calls, 1);  // the one added during the pass waits for the next
    item.updateViews();
    // The second pass runs the replacement alone: 1 + 10 = 11.
    EXPECT_EQ(calls, 11);
}

TEST(ItemLog, KeyedByJalaliMonthAndTheTwoNewestMonthsReturned) {
    Item item;
    EXPECT_TRUE(item.getLogs().empty());
    // 2024-03-19 (Esfand 1402), 2024-03-21 (Farvardin 1403), 2024-04-25 (Ordibehesht 1403)
    const qint64 esfand = QDateTime(QDate(2024, 3, 19), QTime(12, 0)).toSecsSinceEpoch();
    const qint64 farvardin = QDateTime(QDate(2024, 3, 21), QTime(12, 0)).toSecsSinceEpoch();
    const qint64 ordibehesht = QDateTime(QDate(2024, 4, 25), QTime(12, 0)).toSecsSinceEpoch();
    // The records go in out of order, so both the grouping by month and the order inside a month
    // must come from the item. The offsets of 5 and 60 seconds give each of the two newer months a
    // second record.
    for (qint64 t : {ordibehesht + 60, esfand, farvardin + 5, ordibehesht, farvardin}) {
        Json r = Json::object();
        r["t"] = t;
        item.setLog(r);
    }
    ASSERT_EQ(item.logsByMonth().size(), 3u);
    // A key is the year and a two-digit month, so text order is also time order: 140212, 140301,
    // 140302.
    EXPECT_EQ(item.logsByMonth().begin()->first, QStringLiteral("140212"));
    EXPECT_EQ(std::prev(item.logsByMonth().end())->first, QStringLiteral("140302"));
    const auto logs = item.getLogs();
    // Five records were stored; the single one of Esfand falls outside the two newest months,
    // which leaves 2 + 2.
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_EQ(logs[0].t, farvardin);
    EXPECT_EQ(logs[1].t, farvardin + 5);
    EXPECT_EQ(logs[2].t, ordibehesht);
    EXPECT_EQ(logs[3].t, ordibehesht + 60);
    EXPECT_EQ(logs[0].date.toSecsSinceEpoch(), farvardin);

    Json noTime = Json::object();
    // A time given as a text is refused with an exception, not stored under some default month.
    noTime["t"] = "now";
    EXPECT_THROW(item.setLog(noTime), JsonTypeError);
}

TEST(ItemViewsPictures, OrderAndAssetNames) {
    EXPECT_EQ(itemViewImage(ItemViews::tableLamp, true), QStringLiteral("assets/images/ItemViews/tableLampOn.png"));
    // The index follows the order of the views, so moving one would give index 9 another picture.
    // 9 is the last that is valid and 10 gives no value.
    EXPECT_EQ(itemViewImage(*itemViewFromIndex(9), false), QStringLiteral("assets/images/ItemViews/espressoOff.png"));
    EXPECT_EQ(toString(ItemViews::chandelier1), QStringLiteral("ItemViews.chandelier1"));
    EXPECT_FALSE(itemViewFromIndex(10).has_value());
}

}  // namespace
