// The building page against the board peer on the local road: the opening
// requests reach the main board in their order, the scenes 5 s later, and
// an item report redraws the one region tile that shows the item, once.
#include "unit/comm/udp_fixture.h"
#include "support/world.h"

#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/user.h"
#include "protocol/command_types.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/pages/building_page.h"
#include "ui/pages/region_view.h"
#include "ui/context/router.h"
#include "support/world.h"
#include "ui/context/shell_context.h"
#include "ui/pages/region_dialog.h"
#include "ui/dialogs/hero_dialog_route.h"
#include "ui/widgets/dialog_stack.h"
#include "support/wait.h"
#include "support/world.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace mahal::test {
namespace {

// Drives a building page against a board peer on the local road and checks the requests the peer
// receives along with the redraws and item states that follow. SetUp gives the building one floor
// with two regions and one dimmer in each, so a tile and its item can be told from their
// neighbours. Each test logs board A in and waits for the local connection before it builds the
// page. What was sent is read back from the peer's recorded frames, filtered by command.
class BuildingOnTheLocalRoad : public UdpFixture {
protected:
    void SetUp() override {
        UdpFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        auto version = std::make_shared<Version>();
        version->id = 1;
        version->communication_mode = VersionCommunicationMode::ip;
        test::engine().auth().user()->versions.push_back(version);
        boardA->version_id = 1;
        boardA->deviceMode = DeviceMode::Building;
        building->device_id = boardA->id;
        auto floor = std::make_shared<Floor>();
        floor->id = 1;
        floor->building_id = 5;
        building->floors.push_back(floor);
        for (std::int64_t r : {1, 2}) {
            auto region = std::make_shared<Region>();
            region->id = r;
            region->floor_id = 1;
            region->name = QStringLiteral("Region %1").arg(r);
            region->allowed = true;
            building->regions.push_back(region);
        }
        // Item 103 goes to region 1 and item 104 to region 2, so dimmers[0] belongs to the first
        // tile and dimmers[1] to the second; the tests index by this order.
        for (auto [id, region] : {std::pair{103, 1}, std::pair{104, 2}}) {
            Item generic;
            generic.id = id;
            generic.building_id = 5;
            generic.region_id = region;
            generic.device_id = boardA->id;
            generic.storedName = QStringLiteral("Light %1").arg(id);
            auto d = std::dynamic_pointer_cast<Dimmer>(test::engine().families().make(ItemTypes::DIM_LIGHT, generic));
            ASSERT_NE(d, nullptr);
            building->items.push_back(d);
            // The building and the fixture share the same object, so a test can read here what a
            // report changed in the building's item.
            dimmers.push_back(d);
        }
        test::engine().auth().selectedBuildingId = 5;
        ctx.router = &router;
        ctx.engine = mahal::test::parts();
        ctx.itemViews = mahal::test::shell().itemViews;
    }
    void TearDown() override {
        // Left to the fixture's destructor, the page would outlive the base TearDown; it has to go
        // first.
        page.reset();
        UdpFixture::TearDown();
    }

    // What board A received from index on, of the page's requests.
    std::vector<CommandTypes> received(std::size_t from) const {
        std::vector<CommandTypes> out;
        const auto& frames = peerA->frames();
        // The index counts raw frames, not the filtered ones: with from at 12 the first twelve
        // frames are skipped, whatever they carried.
        for (std::size_t i = from; i < frames.size(); ++i) {
            if (!frames[i].decoded.ok) continue;
            const CommandTypes t = commandTypeFromPair(frames[i].decoded.group, frames[i].decoded.command);
            // Other commands are dropped, so unrelated traffic can't upset the exact comparisons
            // in the test.
            if (t == CommandTypes::COMM_SYS_NET_DEVICES || t == CommandTypes::COMM_BR_GET_ALL_ITEM_STATES ||
                t == CommandTypes::COMM_BR_GET_SCENES || t == CommandTypes::COMM_SYS_GET_LOGS)
                out.push_back(t);
        }
        return out;
    }

    Router router;
    ShellContext ctx = test::shell();  // the engine's parts and the shell's tables
    std::unique_ptr<BuildingPage> page;
    std::vector<std::shared_ptr<Dimmer>> dimmers;
};

TEST_F(BuildingOnTheLocalRoad, TheOpeningRequestsArriveInOrderAndAReportRedrawsItsTileOnce) {
    boardA->sendLogin();
    ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }));
    // The login's own traffic settles: its state request at once, the net
    // devices it asks for 3 s on.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<CommandTypes> sent = received(0);
        return std::count(sent.begin(), sent.end(), CommandTypes::COMM_BR_GET_ALL_ITEM_STATES) >= 1 &&
               std::count(sent.begin(), sent.end(), CommandTypes::COMM_SYS_NET_DEVICES) >= 1;
    }));
    // Taken only once the login's requests are in, because they have the same types as the page's
    // and would otherwise be counted as its own.
    const std::size_t from = peerA->frames().size();

    page = std::make_unique<BuildingPage>(ctx);
    page->resize(480, 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    using C = CommandTypes;
    // The net devices request is expected twice, so comparing the whole list checks repeats as
    // well as order.
    const std::vector<C> opening{C::COMM_SYS_NET_DEVICES, C::COMM_BR_GET_ALL_ITEM_STATES, C::COMM_SYS_NET_DEVICES,
                                 C::COMM_SYS_GET_LOGS};
    ASSERT_TRUE(waitFor([&] { return received(from).size() >= 4; }));
    EXPECT_EQ(received(from), opening);

    // The live state: the report of one item redraws its tile only.
    ASSERT_EQ(page->regionTiles().size(), 2);
    // A tile without items and a view of another class both end as null here, which the assertions
    // below catch.
    auto* shown = dynamic_cast<ItemThumbnailView*>(page->regionTiles()[0]->tiles().value(0));
    auto* other = dynamic_cast<ItemThumbnailView*>(page->regionTiles()[1]->tiles().value(0));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(other, nullptr);
    // The opening has its own redraws, so the test compares against these counts and not against
    // fixed numbers.
    const int redraws = shown->child()->refreshCount(), others = other->child()->refreshCount();
    const int builds = page->builds();
    peerA->sendItemReport(nlohmann::ordered_json::parse(R"([{"id":103,"st":1,"br":40}])"));
    ASSERT_TRUE(waitFor([&] { return dimmers[0]->st() == 1; }));
    EXPECT_EQ(dimmers[0]->br, 40);
    EXPECT_EQ(shown->child()->refreshCount(), redraws + 1);
    // Leaves time for a late second redraw: a count that went from 3 to 4 must still be 4 after
    // the wait.
    QTest::qWait(300);
    EXPECT_EQ(shown->child()->refreshCount(), redraws + 1);
    EXPECT_EQ(other->child()->refreshCount(), others);
    EXPECT_EQ(page->builds(), builds);
    // One frame of the item's tile, nothing more, is registered on it.
    EXPECT_EQ(dimmers[0]->viewCallbackCount(), 1u);

    // The scenes, 5 s after the opening.
    ASSERT_TRUE(waitFor([&] { return received(from).size() >= 5; }));
    std::vector<C> all = opening;
    all.push_back(C::COMM_BR_GET_SCENES);
    // Compares the full list again, so a request repeated during the wait for the scenes fails the
    // test too.
    EXPECT_EQ(received(from), all);
}

TEST_F(BuildingOnTheLocalRoad, AllOnReachesTheMainBoardAsOneTelegramAndTheItemChangesWhenItReports) {
    boardA->sendLogin();
    ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }));
    page = std::make_unique<BuildingPage>(ctx);
    page->resize(480, 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_EQ(page->regionTiles().size(), 2);
    RegionView* tile = page->regionTiles()[0];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    HeroDialogRoute* flight = HeroDialogRoute::flightIn(page.get());
    ASSERT_NE(flight, nullptr);
    // Ends the opening flight at once, so that the region's dialog can be taken from the top of
    // the stack without waiting for the animation.
    flight->land();
    auto* popUp = qobject_cast<RegionDialog*>(DialogStack::of(page.get())->top());
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->frame()->allOnButton(), nullptr);
    // Picks out group 2, command 1 alone, so the login and opening requests need not settle first.
    auto telegrams = [&] {
        std::vector<Json> out;
        for (const auto& f : peerA->frames())
            if (f.decoded.ok && f.decoded.group == 2 && f.decoded.command == 1) out.push_back(Json::parse(f.decoded.json));
        return out;
    };
    const std::size_t before = telegrams().size();
    QTest::mouseClick(popUp->frame()->allOnButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return telegrams().size() > before; }));
    // A second telegram would arrive in this pause and break the count of exactly one more.
    QTest::qWait(200);
    const auto sent = telegrams();
    ASSERT_EQ(sent.size(), before + 1);
    // Only item 103 lies in the clicked region, so one packet is expected and item 104 must not
    // appear.
    const Json& packets = sent.back()["packets"];
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]["id"], 103);
    EXPECT_EQ(packets[0]["st"], 1);
    // The board reports the new state; only then the item is on.
    ASSERT_TRUE(waitFor([&] { return dimmers[0]->st() == 1; }));
    // The dimmer of the other region got no command and stays off.
    EXPECT_EQ(dimmers[1]->st(), 0);
}

}  // namespace
}  // namespace mahal::test
