// The region tiles and the region pop-up driven with real events: the hero
// flight from a tile, the entries a tile and the pop-up show, the action
// bar's all-off and all-on command, a group's tap, the motion marker, the
// colour selector and the rename; and the item selectors.
#include "building_page_support.h"
#include "dialogs/dialog_host.h"
#include "support/world.h"

#include "model/building_setting.h"
#include "model/camera.h"
#include "model/item_group.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/swl/swl.h"
#include "protocol/command_types.h"
#include "services/shell_controllers.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/item_selector_dialog.h"
#include "ui/dialogs/region_color_selector.h"
#include "ui/pages/region_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/pages/building_page.h"
#include "ui/pages/region_view.h"
#include "ui/context/controller_registry.h"
#include "ui/shell/snackbar_host.h"
#include "ui/theme/region_colors.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/dialogs/camera_view.h"
#include "ui/dialogs/hero_dialog_route.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

using namespace mahal;
using namespace mahal::test;

namespace {

// The ASSERT leaves only this helper, so after a null widget the calling test goes on with its
// failure noted. The settle at the end lets what the press set off, such as a dialog opening or
// closing, finish before the caller looks at the result.
void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    DashboardWindow::settle();
}

// A region "پذیرایی" (11) and a second one, on the main board; the test adds
// the first one's items. With lit, the second holds a light (so the page
// shows tiles rather than one region inline).
std::shared_ptr<User> twoRegions(bool lit = true) {
    // The building's id must stay 101, since open() selects the building by that number. Region 11
    // comes first in the list, so the tests reach it as index 0 and region 12 as index 1.
    auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                        QStringLiteral("de3001a2b3c4d5e6f7a8b9c0")}});
    Building& b = *u->buildings[0];
    b.isAdmin = true;
    addFloor(b, 1, QStringLiteral("همکف"));
    addRegion(b, {11, 1, QStringLiteral("پذیرایی")});
    addRegion(b, {12, 1, QStringLiteral("آشپزخانه")});
    if (lit) addItem(b, ItemTypes::DIM_LIGHT, 300, 12, QStringLiteral("کابینت"));
    return u;
}

// Builds the group and one link object for each member. Ids in `hidden` count only when they are
// also in `members`, since the list is looked up member by member.
void addGroup(Building& b, std::int64_t id, std::int64_t region, std::int64_t master, std::vector<std::int64_t> members,
              std::vector<std::int64_t> hidden = {}) {
    auto g = std::make_shared<ItemGroup>();
    g->id = id;
    g->buildingId = b.id;
    g->region_id = region;
    g->master_item_id = master;
    g->name = QStringLiteral("گروه %1").arg(id);
    b.itemGroups.push_back(g);
    for (std::int64_t m : members) {
        auto gi = std::make_shared<ItemGroupItem>();
        // The link's id is made from both ids: group 70 with member 401 gives 7401, with member
        // 402 it gives 7402. Members of one group thus get ids of their own as long as no member
        // is listed twice.
        gi->id = id * 100 + m;
        gi->item_group_id = id;
        gi->item_id = m;
        // A link that is not visible takes the item's own tile away and leaves the item to its
        // group; a member missing from `hidden` shows both in the group and by itself.
        gi->is_visible = std::find(hidden.begin(), hidden.end(), m) == hidden.end();
        b.itemGroupItems.push_back(gi);
    }
}

// Each test builds a user, hands it to open(), and then drives the page with presses. What the
// program sends lands in `sender`, so a test clears `sender.sent` just before the press it
// measures and reads telegrams() after it.
class RegionTest : public ::testing::Test {
protected:
    // The background source is static state of BuildingPage, shared by the whole test process. It
    // has to be in place before a window opens, and TearDown takes it out again.
    void SetUp() override { BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000))); }
    // The window goes first, while the user and the hooks its widgets may use are still there. The
    // rename hook must not stay for a later test: the one set below captures local variables of
    // its test by reference, and those are gone once the test body returns.
    void TearDown() override {
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        RegionDialog::setRenameRequest(nullptr);
        test::engine().auth().setUser(nullptr);
    }
    // The user and the selected building are set before the window opens on the page, so the page
    // finds them when it is made. The default size is portrait; 1024 by 700 gives the landscape
    // page with its floor map. A failed ASSERT here ends open() but not the test that called it.
    void open(std::shared_ptr<User> u, QSize size = {480, 800}) {
        user = u;
        test::engine().auth().setUser(u);
        test::engine().auth().selectedBuildingId = 101;
        w.open(size, Language::Fa, QStringLiteral("/building"));
        ASSERT_TRUE(w.exposed);
        ASSERT_NE(page(), nullptr);
    }
    // Asked of the router each time and not kept, because a route change puts another page in
    // place. It is null while the current page is of another type.
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); }
    Building& home() const { return *user->buildings[0]; }
    DialogOverlay* top() const { return w.app->dialogs().top(); }
    // Presses the region's tile and lets the flight land.
    RegionDialog* openRegion(int index) {
        // A region shown inline has no tile to press, so there is no pop-up to open. Callers check
        // for null.
        if (page()->inlineRegion()) return nullptr;
        // The index counts in the page's tiles, or in the floor map's points when the page has no
        // tiles. value() gives null for an index outside the list, which the next check turns into
        // a null result.
        RegionView* tile = page()->regionTiles().isEmpty() && page()->floorMap()
                               ? page()->floorMap()->points().value(index)
                               : page()->regionTiles().value(index);
        if (!tile) return nullptr;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        // Landing the flight by hand saves waiting out its animation. The pop-up opens only on
        // landing, so without this step top() would still be empty at the cast below.
        if (HeroDialogRoute* flight = HeroDialogRoute::flightIn(w.app.get())) flight->land();
        DashboardWindow::settle();
        return qobject_cast<RegionDialog*>(top());
    }
    // Filters by command type, so other messages the program sends do not disturb the counts. Each
    // call gives a fresh copy; clearing `sender.sent` does not touch a list taken before.
    std::vector<RecordingSender::Sent> telegrams() const {
        return sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    }

    // Members are destroyed last to first, so `user` and `sender` go before `w`. That is in order
    // because TearDown has already closed the window by then.
    DashboardWindow w;
    RecordingSender sender;
    std::shared_ptr<User> user;
};

TEST_F(RegionTest, ATilesPressFliesIntoItsPopUpWhichOpensWhenTheFlightLands) {
    open(fixtureHome());
    RegionView* tile = page()->regionTiles()[0];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    HeroDialogRoute* flight = HeroDialogRoute::flightIn(w.app.get());
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(top(), nullptr);  // not yet
    // The tag is "region-" with the region's id. The pop-up carries the same text in its heroTag
    // property, which ties the two ends of the flight together.
    EXPECT_EQ(flight->tag(), QStringLiteral("region-11"));
    EXPECT_EQ(flight->animation().duration(), HeroDialogRoute::kFlightMs);
    // The start box is the tile's place in window coordinates, not in those of its parent, because
    // the flight is drawn over the whole window.
    EXPECT_EQ(flight->from(), QRect(tile->mapTo(w.app.get(), QPoint()), tile->size()));
    // Halfway, the box is between the tile and the pop-up.
    const QRectF mid = HeroDialogRoute::flightRect(flight->from(), flight->to(), 0.5);
    EXPECT_GT(mid.width(), flight->from().width());
    EXPECT_LT(mid.width(), flight->to().width());
    EXPECT_EQ(HeroDialogRoute::flightRect(flight->from(), flight->to(), 1.0), QRectF(flight->to()));
    // A second press during the flight starts nothing more.
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    // The window may hold one flight at a time; a second one would open a second pop-up when it
    // landed.
    EXPECT_EQ(w.app->findChildren<HeroDialogRoute*>().size(), 1);
    // The flight lands on its own.
    ASSERT_TRUE(waitFor([&] { return top() != nullptr; }));
    auto* popUp = qobject_cast<RegionDialog*>(top());
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->property("heroTag").toString(), flight ? QStringLiteral("region-11") : QString());
    // The overlay itself covers the whole window, while the visible box is its surface, placed by
    // the same frameRect() rule that any window size goes through.
    EXPECT_EQ(popUp->geometry().size(), w.app->size());
    EXPECT_EQ(popUp->surface()->geometry(), BaseDialogStructure::frameRect(popUp->options(), w.app->size()));
    EXPECT_EQ(popUp->titleLabel()->text(), QStringLiteral("پذیرایی"));
}

TEST_F(RegionTest, APopUpOutlivesThePagesRedrawsButAFlightWhosePageHasGoneOpensNothing) {
    open(fixtureHome());
    // The page draws its tiles again while the tile flies and while the
    // pop-up is open (a motion report does): the pop-up stays.
    RegionView* tile = page()->regionTiles()[0];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    HeroDialogRoute* flight = HeroDialogRoute::flightIn(w.app.get());
    ASSERT_NE(flight, nullptr);
    // The rebuild replaces the tile that was pressed while its flight is under way, so the flight
    // must not depend on that tile to open the pop-up.
    page()->rebuild();
    DashboardWindow::settle();
    flight->land();
    DashboardWindow::settle();
    auto* popUp = qobject_cast<RegionDialog*>(top());
    ASSERT_NE(popUp, nullptr);
    page()->rebuild();
    DashboardWindow::settle();
    // Widgets given to deleteLater() go only when their DeferredDelete events are delivered.
    // Delivering them here makes sure the old tiles are really gone before the check, so a pop-up
    // owned by one of them would be gone too.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(top(), popUp);
    popUp->dismiss();
    DashboardWindow::settle();

    // The page itself goes during the flight: nothing opens.
    tile = page()->regionTiles()[0];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    flight = HeroDialogRoute::flightIn(w.app.get());
    ASSERT_NE(flight, nullptr);
    w.app->router().offAllNamed(QStringLiteral("/dashboard"));
    DashboardWindow::settle();
    // The old page must be destroyed, not just out of sight, before the flight lands. The flight
    // is used again on the next line, so it has to outlive the page it started from.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flight->land();
    DashboardWindow::settle();
    EXPECT_EQ(top(), nullptr);
}

TEST_F(RegionTest, TheEntriesOfATileAndOfThePopUp) {
    // A tile shows at most nine entries and the pop-up shows them all. With two groups and eight
    // items there are 2 + 8 = 10 entries: the tile shows the two groups and seven items, the
    // pop-up both groups and all eight items.
    struct Case {
        const char* what;
        int groups;    // groups of one member each, besides the items
        int items;     // visible dimmers
        int tiles;     // entries the tile shows
        int popUpItems;  // the groups' own lights are hidden by their groups
    };
    const Case cases[] = {
        {"twelve items", 0, 12, 9, 12},
        {"nine items", 0, 9, 9, 9},
        {"two groups and eight items", 2, 8, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = twoRegions();
        Building& b = *u->buildings[0];
        // Items take ids from 400 and the groups' own lights from 600, so the two ranges do not
        // meet with the counts used here.
        for (int i = 0; i < c.items; ++i) addItem(b, ItemTypes::DIM_LIGHT, 400 + i, 11, QStringLiteral("چراغ %1").arg(i));
        // Each group leads a light of its own that it hides.
        for (int g = 0; g < c.groups; ++g) {
            addItem(b, ItemTypes::DIM_LIGHT, 600 + g, 11, QStringLiteral("گروهی %1").arg(g));
            addGroup(b, 70 + g, 11, 600 + g, {600 + g}, {600 + g});
        }
        open(u);
        RegionView* tile = page()->regionTiles()[0];
        ASSERT_EQ(tile->tiles().size(), c.tiles);
        for (int g = 0; g < c.groups; ++g) EXPECT_NE(qobject_cast<GroupView*>(tile->tiles()[g]), nullptr);
        // Groups come before items, so the entry right after the last group must be an item. With
        // no groups this is the very first tile.
        EXPECT_EQ(qobject_cast<GroupView*>(tile->tiles()[c.groups]), nullptr);
        RegionDialog* popUp = openRegion(0);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->frame()->content()->groupViews().size(), c.groups);
        EXPECT_EQ(popUp->frame()->content()->itemViews().size(), c.popUpItems);
        // Closes this case's window before the next pass sets another user, so each case is drawn
        // by a page that has seen only its own building.
        w.app.reset();
    }
}

TEST_F(RegionTest, APopUpShowsTheGroupFirstThenTheItemsItDoesNotHide) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    addItem(b, ItemTypes::DIM_LIGHT, 401, 11, QStringLiteral("یک"));
    addItem(b, ItemTypes::DIM_LIGHT, 402, 11, QStringLiteral("دو"));
    addItem(b, ItemTypes::DIM_LIGHT, 403, 11, QStringLiteral("سه"));
    // The master 401 stays visible and 402 is hidden. The pop-up therefore has three tiles: the
    // group, 401, and 403, which belongs to no group.
    addGroup(b, 70, 11, 401, {401, 402}, {402});
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    const auto& tiles = popUp->frame()->content()->tiles();
    ASSERT_EQ(tiles.size(), 3);
    auto* group = qobject_cast<GroupView*>(tiles[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name()->text(), QStringLiteral("گروه 70"));
    auto* first = qobject_cast<ItemView*>(tiles[1]);
    auto* second = qobject_cast<ItemView*>(tiles[2]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->name()->text(), QStringLiteral("یک"));
    EXPECT_EQ(second->name()->text(), QStringLiteral("سه"));
    // The grid runs left to right in Persian too.
    EXPECT_LT(tiles[0]->x(), tiles[1]->x());
}

TEST_F(RegionTest, AGroupsTapSendsEachMembersOwnCommandWithTheStateTheMasterLacks) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    // A second board beside the main one. Member 402 is moved to it below, so one tap has to reach
    // two boards and cannot be sent as a single telegram.
    b.devices.push_back(std::make_unique<KnxDevice>(0, 2020, QStringLiteral("aa00bb11cc22dd33ee44ff55")));
    auto lead = addItem(b, ItemTypes::DIM_LIGHT, 401, 11, QStringLiteral("یک"));
    auto other = addItem(b, ItemTypes::SW_LIGHT, 402, 11, QStringLiteral("دو"));
    other->device_id = 2020;
    // Both members are hidden, yet the group still commands them: being hidden concerns the tiles
    // and not the tap.
    addGroup(b, 70, 11, 401, {401, 402}, {401, 402});
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    GroupView* group = popUp->frame()->content()->groupViews().value(0);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->masterTile(), nullptr);
    // Drops whatever was sent while the page and the pop-up opened, so that only the tap is
    // counted.
    sender.sent.clear();
    click(group->button());
    const auto sent = telegrams();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].board, b.getDevice());
    EXPECT_EQ(sent[1].board->id, 2020);
    EXPECT_EQ(sent[0].json["packets"][0]["id"], 401);
    // The master is off at this point, so the state it lacks is 1, and both members get 1 from it,
    // not each the opposite of its own state.
    EXPECT_EQ(sent[0].json["packets"][0]["st"], 1);
    EXPECT_EQ(sent[1].json["packets"][0]["id"], 402);
    EXPECT_EQ(sent[1].json["packets"][0]["st"], 1);
    // In a region tile the group does nothing.
    sender.sent.clear();
    popUp->dismiss();
    DashboardWindow::settle();
    GroupView* thumb = qobject_cast<GroupView*>(page()->regionTiles()[0]->tiles().value(0));
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(thumb->thumbnail());
    // tap() is called directly, because a mouse press on the tile would belong to the region and
    // start its flight. The thumbnail must refuse the tap by itself.
    thumb->tap();
    EXPECT_TRUE(telegrams().empty());
}

TEST_F(RegionTest, AllOffAndAllOnSendOneTelegramToTheMainBoardWithTheNamedFamiliesOnly) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    b.devices.push_back(std::make_unique<KnxDevice>(0, 2020, QStringLiteral("aa00bb11cc22dd33ee44ff55")));
    addItem(b, ItemTypes::SW_LIGHT, 401, 11, QStringLiteral("کلید"));
    auto dim = std::dynamic_pointer_cast<Dimmer>(addItem(b, ItemTypes::DIM_LIGHT, 402, 11, QStringLiteral("دیمر")));
    addItem(b, ItemTypes::Fan, 403, 11, QStringLiteral("فن"));
    auto light = addItem(b, ItemTypes::NewLight, 404, 11, QStringLiteral("چراغ"));
    light->device_id = 2020;  // another board: still in the one telegram
    addItem(b, ItemTypes::RGB_LIGHT, 405, 11, QStringLiteral("رنگی"));
    ASSERT_NE(dim, nullptr);
    // With its brightness at 0 the dimmer's packet still carries "br":50, as checked below, and it
    // does so for all-off as well as for all-on.
    dim->br = 0;
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    RegionDialogFrame* frame = popUp->frame();
    ASSERT_EQ(frame->barActions().size(), 2);
    EXPECT_EQ(frame->barActions()[0], frame->allOffButton());
    EXPECT_EQ(frame->barActions()[1], frame->allOnButton());
    // The two passes do not build on each other. No board reports in this test, so the items keep
    // their state and each packet's "st" comes from the button alone.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "all on" : "all off");
        sender.sent.clear();
        click(on ? frame->allOnButton() : frame->allOffButton());
        const auto sent = telegrams();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].board, b.getDevice());
        // The order of the keys is part of what is checked: "r" has to come first in the telegram,
        // and the packets are compared as text or by their list of keys for the same reason.
        EXPECT_EQ(sent[0].json.begin().key(), "r");
        const Json& packets = sent[0].json["packets"];
        // Five items are in the region but only four packets go out: the fan is left out. The
        // packets keep the items' order, so they belong to 401, 402, 404 and 405.
        ASSERT_EQ(packets.size(), 4u);
        const int st = on ? 1 : 0;
        EXPECT_EQ(packets[0].dump(), Json::parse(R"({"id":401,"com":2,"st":)" + std::to_string(st) + "}").dump());
        EXPECT_EQ(packets[1].dump(),
                  Json::parse(R"({"id":402,"com":2,"st":)" + std::to_string(st) + R"(,"br":50})").dump());
        // For the last two families it is the set of fields and their order that is fixed here,
        // along with a single value each, and not the whole packet.
        std::vector<std::string> keys;
        for (auto it = packets[2].begin(); it != packets[2].end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "com", "st", "br", "temp"}));
        EXPECT_EQ(packets[2]["id"], 404);
        keys.clear();
        for (auto it = packets[3].begin(); it != packets[3].end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "com", "a", "r", "g", "b", "mode", "st", "swt", "cn"}));
        EXPECT_EQ(packets[3]["st"], st);
    }
    // Nothing changes before the boards report.
    EXPECT_EQ(dim->st(), 0);
}

TEST_F(RegionTest, ARegionOfFansSendsAnEmptyTelegramAndWithoutAMainBoardNothingGoes) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    addItem(b, ItemTypes::Fan, 403, 11, QStringLiteral("فن"));
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->frame()->allOnButton(), nullptr);
    sender.sent.clear();
    click(popUp->frame()->allOnButton());
    ASSERT_EQ(telegrams().size(), 1u);
    // The list must be there even with nothing in it. The check for an array is needed beside the
    // one for emptiness, since a null value would count as empty too.
    EXPECT_TRUE(telegrams()[0].json["packets"].is_array());
    EXPECT_TRUE(telegrams()[0].json["packets"].empty());

    b.device_id = 0;  // no main board
    sender.sent.clear();
    click(popUp->frame()->allOffButton());
    EXPECT_TRUE(telegrams().empty());
    // Asked directly, the function answers false when there is no main board to send to, whatever
    // the region holds.
    EXPECT_FALSE(switchRegion(*b.regions[0], b, true));
}

TEST_F(RegionTest, WithoutActionsThereIsNoBarAndTheBarAndNamesFadeInHalfASecondOn) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    // The sensor shows as a tile but takes no switching command, so the frame makes no bar at all,
    // not an empty one.
    addItem(b, ItemTypes::PIR_SENSOR, 401, 11, QStringLiteral("حسگر"));
    open(u);
    RegionDialog* quiet = openRegion(0);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->frame()->bar(), nullptr);
    EXPECT_TRUE(quiet->frame()->barActions().isEmpty());
    quiet->dismiss();
    DashboardWindow::settle();

    RegionDialog* lit = openRegion(1);
    ASSERT_NE(lit, nullptr);
    RegionDialogFrame* frame = lit->frame();
    ASSERT_NE(frame->bar(), nullptr);
    ItemView* tile = frame->content()->itemViews().value(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(frame->barOpacity(), 0.0);
    EXPECT_EQ(tile->nameOpacity(), 0.0);
    // These 200 ms lie within the pause before the fade. An opacity above 0 here would mean that
    // the fade had begun with the opening; a longer wait could run into the fade itself.
    QTest::qWait(200);
    EXPECT_EQ(frame->barOpacity(), 0.0);
    // The comparison is exact, so the fade has to end at full opacity and not merely close to it.
    // The name has its own wait, because it need not finish in the same moment as the bar.
    ASSERT_TRUE(waitFor([&] { return frame->barOpacity() == 1.0; }));
    ASSERT_TRUE(waitFor([&] { return tile->nameOpacity() == 1.0; }));
    // In portrait the bar runs under the grid.
    EXPECT_GE(frame->bar()->y(), frame->content()->geometry().bottom());
}

TEST_F(RegionTest, InLandscapeTheBarRunsDownTheStartSide) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    addItem(b, ItemTypes::DIM_LIGHT, 401, 11, QStringLiteral("چراغ"));
    open(u, {1024, 700});
    // The landscape page has a floor map, so openRegion() may press a point on the plan here where
    // the portrait tests press a tile.
    ASSERT_NE(page()->floorMap(), nullptr);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    RegionDialogFrame* frame = popUp->frame();
    ASSERT_TRUE(frame->landscape());
    ASSERT_NE(frame->bar(), nullptr);
    // Persian reads from the right: the bar is at the right.
    EXPECT_GT(frame->bar()->x(), frame->content()->x());
    EXPECT_GT(frame->bar()->height(), frame->bar()->width());
}

// The width is divided by 140 and rounded up, with one column as the least: 140 still fits one,
// 141 needs two, 420 is exactly three, and 0 gives one, so the grid never has to divide its items
// among no columns.
TEST(RegionGridColumns, OneColumnPer140OfTheWidth) {
    EXPECT_EQ(RegionDialogContent::columnsFor(100), 1);
    EXPECT_EQ(RegionDialogContent::columnsFor(140), 1);
    EXPECT_EQ(RegionDialogContent::columnsFor(141), 2);
    EXPECT_EQ(RegionDialogContent::columnsFor(420), 3);
    EXPECT_EQ(RegionDialogContent::columnsFor(0), 1);
}

TEST(RippleMarker, GrowsFromHalfTheAreaToAllOfItWhileItFadesOutOnceASecond) {
    QWidget target;
    RippleAnimation ripple(&target);
    EXPECT_EQ(ripple.animation().duration(), 1000);
    // A loop count of -1 repeats without end, so the marker pulses until its owner removes it.
    EXPECT_EQ(ripple.animation().loopCount(), -1);
    EXPECT_EQ(ripple.animation().state(), QAbstractAnimation::Running);
    const QSizeF area(200, 100);
    // The marker covers 0.5 + 0.5 * value of each side, centred. At 0.5 that is three quarters:
    // 150 by 75 out of 200 by 100, leaving 25 at the left and 12.5 at the top. Its opacity is 1 -
    // value, so it is gone as it reaches the full size.
    EXPECT_EQ(RippleAnimation::markerRect(area, 0.0), QRectF(50, 25, 100, 50));
    EXPECT_EQ(RippleAnimation::markerRect(area, 0.5), QRectF(25, 12.5, 150, 75));
    EXPECT_EQ(RippleAnimation::markerRect(area, 1.0), QRectF(0, 0, 200, 100));
    EXPECT_DOUBLE_EQ(RippleAnimation::markerOpacity(0.25), 0.75);
    // Linear in time, and again from the start after a second.
    ripple.animation().setCurrentTime(250);
    // The animation is running, but its clock advances only through the event loop. Nothing is
    // processed between setting the time and reading the value, so the exact comparison holds.
    EXPECT_DOUBLE_EQ(ripple.value(), 0.25);
    ripple.animation().setCurrentTime(1250);
    EXPECT_DOUBLE_EQ(ripple.value(), 0.25);
}

TEST_F(RegionTest, MotionMakesTheTileAndThePlanPointPulseAndTheMarkerGoesWithTheFlag) {
    auto u = fixtureHome();
    open(u);
    // The controller is registered first and the page opened anew after that, so the page tested
    // is one made with the controller in place. The tile is fetched only then, since the earlier
    // page's tiles went with it.
    if (!w.app->controllers().isRegistered<BuildingController>())
        w.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
    w.app->router().offAllNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    RegionView* tile = page()->regionTiles()[0];
    EXPECT_EQ(tile->ripple(), nullptr);
    home().regions[0]->moveDetected = true;
    // Setting the flag on the model draws nothing by itself; refreshMotion() reads it and makes or
    // removes the marker. A tile without motion holds no ripple object, so no animation runs for
    // it.
    tile->refreshMotion();
    ASSERT_NE(tile->ripple(), nullptr);
    EXPECT_EQ(tile->ripple()->animation().duration(), RegionView::kRippleMs);
    home().regions[0]->moveDetected = false;
    tile->refreshMotion();
    EXPECT_EQ(tile->ripple(), nullptr);
}

TEST_F(RegionTest, TheColourSelectorStoresTheColourUnderTheRegionAndResetRemovesIt) {
    auto u = fixtureHome();
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    // Kept to compare with after the reset, which must bring back this very colour. value() on an
    // empty optional throws, so the pop-up has to have a border colour even when none is stored.
    const QColor plain = popUp->options().borderColor.value();
    EXPECT_EQ(plain, QColor(46, 50, 45));
    click(popUp->paletteButton());
    auto* selector = qobject_cast<RegionColorSelector*>(top());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->titleLabel()->text(), QStringLiteral("انتخاب رنگ ناحیه"));
    // The size is the same for a small and for a large window, unlike the item selector's, which
    // follows the window.
    EXPECT_EQ(BaseDialogStructure::dialogSize(selector->options(), {480, 800}), QSize(400, 500));
    EXPECT_EQ(BaseDialogStructure::dialogSize(selector->options(), {1600, 900}), QSize(400, 500));
    ASSERT_EQ(selector->colorButtons().size(), 16);
    // Four a row.
    EXPECT_EQ(selector->colorButtons()[0]->y(), selector->colorButtons()[3]->y());
    EXPECT_LT(selector->colorButtons()[0]->y(), selector->colorButtons()[4]->y());
    EXPECT_EQ(selector->colorButtons()[0]->width(), selector->colorButtons()[0]->height());
    click(selector->colorButtons()[4]);  // indigo 900
    EXPECT_EQ(top(), popUp);
    // The colour is stored under the region's id written as text, as a 32-bit number with alpha
    // first: 0xFF1A237E is opaque with red 0x1A, green 0x23 and blue 0x7E. The button at index 4
    // gives the fifth entry of kRegionColors.
    EXPECT_EQ(home().setting->regionColors.at(QStringLiteral("11")), 0xFF1A237Eu);
    // The open pop-up takes the new colour at once, without being closed and opened again, and
    // must still have its frame afterwards.
    EXPECT_EQ(popUp->options().borderColor.value(), QColor(0x1A, 0x23, 0x7E));
    ASSERT_NE(popUp->frame(), nullptr);

    click(popUp->paletteButton());
    // The first selector closed with its choice, so the pointer is taken again from the top of the
    // stack.
    selector = qobject_cast<RegionColorSelector*>(top());
    ASSERT_NE(selector, nullptr);
    click(selector->resetButton());
    EXPECT_EQ(top(), popUp);
    // A reset removes the entry and does not store the plain colour, so the region follows the
    // default again.
    EXPECT_FALSE(home().setting->regionColors.count(QStringLiteral("11")));
    EXPECT_EQ(popUp->options().borderColor.value(), plain);
    // A reset of a region without a colour changes nothing and closes.
    click(popUp->paletteButton());
    click(qobject_cast<RegionColorSelector*>(top())->resetButton());
    EXPECT_EQ(top(), popUp);
    EXPECT_TRUE(home().setting->regionColors.empty());
}

TEST(RegionColours, TheSixteen900ShadesInTheirOrder) {
    const std::array<std::uint32_t, 16> expected{0xFFB71C1C, 0xFF880E4F, 0xFF4A148C, 0xFF311B92, 0xFF1A237E, 0xFF0D47A1,
                                                 0xFF01579B, 0xFF006064, 0xFF004D40, 0xFF1B5E20, 0xFF33691E, 0xFF827717,
                                                 0xFFF57F17, 0xFFFF6F00, 0xFFE65100, 0xFFBF360C};
    // The order matters as well as the shades, because the selector's buttons are picked by their
    // place in this list.
    EXPECT_EQ(kRegionColors, expected);
}

TEST_F(RegionTest, ARegionsColourTintsItsTile) {
    auto u = fixtureHome();
    u->buildings[0]->setting->regionColors[QStringLiteral("11")] = 0xFF1A237E;
    open(u);
    RegionView* tile = page()->regionTiles()[0];
    const QImage img = tile->grab().toImage();
    // The border takes the colour itself.
    const QColor edge = img.pixelColor(img.width() / 2, 0);
    // Only the leaning towards blue is checked, 0x7E against 0x1A, so blending at the tile's edge
    // does not upset the test. The exact colour is checked through regionColor() next.
    EXPECT_GT(edge.blue(), edge.red());
    EXPECT_EQ(regionColor(*home().regions[0], home(), Qt::black), QColor(0x1A, 0x23, 0x7E));
    // A region without a stored colour gets the fallback that the caller passes in, here black.
    EXPECT_EQ(regionColor(*home().regions[1], home(), Qt::black), QColor(Qt::black));
}

TEST_F(RegionTest, ThePaletteIsForAdminsOnlyAndTheEditButtonForEveryone) {
    auto u = fixtureHome();
    u->buildings[0]->isAdmin = false;
    open(u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->paletteButton(), nullptr);
    EXPECT_NE(popUp->editButton(), nullptr);
}

TEST_F(RegionTest, RenameAsksTheServerAndTakesTheNameOnlyOnOk) {
    open(fixtureHome());
    std::vector<Json> asked;
    std::string reply;
    // Stands in for the server and answers within the call itself, so the outcome is there when
    // the dialog has settled. `reply` is captured by reference: each rename below sets it first
    // and then gets that answer.
    RegionDialog::setRenameRequest([&](Json params, std::function<void(const QString&)> done) {
        asked.push_back(params);
        done(QString::fromStdString(reply));
    });
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    auto rename = [&](const QString& name) {
        click(popUp->editButton());
        auto* dialog = qobject_cast<RenameDialog*>(top());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("نام جدید ناحیه را وارد کنید"));
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // The field's present text is selected so that typing replaces it; otherwise the new name
        // would be added to what is already there.
        field->selectAll();
        test::typeText(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        DashboardWindow::settle();
    };
    reply = R"({"msg":"no"})";
    rename(QStringLiteral("سالن"));
    ASSERT_EQ(asked.size(), 1u);
    // The id goes out as text, "11", and not as a number, and the comparison covers the order of
    // the two keys.
    EXPECT_EQ(asked[0].dump(), R"({"id":"11","name":"سالن"})");
    EXPECT_EQ(popUp->titleLabel()->text(), QStringLiteral("پذیرایی"));
    // The model and the title are both checked, since a name taken before the answer could show in
    // either of them.
    EXPECT_EQ(home().regions[0]->name, QStringLiteral("پذیرایی"));
    // A refusal is silent: the wait ends with its request.
    EXPECT_EQ(w.app->snackbars().current(), nullptr);

    reply = R"({"msg":"ok"})";
    rename(QStringLiteral("سالن"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(home().regions[0]->name, QStringLiteral("سالن"));
    EXPECT_EQ(popUp->titleLabel()->text(), QStringLiteral("سالن"));
}

TEST_F(RegionTest, InlineTheFamiliesWithoutAMainViewLeaveNoSlotAndTheViewsCarryNames) {
    // Without the light in the second region only one region has anything to show, so the page
    // draws it inline and has no tiles.
    auto u = twoRegions(false);
    Building& b = *u->buildings[0];
    addItem(b, ItemTypes::DIM_LIGHT, 401, 11, QStringLiteral("لوستر"));
    addItem(b, ItemTypes::KEY, 402, 11, QStringLiteral("کلید ورودی"));
    addItem(b, ItemTypes::DIM_LIGHT, 403, 11, QStringLiteral("آباژور"));
    open(u);
    RegionDialogFrame* inlineRegion = page()->inlineRegion();
    ASSERT_NE(inlineRegion, nullptr);
    const auto items = inlineRegion->content()->itemViews();
    // Three items were added, but the key family has no main view, so there are two views. Their
    // order is that of the items, with 403 directly after 401.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->name()->text(), QStringLiteral("لوستر"));
    EXPECT_EQ(items[1]->name()->text(), QStringLiteral("آباژور"));
    // Side by side: the key leaves no gap between them.
    EXPECT_EQ(items[0]->y(), items[1]->y());
    // Measures from the right edge of the first view to the left edge of the second. An empty slot
    // for the key would put a whole column between them, far more than two gaps.
    EXPECT_LT(items[1]->x() - items[0]->geometry().right(), 2 * ThemeManager::metrics.gap);
    for (ItemView* v : items) EXPECT_NE(qobject_cast<ItemMainView*>(v->mainView()), nullptr);
}

TEST_F(RegionTest, StoredRemotesShowWhereTheBuildingHasARemoteItemAndOneWithoutATileIsKept) {
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    addItem(b, ItemTypes::UniversalIRRemote, 401, 11, QStringLiteral("تلویزیون"));
    addItem(b, ItemTypes::DIM_LIGHT, 402, 11, QStringLiteral("لوستر"));
    auto good = std::make_shared<URRemote>(&mahal::test::engine().session(), b.id, 401, QStringLiteral("کنترل تلویزیون"), 11);
    good->createId();
    auto orphan = std::make_shared<URRemote>(&mahal::test::engine().session(), b.id, 999, QStringLiteral("بی دستگاه"), 11);
    orphan->createId();
    auto elsewhere = std::make_shared<URRemote>(&mahal::test::engine().session(), b.id, 401, QStringLiteral("دیگر"), 12);
    elsewhere->createId();
    // Only `good` fits the tile of region 11: its item 401 exists and its region matches. `orphan`
    // names an item the building lacks, and `elsewhere` belongs to region 12. `orphan` is put
    // first so that passing over it must not stop the search.
    b.remotes->remotes = {orphan, good, elsewhere};
    b.localDataPending = false;  // the stores as they are, not read again
    open(u);
    RegionView* tile = page()->regionTiles()[0];
    QList<QWidget*> remotes;
    for (QWidget* t : tile->tiles())
        if (t->objectName() == QStringLiteral("remoteTile")) remotes << t;
    ASSERT_EQ(remotes.size(), 1);
    EXPECT_EQ(remotes[0]->property("remoteId").toString(), good->id);
    EXPECT_EQ(tile->tiles().last(), remotes[0]);  // after the items
    // The remote without a tile is still stored.
    EXPECT_EQ(b.remotes->remotes.size(), 3u);
    RegionDialog* popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    QWidget* full = popUp->frame()->content()->tiles().last();
    EXPECT_EQ(full->objectName(), QStringLiteral("remoteTile"));
    EXPECT_EQ(full->findChild<QLabel*>(QStringLiteral("remoteName"))->text(), QStringLiteral("کنترل تلویزیون"));
    popUp->dismiss();
    DashboardWindow::settle();

    // While recording, the remote item has no tile; its stored remote does.
    b.scenarioMode = true;
    // The flag was set on the model alone, so the page has to be rebuilt before its tiles follow
    // it.
    page()->rebuild();
    DashboardWindow::settle();
    popUp = openRegion(0);
    ASSERT_NE(popUp, nullptr);
    for (ItemView* v : popUp->frame()->content()->itemViews()) EXPECT_NE(v->name()->toolTip(), QStringLiteral("تلویزیون"));
    EXPECT_EQ(popUp->frame()->content()->tiles().last()->objectName(), QStringLiteral("remoteTile"));

    // Without a remote item the stored remotes do not show.
    popUp->dismiss();
    b.scenarioMode = false;
    // The item at index 1 is the remote: the light 300 from twoRegions() comes first, then 401,
    // then 402. The stored remotes stay in place, so their tiles can vanish only because the item
    // is gone.
    b.items.erase(b.items.begin() + 1);  // the remote item
    page()->rebuild();
    DashboardWindow::settle();
    for (QWidget* t : page()->regionTiles()[0]->tiles()) EXPECT_NE(t->objectName(), QStringLiteral("remoteTile"));
}

TEST_F(RegionTest, CamerasShowOnlyWhereTheirTabIsOfferedAndTheWheelScrollsOverEveryCard) {
    // A turn of the wheel as the window system delivers it: to the deepest
    // widget under the card's middle, passed on to its parents while ignored.
    const auto wheelOver = [](QWidget* card, int steps) {
        const QPoint middle = card->rect().center();
        // childAt() gives null where the card has no child under that point; the card itself then
        // takes the event.
        QWidget* target = card->childAt(middle);
        if (!target) target = card;
        const QPointF local = target->mapFrom(card, middle);
        // One notch of a wheel is 120 in Qt's units, so a step of -1 gives -120, which scrolls
        // down. The position is given in the target's own coordinates and on the screen, as a real
        // event carries both.
        QWheelEvent e(local, target->mapToGlobal(local), {}, QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e);  // as it came: sendEvent would make it synthetic, which never propagates
        DashboardWindow::settle();
    };
    auto u = twoRegions();
    Building& b = *u->buildings[0];
    for (int i = 0; i < 18; ++i) addItem(b, ItemTypes::DIM_LIGHT, 400 + i, 11, QStringLiteral("چراغ %1").arg(i));
    auto camera = std::make_shared<Camera>();
    camera->id = 1;
    b.cameras.push_back(camera);
    // Two links join the same camera to the same region. The pop-up makes a card for each link,
    // which is why two camera views are expected from one camera.
    for (std::int64_t id : {7, 8}) {
        auto link = std::make_shared<CameraRegion>();
        link->id = id;
        link->camera_id = 1;
        link->region_id = 11;
        b.cameraRegions.push_back(link);
    }
    // Allowed in both passes, so the setting alone decides whether the cameras show.
    for (const auto& r : b.regions) r->allowed = true;
    SettingsGuard settings;
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "camera tab offered" : "no camera tab");
        settings.set("settings.cameraTab", offered);
        open(u);
        RegionDialog* popUp = openRegion(0);
        ASSERT_NE(popUp, nullptr);
        RegionDialogContent* content = popUp->frame()->content();
        ASSERT_EQ(content->cameraViews().size(), offered ? 2 : 0);
        auto* scroll = content->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        // Without room to scroll the bar could not move, and the wheel checks below would fail for
        // the wrong reason.
        ASSERT_GT(bar->maximum(), 0) << "more cards than the pop-up holds";
        if (!offered) {
            // The first screen opens on the tiles.
            EXPECT_LT(content->tiles().first()->mapTo(scroll->viewport(), QPoint()).y(), scroll->viewport()->height() / 2);
        }
        // Over a camera card and over a tile the wheel scrolls the pop-up;
        // a camera card does not zoom for it.
        std::vector<QWidget*> cards{content->tiles().first()};
        if (offered) cards.insert(cards.begin(), content->cameraViews().first());
        for (QWidget* card : cards) {
            SCOPED_TRACE(card->metaObject()->className());
            // Each card starts from the top again, so a value above 0 afterwards comes from this
            // turn of the wheel and not from the card before.
            bar->setValue(0);
            DashboardWindow::settle();
            wheelOver(card, -1);
            EXPECT_GT(bar->value(), 0);
        }
        if (offered) {
            // An identity transform means the picture was neither scaled nor moved, so the wheel
            // went on to the scroll area.
            EXPECT_TRUE(content->cameraViews().first()->surface()->transform().isIdentity());
        }
        popUp->dismiss();
        DashboardWindow::settle();
        w.app.reset();
    }
}

// ---- the item selectors -----------------------------------------------------------

class ItemSelectorTest : public RegionTest {
protected:
    // This takes the place of RegionTest's SetUp, so the fixed plan is not set for these tests;
    // the inherited TearDown still runs. The building is completed before open(), so the page is
    // made with all of it.
    void SetUp() override {
        auto u = twoRegions();
        Building& b = *u->buildings[0];
        b.regions.clear();
        for (auto [id, name] : {std::pair{21, "A"}, std::pair{22, "B"}, std::pair{23, "C"}, std::pair{24, "D"}})
            addRegion(b, {id, 1, QString::fromLatin1(name)});
        // The candidates are listed out of region order: first one in C, then two in B, then one
        // whose region 99 does not exist. The lights added after them give A and D items without
        // making them candidates.
        candidates = {addItem(b, ItemTypes::KEY, 501, 23, QStringLiteral("کلید ج")),
                      addItem(b, ItemTypes::KEY, 502, 22, QStringLiteral("کلید ب")),
                      addItem(b, ItemTypes::Input, 503, 22, QStringLiteral("ورودی ب")),
                      addItem(b, ItemTypes::KEY, 504, 99, QStringLiteral("بی ناحیه"))};
        addItem(b, ItemTypes::DIM_LIGHT, 505, 21, QStringLiteral("چراغ"));
        addItem(b, ItemTypes::DIM_LIGHT, 506, 24, QStringLiteral("چراغ"));
        open(u);
    }
    std::vector<std::shared_ptr<Item>> candidates;
};

TEST_F(ItemSelectorTest, TheRegionsWithCandidatesAreOfferedAndAPressAnswersAfterClosing) {
    Item* chosen = nullptr;
    bool closedFirst = false;
    auto* selector = openDialog<ItemSelectorDialog>(page(), home(), QStringLiteral("Select Key"),
                                                    [&](Item& item) {
                                                        chosen = &item;
                                                        // Records whether the dialog had already left the
                                                        // stack when the answer came. A caller can therefore
                                                        // open another dialog from the callback without this
                                                        // one lying over it.
                                                        closedFirst = top() == nullptr;
                                                    },
                                                    candidates);
    DashboardWindow::settle();
    ASSERT_NE(selector, nullptr);
    // At 480 by 800 this is half the width and four fifths of the height. The same shares of 1600
    // by 1200 would be 800 by 960, but the size stops at 400 by 800.
    EXPECT_EQ(BaseDialogStructure::dialogSize(selector->options(), {480, 800}), QSize(240, 640));
    EXPECT_EQ(BaseDialogStructure::dialogSize(selector->options(), {1600, 1200}), QSize(400, 800));
    // A and D hold no candidate and are left out. B comes before C because the box follows the
    // building's regions, although the candidate list begins with one in C.
    ASSERT_EQ(selector->regionBox()->count(), 2);
    EXPECT_EQ(selector->regionBox()->itemText(0), QStringLiteral("B"));
    EXPECT_EQ(selector->regionBox()->itemText(1), QStringLiteral("C"));
    EXPECT_EQ(selector->selectedRegion()->id, 22);
    ASSERT_EQ(selector->choices().size(), 2);
    EXPECT_EQ(selector->choices()[0]->findChild<FitLabel*>()->text(), QStringLiteral("کلید ب"));
    EXPECT_EQ(selector->choices()[0]->height(), ItemSelectorDialog::kChoiceHeight);
    // Choosing C with the keyboard lists C's candidate.
    selector->regionBox()->setFocus();
    QTest::keyClick(selector->regionBox(), Qt::Key_Down);
    DashboardWindow::settle();
    EXPECT_EQ(selector->selectedRegion()->id, 23);
    ASSERT_EQ(selector->choices().size(), 1);
    click(selector->choices()[0]);
    // The first candidate, 501, is the one in C; the callback gets the building's own item and not
    // a copy, as the pointers are equal.
    EXPECT_EQ(chosen, candidates[0].get());
    EXPECT_TRUE(closedFirst);
}

TEST_F(ItemSelectorTest, WithoutACandidateInAnyRegionTheListsAreEmpty) {
    // The only candidate lies in region 99, which the building does not have. With no region to
    // offer, the box stays empty and selectedRegion() is null, so callers have to check it.
    auto* selector = openDialog<ItemSelectorDialog>(page(), home(), QStringLiteral("Select sensor"),
                                                    [](Item&) {}, std::vector<std::shared_ptr<Item>>{candidates[3]});
    DashboardWindow::settle();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->regionBox()->count(), 0);
    EXPECT_TRUE(selector->choices().isEmpty());
    EXPECT_EQ(selector->selectedRegion(), nullptr);
}

TEST_F(ItemSelectorTest, AnOutletsPictureIsStoredUnderItsIdAndResetRemovesIt) {
    auto outlet = addItem(home(), ItemTypes::OUTLET, 57, 21, QStringLiteral("پریز"));
    int changed = 0;
    auto* selector = openDialog<ItemViewSelectorDialog>(page(), *test::parts().session, outlet, [&] { ++changed; });
    DashboardWindow::settle();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->titleLabel()->text(), QStringLiteral("انتخاب تصویر آیتم"));
    ASSERT_EQ(selector->pictures().size(), 10);
    // Two a row.
    EXPECT_EQ(selector->pictures()[0]->y(), selector->pictures()[1]->y());
    EXPECT_LT(selector->pictures()[1]->y(), selector->pictures()[2]->y());
    EXPECT_EQ(selector->pictures()[0]->width(), 2 * selector->pictures()[0]->height());
    click(selector->pictures()[4]);  // blender
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(changed, 1);
    // What is stored is the picture's place in the list, 4, under the outlet's id as text.
    // Changing the order of the pictures would therefore change what a stored choice shows.
    EXPECT_EQ(home().setting->itemViews.at(QStringLiteral("57")), 4);

    selector = openDialog<ItemViewSelectorDialog>(page(), *test::parts().session, outlet, [&] { ++changed; });
    DashboardWindow::settle();
    click(selector->resetButton());
    // A reset calls back just as a choice does, so the count goes from 1 to 2 and the caller can
    // redraw in both cases.
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(home().setting->itemViews.count(QStringLiteral("57")));
}

}  // namespace
