// Buildings, floors and regions: reading defaults, the building key,
// refresh, server status, routing of the main board's replies, item lists
// and region colours.
#include "protocol/command.h"
#include "core/json.h"
#include "core/cipher.h"
#include "model/building.h"
#include "model/building_services.h"
#include "model/building_setting.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Stands in for the session's outside actions and writes down each call in order, so a test can
// compare the whole sequence. The constructor puts the object into the session's roads and the
// destructor sets that pointer back to null. It therefore has to be alive while the code under
// test runs, and two of them at once would share the one pointer.
class RecordingServices : public SessionServices {
public:
    RecordingServices() { test::session().roads().sessionServices = this; }
    ~RecordingServices() override { test::session().roads().sessionServices = nullptr; }
    // Runs the callback before returning, so what the caller chained after the synchronisation is
    // recorded within the same call. That is why "dashboard" can be checked straight after "sync"
    // with no event loop. An empty callback is accepted.
    void synchronize(std::function<void()> done) override {
        calls.push_back("sync");
        if (done) done();
    }
    void navigateToDashboard() override { calls.push_back("dashboard"); }
    void logout() override { calls.push_back("logout"); }
    std::vector<std::string> calls;
};

// An item whose kind is fixed at construction, which lets the list getters be tested without item
// types or classification.
class KindStandIn : public Item {
public:
    explicit KindStandIn(ItemTypes k, std::int64_t itemId) : k_(k) { id = itemId; }
    std::optional<ItemTypes> kind() const override { return k_; }

private:
    ItemTypes k_;
};

}  // namespace

// Two sets of defaults are held apart here. A key missing from the JSON reads as zero (version 0,
// uv 0), while a building made in code starts at version 1 and uv -1 with its local data pending.
// A null "options" becomes an empty object, so later code can look keys up in it, but a null
// "user" stays a null pointer.
TEST(BuildingRead, AbsentKeysAndConstructorDefaultsDiffer) {
    auto read = Building::fromJson(Json::parse(R"({"name":"B","options":null,"user":null})"), test::families());
    EXPECT_EQ(read->version, 0);
    EXPECT_EQ(read->uv, 0);
    EXPECT_TRUE(read->options.is_object() && read->options.empty());
    EXPECT_EQ(read->user, nullptr);
    EXPECT_EQ(read->selectedFloor, nullptr);
    Building made(QStringLiteral("B"));
    EXPECT_EQ(made.version, 1);
    EXPECT_EQ(made.uv, -1);
    EXPECT_TRUE(made.localDataPending);
    ASSERT_NE(made.recordingScenario, nullptr);
}

// Writing is not the mirror of reading: outgoing shares are read but not written, and the scenario
// mode is written as false even while it is on.
TEST(BuildingRead, WriteBackDropsOutgoingSharesAndScenarioMode) {
    auto b = Building::fromJson(Json::parse(
        R"({"id":3,"sharedOutItems":[{"id":1,"item_id":2}],"regions":[{"id":1,"x":1,"y":0,"allowed":true}]})"),
        test::families());
    EXPECT_EQ(b->sharedOutItems.size(), 1u);
    EXPECT_FALSE(b->regions[0]->allowed);  // only linking sets it
    EXPECT_DOUBLE_EQ(b->regions[0]->x, 1.0);
    b->scenarioMode = true;
    const Json written = b->toJson();
    EXPECT_FALSE(written.contains("sharedOutItems"));
    EXPECT_EQ(written["scenarioMode"], false);
    // Comparing the whole text fixes the key order and the number format too. The integers 1 and 0
    // come back as 1.0 and 0.0 because the coordinates are held as doubles, and the missing
    // floor_id and name are written as 0 and "".
    EXPECT_EQ(dumpCompact(written["regions"][0]),
              R"({"id":1,"floor_id":0,"name":"","x":1.0,"y":0.0,"checked":false,"allowed":false})");
    auto back = Building::fromJson(written, test::families());
    EXPECT_TRUE(back->sharedOutItems.empty());
    EXPECT_FALSE(back->scenarioMode);
}

// The key depends on the id alone and has 16 characters for short and long ids alike, and so has
// the key the building's cipher holds. Two buildings made separately with the same id must agree
// on it.
TEST(BuildingKey, SixteenCharactersStableForEveryId) {
    for (std::int64_t id : std::vector<std::int64_t>{0, 7, 42, 1234567, 9999999999LL}) {
        Building b(QString(), id);
        const QString key = b.buildingKey();
        EXPECT_EQ(key.size(), 16) << id;
        EXPECT_EQ(key, Building(QString(), id).buildingKey());
        EXPECT_EQ(b.cipher().key().size(), 16);
    }
    // Both expected keys are the Base64 of the decimal id, repeated and cut at 16 characters. "7"
    // gives "Nw==", which fits four times; "1234567" gives the 12 characters "MTIzNDU2Nw==",
    // followed by its own first four, "MTIz".
    EXPECT_EQ(Building(QString(), 7).buildingKey(), QStringLiteral("Nw==Nw==Nw==Nw=="));
    EXPECT_EQ(Building(QString(), 1234567).buildingKey(), QStringLiteral("MTIzNDU2Nw==MTIz"));
}

namespace {
// Makes user 12 with building 5, whose device list holds just device 7. The argument becomes the
// building's device_id, so 7 picks that device as the main board and 0 matches nothing in the
// list.
std::shared_ptr<User> userWithMainBoard(std::int64_t deviceId) {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}]}]})");
    j["buildings"][0]["device_id"] = deviceId;
    return std::shared_ptr<User>(User::fromJson(j, test::families()).release());
}
}  // namespace

// A refresh sends the state request first and the net device request second, then one login for
// each link of the main board that is down.
TEST(BuildingRefresh, SendsStatesAndNetDevicesThenTheMissingLogins) {
    struct Case {
        bool network, server;
        std::size_t localLogins, brokerLogins;
    };
    // The network flag decides the local login and the server flag the broker login. With only the
    // server connected one local login goes out, with both down one of each, and with only the
    // network connected one broker login.
    for (const Case c : {Case{false, true, 1, 0}, Case{false, false, 1, 1}, Case{true, false, 0, 1}}) {
        test::LoggedIn login(userWithMainBoard(7));
        test::RecordingSender sender;
        Building& b = *login.user().buildings[0];
        b.getDevice()->setNetworkConnected(c.network);
        b.getDevice()->setServerConnected(c.server);
        b.refreshAction();
        // Stops the test before the next lines index the first two commands.
        ASSERT_GE(sender.sent.size(), 2u);
        EXPECT_EQ(sender.sent[0].type, CommandTypes::COMM_BR_GET_ALL_ITEM_STATES);
        EXPECT_EQ(dumpCompact(sender.sent[0].json), R"({"r":-1,"tick":0,"user":12})");
        // The state request names no road, whereas the net device request below is tied to the
        // local one.
        EXPECT_FALSE(sender.sent[0].road.has_value());
        EXPECT_EQ(sender.sent[1].type, CommandTypes::COMM_SYS_NET_DEVICES);
        EXPECT_EQ(dumpCompact(sender.sent[1].json),
                  R"({"netItems":null,"netDevices":null,"r":-1,"tick":0,"user":12})");
        EXPECT_EQ(sender.sent[1].road, ConnectionMode::Local);
        EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_LOGIN).size(), c.localLogins);
        EXPECT_EQ(sender.ofType(CommandTypes::COMM_MQTT_LOGIN).size(), c.brokerLogins);
    }
    // With device_id 0 the building has no main board to ask, and the refresh must send nothing at
    // all.
    test::LoggedIn login(userWithMainBoard(0));
    test::RecordingSender sender;
    login.user().buildings[0]->refreshAction();
    EXPECT_TRUE(sender.sent.empty());
}

// The building stands at version 4. A report with version 4 changes the status only; one with
// version 5 is newer and starts the synchronisation, whose callback then leads to the dashboard.
TEST(BuildingStatus, NewerServerVersionSynchronisesThenGoesToTheDashboard) {
    RecordingServices services;
    Building b(QStringLiteral("B"), 5);
    b.belongTo(&test::session());
    b.version = 4;
    b.updateFromServer(Json::parse(R"({"status":"deactive","version":4})"));
    EXPECT_EQ(b.status, QStringLiteral("deactive"));
    EXPECT_TRUE(services.calls.empty());
    b.updateFromServer(Json::parse(R"({"status":"active","version":5})"));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sync", "dashboard"}));
    EXPECT_EQ(b.version, 4);  // the synchronisation replaces the building
    // Both fields are required with their types: a numeric status and a missing version each throw
    // instead of falling back to a default.
    EXPECT_THROW(b.updateFromServer(Json::parse(R"({"status":1,"version":5})")), JsonTypeError);
    EXPECT_THROW(b.updateFromServer(Json::parse(R"({"status":"active"})")), JsonTypeError);
}

// The getters compare the exact kind and keep the order of the building's list. Passing true adds
// the inputs, so the sensors become 2, 4 and not 4, 2, since input 2 stands earlier. The plain
// Item at the end has no kind and appears in none of the lists.
TEST(BuildingLists, KeysSensorsAndInputsByExactKind) {
    Building b;
    b.items = {std::make_shared<KindStandIn>(ItemTypes::KEY, 1), std::make_shared<KindStandIn>(ItemTypes::Input, 2),
               std::make_shared<KindStandIn>(ItemTypes::KEY, 3),
               std::make_shared<KindStandIn>(ItemTypes::PIR_SENSOR, 4), std::make_shared<Item>()};
    auto ids = [](const std::vector<Item*>& list) {
        std::vector<std::int64_t> out;
        for (Item* i : list) out.push_back(i->id);
        return out;
    };
    EXPECT_EQ(ids(b.getKeys()), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(ids(b.getKeys(true)), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(ids(b.getSensors()), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(ids(b.getSensors(true)), (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(ids(b.getInputs()), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(b.getMusicPlayers().empty());
}

TEST(RegionColour, StoredArgbGivesItsComponents) {
    Building b(QStringLiteral("B"), 5);
    auto region = Region::fromJson(Json::parse(R"({"id":51,"x":0,"y":0})"));
    EXPECT_FALSE(region->color(b).has_value());
    // Colours are stored under the region's id as text. 0xFF336699 splits from the top byte down
    // into alpha 0xFF = 255, red 0x33 = 51, green 0x66 = 102 and blue 0x99 = 153; redF is then 51
    // / 255 = 0.2.
    b.setting->regionColors[QStringLiteral("51")] = 0xFF336699u;
    const auto c = region->color(b);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->alpha, 255);
    EXPECT_EQ(c->red, 51);
    EXPECT_EQ(c->green, 102);
    EXPECT_EQ(c->blue, 153);
    EXPECT_DOUBLE_EQ(c->redF(), 0.2);
}

TEST(FloorRegions, OnlyTheAllowedRegionsOfTheFloor) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    Building& villa = *login.user().buildings[1];
    const auto regions = villa.floors[0]->regions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->id, 61);
    // Building 404 is not among the user's buildings, and the look-up throws instead of giving an
    // empty list.
    auto stray = Floor::fromJson(Json::parse(R"({"id":1,"building_id":404})"));
    EXPECT_THROW(stray->regions(), std::exception);
}

// User 40 owns neither building (user_id is 1), so the rights seen here can come only from the
// employee records.
TEST(BuildingEmployees, ActiveRecordOfThisUserMakesAnEmployee) {
    auto user = User::fromJson(Json::parse(R"({"id":40,"employees":[
        {"building_id":6,"employee_id":40,"active":1},{"building_id":7,"employee_id":40,"active":true}],
        "buildings":[{"id":6,"user_id":1},{"id":7,"user_id":1}]})"), test::families());
    EXPECT_TRUE(user->buildings[0]->isEmployee(user.get()));
    EXPECT_TRUE(user->buildings[0]->isAdmin);  // an active employee administers
    EXPECT_FALSE(user->buildings[1]->isEmployee(user.get()));  // "active": true is not 1
    // The record with "active": true is still listed among the employees; it just doesn't count as
    // active.
    EXPECT_EQ(user->buildings[1]->employees(user.get()).size(), 1u);
}

// Records five telegrams for one item and checks which of them the scene still holds, and that
// each one refreshed the item's view.
TEST(SceneRecording, TelegramsReplaceEarlierOnesAndReachTheItem) {
    auto user = User::fromJson(test::fixtureJson(), test::families());
    test::LoggedIn login(std::shared_ptr<User>(user.release()));
    Building& home = *login.user().buildings[0];
    KnxDevice& main = *home.getDevice();
    Scenario& scene = *home.recordingScenario;
    int refreshed = 0;
    home.findItem(502)->addViewCallback(static_cast<const QObject*>(nullptr), [&] { ++refreshed; });

    // One command per telegram, as the items send them.
    for (const char* t : {R"({"id":502,"com":2,"st":1,"br":40})", R"({"id":502,"com":3,"x":1})",
                          R"({"id":502,"com":2,"st":0,"br":40})", R"({"id":502,"com":2,"remoteId":7})",
                          R"({"id":502,"com":2,"remoteId":7})"})
        scene.handlePackets(Json::array({Json::parse(t)}), main);
    const auto held = scene.packets.toVector();
    // The third telegram has the same id and com as the first, so it replaces it and goes to the
    // end, behind the com 3 one. The two with a remoteId replace nothing, not even each other,
    // although they are equal. That leaves com 3, st 0 and both remote telegrams: four held out of
    // five sent.
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[0]["com"], 3);
    EXPECT_EQ(held[1]["st"], 0);
    EXPECT_EQ(refreshed, 5);

    // A telegram for an item the building lacks stays in the scene, unshown.
    scene.handlePackets(Json::array({Json::parse(R"({"id":4040,"com":2})")}), main);
    EXPECT_EQ(scene.packets.size(), 5u);
}
