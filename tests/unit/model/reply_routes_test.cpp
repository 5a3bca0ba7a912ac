// The reply routing table and the family registry: frames reach the
// subscribers of their type in the table's three stages, a subscriber leaves
// with its subscription, and a family added only by its registration makes
// its items and receives its replies.
#include "model/building.h"
#include "core/drop_log.h"
#include "core/json.h"
#include "model/item.h"
#include "model/item_types.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/reply_routes.h"
#include "protocol/command.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mahal;

namespace mahal::families {
// Declared here so that ProbeFamily can register the dimmer again once a test has taken it out.
void dimmer(FamilyRegistry& registry);
}

namespace {

// Builds the shortest frame the tests need: a zero byte, then the group id and the command id of
// the type. The order matters, as commandType() has to give back the same type t.
ReceivedCommand frame(CommandTypes t) {
    const auto pair = groupIDcommandID(t);
    QByteArray bytes;
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    return ReceivedCommand(bytes);
}

// An item that records every frame it is offered.
class SeeingItem : public Item {
public:
    // Without an argument the item has no kind, so it can stand on a board without being taken for
    // a security panel.
    explicit SeeingItem(std::optional<ItemTypes> k = std::nullopt) : kind_(k) {}
    std::optional<ItemTypes> kind() const override { return kind_; }
    // The state is recorded in either case, the type only when a command comes along. A longer
    // seen than commands therefore means that some states were applied directly, without a frame.
    void onUpdateItem(const Json& state, const ReceivedCommand* command) override {
        seen.push_back(state);
        if (command) commands.push_back(command->commandType());
    }
    std::optional<ItemTypes> kind_;
    std::vector<Json> seen;
    std::vector<CommandTypes> commands;
};

// A building whose main board is 7, with a second board 8 and one item on
// each.
struct Home {
    // Gives board 7 item 107 and board 8 item 108. Each device stores the address of this object's
    // building member, so a Home must stay where it was made and not be copied or moved.
    Home() {
        building.device_id = 7;
        for (std::int64_t id : {7, 8}) {
            auto d = std::make_unique<KnxDevice>(4353, id, QStringLiteral("B%1").arg(id));
            d->building = &building;
            building.devices.push_back(std::move(d));
        }
        for (std::int64_t board : {7, 8}) {
            auto item = std::make_shared<SeeingItem>();
            item->id = 100 + board;
            item->device_id = board;
            items.push_back(item.get());
            building.items.push_back(item);
        }
    }
    KnxDevice& main() { return *building.devices[0]; }
    KnxDevice& other() { return *building.devices[1]; }
    Building building{QStringLiteral("Home"), 5};
    // Borrowed pointers in board order, index 0 for board 7 and index 1 for board 8. They stay
    // valid only while building.items still holds the shared pointers.
    std::vector<SeeingItem*> items;
};

}  // namespace

TEST(ReplyRoutes, StagesRunInOrderAndMainBoardRoutesHearOnlyTheMainBoard) {
    ReplyRoutes routes;
    Home home;
    std::vector<std::string> calls;
    // The returned subscription has to be kept in a variable even though nothing reads it, because
    // the handler leaves the table when it is destroyed.
    auto any = routes.subscribe({CommandTypes::COMM_SYS_GET_GSM_INFO}, QStringLiteral("any"),
                                [&](const BoardReply& r) { calls.push_back("any " + std::to_string(r.board.id)); });
    auto main = routes.subscribe(
        {CommandTypes::COMM_SYS_GET_GSM_INFO}, QStringLiteral("main"),
        [&](const BoardReply& r) { calls.push_back("main " + std::to_string(r.board.id)); },
        ReplyRoutes::From::MainBoard);

    routes.route(home.main(), frame(CommandTypes::COMM_SYS_GET_GSM_INFO), QStringLiteral(R"({"r":0})"));
    routes.route(home.other(), frame(CommandTypes::COMM_SYS_GET_GSM_INFO), QStringLiteral(R"({"r":1})"));
    // The frame from board 7 reaches the general handler and then the main-board one; the frame
    // from board 8 stops after the general one, so there is no "main 8".
    EXPECT_EQ(calls, (std::vector<std::string>{"any 7", "main 7", "any 8"}));
    // Then every item of the sending board, with the command.
    ASSERT_EQ(home.items[0]->commands, std::vector<CommandTypes>{CommandTypes::COMM_SYS_GET_GSM_INFO});
    EXPECT_EQ(home.items[0]->seen[0], Json::parse(R"({"r":0})"));
    // Items hear only their own board: the item on board 8 has seen one frame, not both.
    ASSERT_EQ(home.items[1]->seen.size(), 1u);
    EXPECT_EQ(home.items[1]->seen[0], Json::parse(R"({"r":1})"));
}

TEST(ReplyRoutes, FailuresStopAtTheirStage) {
    ReplyRoutes routes;
    Home home;
    drop_log::resetWindow();  // the refusal's line within a fresh allowance
    test::LogCapture log;
    int later = 0;
    // The body "[1]" is valid JSON but an array, so requireObject throws and the exception leaves
    // route.
    auto refusing = routes.subscribe({CommandTypes::COMM_SYS_SEND_USSD}, QStringLiteral("strict"),
                                     [](const BoardReply& r) { r.requireObject(); });
    auto after = routes.subscribe({CommandTypes::COMM_SYS_SEND_USSD}, QStringLiteral("after"),
                                  [&](const BoardReply&) { ++later; });
    // A first-stage refusal reaches the transport; nothing after it runs.
    EXPECT_THROW(routes.route(home.main(), frame(CommandTypes::COMM_SYS_SEND_USSD), QStringLiteral("[1]")),
                 JsonTypeError);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(home.items[0]->seen.empty());

    // A main-board refusal is logged; the items still see the frame.
    auto mainFails = routes.subscribe(
        {CommandTypes::COMM_SYS_CANCEL_USSD}, QStringLiteral("gsm manager"),
        [](const BoardReply&) { throw std::runtime_error("no GSM module"); }, ReplyRoutes::From::MainBoard);
    routes.route(home.main(), frame(CommandTypes::COMM_SYS_CANCEL_USSD), QStringLiteral(R"({"r":0})"));
    // The log line has to name both the subscriber and the reason, since the caller of route gets
    // no exception from this stage.
    EXPECT_TRUE(log.contains(QStringLiteral("gsm manager"))) << log.joined().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no GSM module")));
    // One frame, not two: the refused USSD frame before it never got as far as the items.
    EXPECT_EQ(home.items[0]->seen.size(), 1u);

    // A body that is no object reaches no item.
    routes.route(home.main(), frame(CommandTypes::COMM_SYS_CANCEL_USSD), QStringLiteral("not json"));
    // The main-board handler throws here again and is again only logged. The count stays at 1
    // because the items need a decoded object.
    EXPECT_EQ(home.items[0]->seen.size(), 1u);
}

TEST(ReplyRoutes, ABodyIsDecodedOnceForAllWhoReadIt) {
    ReplyRoutes routes;
    Home home;
    // Only the addresses are kept and compared. The bodies belong to a reply that may be gone once
    // route returns, so they must not be dereferenced afterwards.
    std::vector<const Json*> bodies;
    auto read = [&](const BoardReply& r) { bodies.push_back(r.object()); };
    auto a = routes.subscribe({CommandTypes::COMM_SYS_GET_TIME}, QStringLiteral("a"), read);
    auto b =
        routes.subscribe({CommandTypes::COMM_SYS_GET_TIME}, QStringLiteral("b"), read, ReplyRoutes::From::MainBoard);
    routes.route(home.main(), frame(CommandTypes::COMM_SYS_GET_TIME), QStringLiteral(R"({"time":1})"));
    ASSERT_EQ(bodies.size(), 2u);
    // Needed before the comparison, as two null pointers would also be equal.
    ASSERT_NE(bodies[0], nullptr);
    EXPECT_EQ(bodies[0], bodies[1]);  // one decoded body, not a copy per reader
}

TEST(ReplyRoutes, ASubscriberLeavesWithItsSubscriptionEvenWhileHandling) {
    ReplyRoutes routes;
    Home home;
    int calls = 0;
    // Declared before subscribing because the handler captures it by reference and resets it.
    ReplyRoutes::Subscription once;
    once = routes.subscribe({CommandTypes::COMM_SYS_GET_TIME}, QStringLiteral("once"), [&](const BoardReply&) {
        ++calls;
        // This removes an entry while route is still working through the subscribers of the same
        // type, so the table has to cope with a change during the walk and still reach the next
        // handler.
        once.reset();  // leaves from inside its own handler
    });
    {
        auto scoped = routes.subscribe({CommandTypes::COMM_SYS_GET_TIME}, QStringLiteral("scoped"),
                                       [&](const BoardReply&) { ++calls; });
        EXPECT_EQ(routes.subscribers(CommandTypes::COMM_SYS_GET_TIME).size(), 2u);
        routes.route(home.main(), frame(CommandTypes::COMM_SYS_GET_TIME), QStringLiteral("{}"));
        // One call from each handler: the first one's departure doesn't make route skip the
        // second.
        EXPECT_EQ(calls, 2);
    }
    // One left by its reset inside the handler, the other when its variable went out of scope, so
    // the next frame leaves the count at 2.
    EXPECT_TRUE(routes.subscribers(CommandTypes::COMM_SYS_GET_TIME).empty());
    routes.route(home.main(), frame(CommandTypes::COMM_SYS_GET_TIME), QStringLiteral("{}"));
    EXPECT_EQ(calls, 2);
}

TEST(ReplyRoutes, WhatNobodyTakesIsLoggedOncePerTypeAndMinute) {
    ReplyRoutes routes;
    Home home;
    test::LogCapture log;
    for (int i = 0; i < 5; ++i)
        routes.route(home.other(), frame(CommandTypes::COMM_SYS_GET_REMOTES), QStringLiteral("{}"));
    // Five equal frames give a single line that carries the type's name. The item on the sending
    // board doesn't count as a subscriber.
    EXPECT_EQ(log.lines().filter(QStringLiteral("COMM_SYS_GET_REMOTES")).size(), 1) << log.joined().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("taken by no subscriber")));
}

TEST(ReplyRoutes, TheProcessTableHoldsTheBoardRecordsAndTheFamiliesRoutes) {
    ReplyRoutes& routes = test::routes();
    // Called for its effect, with the result unused: the families have to be registered before
    // their routes can be looked up in the table.
    test::families();
    EXPECT_EQ(routes.subscribers(CommandTypes::COMM_BR_UPDATE_ITEM), std::vector<QString>{"board records"});
    // The stage is part of the lookup: this asks for the main-board subscribers, the line above
    // for the default stage.
    EXPECT_EQ(routes.subscribers(CommandTypes::COMM_SYS_CHANGE_PIN, ReplyRoutes::From::MainBoard),
              std::vector<QString>{"family security panel"});
}

TEST(ReplyRoutes, TheMainBoardsAlarmRepliesGoToTheFirstPanel) {
    Home home;
    auto panel = std::make_shared<SeeingItem>(ItemTypes::Security);
    auto second = std::make_shared<SeeingItem>(ItemTypes::Security);
    panel->device_id = second->device_id = 99;  // on no board: only the routing reaches them
    drop_log::resetWindow();  // the refusal's line within a fresh allowance
    test::LogCapture log;
    // Without a panel the reply changes nothing and is logged.
    knx_device::commandParser(test::routes(), home.main(), frame(CommandTypes::COMM_SYS_CHANGE_PIN),
                              QStringLiteral(R"({"pin":1})"));
    // Home's own items have no kind, so no panel is found. The parser returns normally and the log
    // is the only trace.
    EXPECT_TRUE(log.contains(QStringLiteral("no security panel"))) << log.joined().toStdString();

    // The order of insertion decides which panel counts as the first, so panel must go in before
    // second.
    home.building.items.push_back(panel);
    home.building.items.push_back(second);
    knx_device::commandParser(test::routes(), home.main(), frame(CommandTypes::COMM_SYS_CHANGE_PIN),
                              QStringLiteral(R"({"pin":1})"));
    knx_device::commandParser(test::routes(), home.other(), frame(CommandTypes::COMM_SYS_CHECK_SECURITY),
                              QStringLiteral(R"({"st":1})"));  // not the main board
    // Only the PIN reply sent after the panels were added has arrived. The one before came too
    // early, and the one from board 8 doesn't pass the main-board route.
    ASSERT_EQ(panel->seen.size(), 1u);
    EXPECT_EQ(panel->seen[0], Json::parse(R"({"pin":1})"));
    EXPECT_TRUE(panel->commands.empty());  // applied as a state, not offered as a frame
    EXPECT_TRUE(second->seen.empty());
}

// A family that a test adds by its registration alone: its kind, its item
// class and the replies it takes. It stands in for the dimmer while the test
// runs.
namespace {

// The constructor copies the generic item, so its id and board carry over into the probe. The
// levels filled by the family's handler show which replies arrived.
class ProbeItem : public Item {
public:
    explicit ProbeItem(const Item& item) : Item(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::DIM_LIGHT; }
    std::vector<std::int64_t> levels;
};

class ProbeFamily : public ::testing::Test {
protected:
    void SetUp() override {
        // The dimmer has to go first, because add refuses a kind that another family already
        // serves.
        registry.remove(QStringLiteral("dimmer"));
        registry.add({.name = QStringLiteral("probe"),
                      .kinds = {ItemTypes::DIM_LIGHT},
                      .make = makeItem<ProbeItem>,
                      .replies = {{.types = {CommandTypes::COMM_SYS_GET_TIME}, .handler = [](const BoardReply& r) {
                                       // Walks the items of the sending board and picks out the
                                       // probes by dynamic_cast, so other items are skipped. The
                                       // body is required to be an object only once a probe is
                                       // found.
                                       for (Item* item : r.board.items())
                                           if (auto* probe = dynamic_cast<ProbeItem*>(item))
                                               probe->levels.push_back(json_read::integer(r.requireObject(), "lv", 0));
                                   }}}});
    }
    // The registry is shared by the tests of this process, so the dimmer must come back for those
    // that run later. The probe is removed first, as both serve DIM_LIGHT and the second
    // registration would throw.
    void TearDown() override {
        registry.remove(QStringLiteral("probe"));
        families::dimmer(registry);
    }
    FamilyRegistry& registry = test::families();
};


TEST_F(ProbeFamily, MakesItsItemsAndReceivesItsReplies) {
    EXPECT_EQ(registry.familyOf(ItemTypes::DIM_LIGHT)->name, QStringLiteral("probe"));
    Home home;
    auto type = std::make_shared<ItemType>();
    type->id = 3;
    type->ot = 2;  // DIM_LIGHT
    auto generic = std::make_shared<Item>();
    generic->id = 500;
    generic->item_type_id = 3;
    generic->device_id = 7;
    // The item's item_type_id 3 leads to the type with ot 2, that to DIM_LIGHT, and that to the
    // probe family's make. The assignment drops Home's first items, so the pointers in home.items
    // must not be used from here on.
    home.building.items = home.building.classifyItems(test::families(), {type}, {generic});
    ASSERT_EQ(home.building.items.size(), 1u);
    auto* probe = dynamic_cast<ProbeItem*>(home.building.items[0].get());
    ASSERT_NE(probe, nullptr);

    knx_device::commandParser(test::routes(), home.main(), frame(CommandTypes::COMM_SYS_GET_TIME),
                              QStringLiteral(R"({"lv":4})"));
    // The body {"lv":4} from board 7 passes the parser and the routing table to the probe's
    // handler, which adds a single 4.
    EXPECT_EQ(probe->levels, std::vector<std::int64_t>{4});
}

TEST_F(ProbeFamily, AKindServedTwiceIsRefused) {
    // The name is new, but the probe already serves DIM_LIGHT. A refused family must leave nothing
    // behind, or TearDown could not register the dimmer again.
    EXPECT_THROW(
        registry.add({.name = QStringLiteral("second"), .kinds = {ItemTypes::DIM_LIGHT}, .make = makeItem<ProbeItem>}),
        std::logic_error);
    // The list of kinds is empty here, so the repeated name alone causes the refusal.
    EXPECT_THROW(registry.add({.name = QStringLiteral("probe"), .kinds = {}, .make = makeItem<ProbeItem>}),
                 std::logic_error);
}

TEST(FamilyRegistry, EveryKindHasItsFamily) {
    const FamilyRegistry& registry = test::families();
    // The ot numbers start at 1 and include kItemTypesCount itself. They have to run without a
    // gap, since the result of the lookup is dereferenced directly.
    for (int ot = 1; ot <= kItemTypesCount; ++ot) {
        const ItemTypes kind = *itemTypeFromOt(ot);
        EXPECT_NE(registry.familyOf(kind), nullptr) << itemTypesName(kind);
    }
    // The dimmer is made as its own class.
    Item generic;
    generic.id = 9;
    // A null result from make would fail here too, because casting a null pointer gives null.
    EXPECT_NE(dynamic_cast<Dimmer*>(registry.make(ItemTypes::DIM_LIGHT, generic).get()), nullptr);
    // make may return null for a kind, so its callers have to expect that no item comes back.
    EXPECT_EQ(registry.make(ItemTypes::TOUCH_PANEL_DEPRECATED, generic), nullptr);
}

}  // namespace
