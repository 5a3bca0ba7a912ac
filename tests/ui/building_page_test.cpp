// The building page driven with real events: what it asks the main board
// for on opening, which body it shows for which building, the floor plan's
// points, the back button, the recording form and its done and close
// buttons, and a building without a main board.
#include "building_page_support.h"

#include "model/knx_device.h"
#include "peers/account_server.h"
#include "services/account_download.h"
#include "protocol/command_types.h"
#include "services/scenario_saving.h"
#include "support/account_settings.h"
#include "support/model_support.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/theme/theme_manager.h"
#include "ui/items/item_view_child.h"
#include "ui/pages/building_page.h"
#include "ui/pages/flow_menu.h"
#include "ui/pages/region_view.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/context/controller_registry.h"
#include "ui/widgets/connection_status.h"
#include "ui/widgets/fit_text.h"
#include "ui/dialogs/hero_dialog_route.h"
#include "services/shell_controllers.h"
#include "core/clock.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace mahal;
using namespace mahal::test;

namespace {

// Opens the page for a prepared user and keeps what goes out: commands in sender, plan requests in
// plan, scene files in written. A test changes its user before open(), since the opening itself
// already asks and builds; one that opens several times resets w.app between the rounds.
class BuildingPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        plan = std::make_shared<FixedPlan>(QSize(2000, 1000));
        // Set on the class, not on a page, so it has to be in place before open() makes the page.
        BuildingPage::setBackgroundIO(plan);
        // Stands in for the transfer to the board and calls done before returning, so a save has
        // its answer by the time the events are settled. It holds this fixture's pointer, which is
        // why TearDown takes it out again.
        mahal::test::engine().scenarioSaving().setFileWriter(
            [this](KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
                written.push_back({board.uid, path, bytes});
                done(writeStatus);
            });
    }
    void TearDown() override {
        // The app goes first, while the user, the plan source and the file writer its pages work
        // with are still there. The rest is shared by the whole test program and is put back so
        // that the next test starts without it.
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        mahal::test::engine().scenarioSaving().setFileWriter(nullptr);
        test::parts().auth->setUser(nullptr);
    }

    void open(std::shared_ptr<User> u, QSize size = {480, 800}, std::int64_t building = 101,
              Language language = Language::Fa) {
        user = u;
        test::parts().auth->setUser(u);
        // The route carries no building id: the page takes the building from here, so it is set
        // before the window opens.
        test::parts().auth->selectedBuildingId = building;
        w.open(size, language, QStringLiteral("/building"));
        ASSERT_TRUE(w.exposed);
        ASSERT_NE(page(), nullptr);
    }
    // Looked up on each call, because a save opens a new page in the old one's place. Null when
    // the current page is of another kind.
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); }
    Building& home() const { return *user->buildings[0]; }
    DialogOverlay* top() const { return w.app->dialogs().top(); }

    // The requests of the opening, in the order they went out.
    std::vector<CommandTypes> openingRequests() const {
        // Keeps the three kinds of request the opening is judged by and drops the rest, so that
        // other commands don't upset the comparison. It covers all that was sent so far, the scene
        // request that follows later included.
        std::vector<CommandTypes> out;
        for (const auto& s : sender.sent)
            if (s.type == CommandTypes::COMM_SYS_NET_DEVICES || s.type == CommandTypes::COMM_BR_GET_ALL_ITEM_STATES ||
                s.type == CommandTypes::COMM_BR_GET_SCENES)
                out.push_back(s.type);
        return out;
    }

    struct Written {
        QString uid, path;
        QByteArray bytes;
    };
    DashboardWindow w;
    RecordingSender sender;
    std::shared_ptr<FixedPlan> plan;
    std::shared_ptr<User> user;
    std::vector<Written> written;
    // What the file writer answers: with 0 the scene counts as saved, with -1 the save has failed.
    // Read at the moment of the write, so it may be set at any time before the confirm.
    int writeStatus = 0;
};

TEST_F(BuildingPageTest, OpeningAsksTheMainBoardInOrderThenForItsScenesFiveSecondsOn) {
    QElapsedTimer sinceOpening;
    // Started before the page exists, so the time measured is never shorter than the page's own
    // wait. The lower bound below therefore holds on a slow machine too.
    sinceOpening.start();
    open(fixtureHome());
    using C = CommandTypes;
    // The net devices are asked for twice, before and after the item states; the comparison fixes
    // the order and the count.
    EXPECT_EQ(openingRequests(),
              (std::vector<C>{C::COMM_SYS_NET_DEVICES, C::COMM_BR_GET_ALL_ITEM_STATES, C::COMM_SYS_NET_DEVICES}));
    // The net devices go over the local network.
    for (const auto& s : sender.ofType(C::COMM_SYS_NET_DEVICES)) EXPECT_EQ(s.road, ConnectionMode::Local);
    EXPECT_EQ(sender.sent.front().board, home().getDevice());
    // Not before five seconds from the opening, however slow the machine: a
    // busy one only delays it.
    ASSERT_TRUE(waitFor([&] { return !sender.ofType(C::COMM_BR_GET_SCENES).empty(); }));
    EXPECT_GE(sinceOpening.elapsed(), BuildingPage::kSceneRequestMs);
    EXPECT_EQ(openingRequests().back(), C::COMM_BR_GET_SCENES);
    EXPECT_EQ(sender.ofType(C::COMM_BR_GET_SCENES).size(), 1u);
    // The first floor with an allowed region was selected, and its plan asked for.
    EXPECT_EQ(home().selectedFloor->id, 1);
    EXPECT_EQ(plan->asked.first(), QStringLiteral("plan-1.png|1"));
}

// The boards' controller tells of every board's recomputed connection, a
// ping's included: the mark is made again only when what it shows changes.
TEST_F(BuildingPageTest, TheConnectionMarkIsMadeAgainOnlyWhenWhatItShowsChanges) {
    open(fixtureHome());
    KnxDevice& main = *home().getDevice();
    auto* mark = qobject_cast<ConnectionStatus*>(page()->connectionStatus());
    ASSERT_NE(mark, nullptr);
    // Becomes null when the widget is deleted. That tells a mark that was replaced from one that
    // was changed in place, which a plain pointer could not.
    const QPointer<ConnectionStatus> first(mark);
    test::parts().knx->notify();
    test::parts().knx->notify();
    EXPECT_EQ(page()->connectionStatus(), first.data()) << "nothing changed: the same mark";

    // Goes to the far end of the range: a signal of 10 becomes 31, one of 20 becomes 0.
    main.signal = main.signal < 16 ? 31 : 0;  // another count of bars
    const int bars = ConnectionStatus::litBars(main.signal);
    test::parts().knx->notify();
    auto* now = qobject_cast<ConnectionStatus*>(page()->connectionStatus());
    ASSERT_NE(now, nullptr);
    // The new mark is held against the same static functions it is made by, so the test needs no
    // bar counts or picture names of its own.
    EXPECT_EQ(now->lit(), bars);
    EXPECT_EQ(now->picture(), ConnectionStatus::pictureFor(main.connectionMode(), main.connType));
    EXPECT_TRUE(first.isNull()) << "the old mark went";
}

TEST_F(BuildingPageTest, WhileRecordingTheOpeningDoesNotRefresh) {
    auto u = fixtureHome();
    // Set before open(), as the page decides while opening whether to refresh.
    u->buildings[0]->scenarioMode = true;
    open(u);
    // Of the three requests of an ordinary opening (net devices, item states, net devices) the
    // first alone is left.
    EXPECT_EQ(openingRequests(), std::vector<CommandTypes>{CommandTypes::COMM_SYS_NET_DEVICES});
}

TEST_F(BuildingPageTest, WithoutAMainBoardNothingIsAskedAndASaveDoesNothing) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    // Both the board records and the building's device id go, so no main board can be found by
    // either.
    b.devices.clear();
    b.device_id = 0;
    b.scenarioMode = true;
    b.recordingScenario->name = QStringLiteral("شب");
    open(u);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(page()->connectionStatus(), nullptr);  // recording: no status at all

    QTest::mouseClick(page()->doneButton(), Qt::LeftButton);
    auto* rename = qobject_cast<RenameDialog*>(top());
    ASSERT_NE(rename, nullptr);
    // The confirm closes the dialog though there is no board to write to. The recording stays on
    // with its name, so nothing the user recorded is lost.
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(b.scenarioMode);
    EXPECT_EQ(page()->title()->text(), QStringLiteral("شب"));
    // Waits past the time of the delayed scene request, with 300 ms to spare; a check right after
    // the opening could not catch one that is sent later.
    QTest::qWait(BuildingPage::kSceneRequestMs + 300);
    EXPECT_TRUE(sender.sent.empty());
}

// A scene whose name runs to thousands of characters (read from a board)
// is edited: the page keeps the window's size, its title shows a bounded
// start of the name, and the done button's name dialog holds the name
// whole.
TEST_F(BuildingPageTest, ASceneWithAVeryLongNameKeepsThePageItsSize) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    b.scenarioMode = true;
    QString name;
    // Ten characters 300 times over: a name of 3000.
    for (int i = 0; i < 300; ++i) name += QStringLiteral("سناریو شب ");
    b.recordingScenario->name = name;
    open(u);
    EXPECT_EQ(w.app->size(), QSize(480, 800)) << "the title forces no width on the window";
    EXPECT_LE(page()->title()->width(), 480);
    // At most 100 characters of the name and one more for the mark of the cut. The next check
    // chops that last character off and wants the rest to be the name's true beginning.
    EXPECT_LE(page()->title()->text().size(), 101);
    EXPECT_TRUE(name.startsWith(page()->title()->text().chopped(1)));
    QTest::mouseClick(page()->doneButton(), Qt::LeftButton);
    auto* rename = qobject_cast<RenameDialog*>(top());
    ASSERT_NE(rename, nullptr);
    // The field must hold the full 3000 characters: were it given the title's shortened text,
    // confirming would save the scene under a cut name.
    EXPECT_EQ(rename->nameController()->text(), name);
    EXPECT_EQ(w.app->size(), QSize(480, 800));
}

TEST_F(BuildingPageTest, DoneNamesTheSceneSavesItOnTheMainBoardThenOpensThePageAfresh) {
    // A scene without an id gets the weekday's and the second's: Monday 00:00:05.
    ClockGuard clock(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 5)));
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    b.scenarioMode = true;
    b.recordingScenario->name = QStringLiteral("سناریو جدید");
    // Item 202 is one of the fixture's dimmers. The same packet is looked for in the written file,
    // so it must pass through the save unchanged.
    b.recordingScenario->packets.push_back(Json{{"id", 202}, {"com", 2}, {"st", 1}, {"br", 60}});
    open(u);
    // Kept to compare addresses after the save; it must not be used once the confirm has opened
    // the page again.
    BuildingPage* before = page();
    EXPECT_EQ(before->title()->text(), QStringLiteral("سناریو جدید"));
    EXPECT_EQ(before->refreshButton(), nullptr);
    EXPECT_EQ(before->flowMenu(), nullptr);
    ASSERT_NE(before->closeButton(), nullptr);

    QTest::mouseClick(before->doneButton(), Qt::LeftButton);
    auto* rename = qobject_cast<RenameDialog*>(top());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameController()->text(), QStringLiteral("سناریو جدید"));
    EXPECT_EQ(rename->titleLabel()->text(), QStringLiteral("نام سناریو را وارد کنید"));
    // The field starts with the scene's present name; without selecting it the typed text would be
    // added to that name instead of replacing it.
    rename->nameController()->selectAll();
    QTest::keyClicks(rename->nameController(), QStringLiteral("Good night"));
    // Counted just before the confirm, so that the check below sees the save's own request,
    // whatever was sent earlier.
    const auto scenesBefore = sender.ofType(CommandTypes::COMM_BR_GET_SCENES).size();
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    DashboardWindow::settle();

    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].uid, b.getDevice()->uid);
    // The weekday 1 and the second 5 of the held clock, put together, are the id 15 and so the
    // file's name. With a running clock the path would change from run to run.
    EXPECT_EQ(written[0].path, QStringLiteral("/0:/Scenes/15"));
    const Json file = Json::parse(written[0].bytes.toStdString());
    EXPECT_EQ(file["name"], "Good night");
    EXPECT_EQ(file["packets"], Json::parse(R"([{"id":202,"com":2,"st":1,"br":60}])"));
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_GET_SCENES).size(), scenesBefore + 1);
    // The recording is over and the page was opened again from scratch.
    EXPECT_FALSE(b.scenarioMode);
    EXPECT_TRUE(b.recordingScenario->packets.empty());
    EXPECT_NE(page(), before);
    // Still one page deep: the fresh page takes the old one's place and is not pushed over it, so
    // going back can't lead to the finished recording.
    EXPECT_EQ(w.app->router().depth(), 1);
    EXPECT_EQ(page()->title()->text(), QStringLiteral("خانه"));
    EXPECT_NE(page()->flowMenu(), nullptr);
}

TEST_F(BuildingPageTest, AFailedSaveKeepsTheRecording) {
    auto u = fixtureHome();
    u->buildings[0]->scenarioMode = true;
    // Makes the write that follows the second confirm fail; the first confirm never reaches the
    // writer.
    writeStatus = -1;
    open(u);
    BuildingPage* before = page();
    QTest::mouseClick(before->doneButton(), Qt::LeftButton);
    auto* rename = qobject_cast<RenameDialog*>(top());
    ASSERT_NE(rename, nullptr);
    // A scene is not saved without a name: the name is asked again.
    rename->nameController()->selectAll();
    QTest::keyClick(rename->nameController(), Qt::Key_Backspace);
    // Two spaces count as no name, just as an empty field does.
    QTest::keyClicks(rename->nameController(), QStringLiteral("  "));
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_TRUE(written.empty());
    // The very same dialog is still on top, so the user goes on typing where the name was refused.
    EXPECT_EQ(top(), rename);
    QTest::keyClicks(rename->nameController(), QStringLiteral("Night"));
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    DashboardWindow::settle();
    // The writer was called this time and answered -1. The recording and the page must both
    // outlive that, so that the user can try again.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_TRUE(u->buildings[0]->scenarioMode);
    EXPECT_EQ(page(), before);
}

TEST_F(BuildingPageTest, CloseDiscardsTheRecordingAndTheTitleIsTheBuildingsAgain) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    b.scenarioMode = true;
    b.recordingScenario->name = QStringLiteral("شب");
    // Gives the recording something to lose, so that the empty packet list below shows it was
    // thrown away and not just never filled.
    b.recordingScenario->packets.push_back(Json{{"id", 202}, {"com", 2}, {"st", 1}});
    open(u);
    QTest::mouseClick(page()->closeButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(b.scenarioMode);
    EXPECT_TRUE(b.recordingScenario->packets.empty());
    EXPECT_EQ(page()->title()->text(), QStringLiteral("خانه"));
    // Closing ends the recording on the page: its close button goes, and the refresh button that
    // recording had hidden is back.
    EXPECT_EQ(page()->closeButton(), nullptr);
    EXPECT_NE(page()->refreshButton(), nullptr);
}

// The connect-to-modem button (over the region tiles): only for an admin,
// while the main board is on the local network but not linked to the
// internet; it opens the Wi-Fi
// connection dialog for the main board alone, whose connect goes to that
// board on each road.
TEST_F(BuildingPageTest, TheModemButtonJoinsAnUnlinkedMainBoardToTheNetwork) {
    struct Case {
        bool admin, connected, linked, shown;
    };
    // The first case has all that the button needs; each of the others changes one condition of
    // it, so a button that shows there points at the condition not heeded.
    for (const Case c : {Case{true, true, false, true}, Case{false, true, false, false},
                         Case{true, false, false, false}, Case{true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.admin << c.connected << c.linked);
        auto u = fixtureHome();
        Building& b = *u->buildings[0];
        b.isAdmin = c.admin;
        b.getDevice()->building = &b;  // as a record read from the server holds it
        // The board's state is set before open(), since the page settles on the button while it is
        // being built.
        b.getDevice()->setNetworkConnected(c.connected);
        b.getDevice()->isLinked = c.linked;
        open(u, {480, 800}, 101, Language::En);
        ASSERT_EQ(page()->modemButton() != nullptr, c.shown);
        if (c.shown) {
            QTest::mouseClick(page()->modemButton(), Qt::LeftButton);
            DashboardWindow::settle();
            auto* manual = qobject_cast<ManualConnectionDialog*>(top());
            ASSERT_NE(manual, nullptr);
            EXPECT_EQ(manual->useMainBox(), nullptr);  // no main board of its own
            EXPECT_TRUE(manual->ssidField()->text().isEmpty());
            manual->ssidField()->setFocus();
            QTest::keyClicks(manual->ssidField(), QStringLiteral("Home"));
            manual->passwordField()->setFocus();
            QTest::keyClicks(manual->passwordField(), QStringLiteral("secret-pass"));
            // Checked after the password was typed: it shows that the second text went to its own
            // field and left the network's name alone.
            EXPECT_EQ(manual->ssidField()->text(), QStringLiteral("Home"));
            ASSERT_TRUE(manual->confirmButton()->isEnabled());
            // Drops what the opening sent, so that sender holds what the connect itself causes.
            sender.sent.clear();
            QTest::mouseClick(manual->confirmButton(), Qt::LeftButton);
            DashboardWindow::settle();
            const auto sent = sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
            // One command for each road, the local network first. The internet road is used as
            // well, although the board is not linked yet.
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].road, ConnectionMode::Local);
            EXPECT_EQ(sent[1].road, ConnectionMode::Internet);
            for (const auto& s : sent) {
                EXPECT_EQ(s.board, b.getDevice());
                EXPECT_EQ(s.json["ssid"], "Home");
                EXPECT_EQ(s.json["uid"], b.getDevice()->uid.toStdString());
            }
        }
        // Each round closes its app before the next user is made, so no page of the last round is
        // left working on a building that is gone; TearDown would do this for the final round
        // alone.
        w.app.reset();
    }
}

// Which body the page shows for which building.
TEST_F(BuildingPageTest, ASingleRegionWithItemsIsShownInlineOnEveryFloor) {
    // Region 14 on the second floor is the one region with items. With floor 1 selected the page
    // still has to show it inline, so the choice looks at the whole building and not at the
    // selected floor.
    for (std::int64_t floor : {1, 2}) {
        SCOPED_TRACE(floor);
        auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                            QStringLiteral("de3001a2b3c4d5e6f7a8b9c0")}});
        Building& b = *u->buildings[0];
        auto f1 = addFloor(b, 1, QStringLiteral("همکف"));
        auto f2 = addFloor(b, 2, QStringLiteral("طبقه اول"));
        addRegion(b, {11, 1, QStringLiteral("پذیرایی")});
        addRegion(b, {14, 2, QStringLiteral("اتاق کار")});
        addItem(b, ItemTypes::DIM_LIGHT, 207, 14, QStringLiteral("میز کار"));
        addItem(b, ItemTypes::DIM_LIGHT, 208, 14, QStringLiteral("کتابخانه"));
        // Chosen before opening, which keeps the page on that floor; without a choice it starts
        // from the first floor with an allowed region.
        b.selectedFloor = floor == 1 ? f1 : f2;
        open(u);
        ASSERT_NE(page()->inlineRegion(), nullptr);
        // The two dimmers of region 14. Region 11 has no items and adds nothing.
        EXPECT_EQ(page()->inlineRegion()->views().size(), 2);
        EXPECT_TRUE(page()->regionTiles().isEmpty());
        w.app.reset();
    }
}

TEST_F(BuildingPageTest, TheGridHoldsTheAllowedRegionsOfTheFloorThatShowItems) {
    struct Case {
        const char* what;
        std::vector<RegionSpec> regions;
        std::vector<std::pair<ItemTypes, std::int64_t>> items;  // kind, region
        std::vector<std::int64_t> tiles;
        bool inlineRegion = false;
    };
    // The last two cases leave two regions with tiles on purpose: with a single region that has
    // items the page would show it inline and there would be no grid to look at.
    const std::vector<Case> cases = {
        {"a single region without items: the grid, empty", {{11, 1, "a"}}, {}, {}},
        {"one of three is not allowed",
         {{11, 1, "a"}, {12, 1, "b", false}, {13, 1, "c"}},
         {{ItemTypes::DIM_LIGHT, 11}, {ItemTypes::DIM_LIGHT, 12}, {ItemTypes::DIM_LIGHT, 13}},
         {11, 13}},
        {"a region on another floor is no tile",
         {{11, 1, "a"}, {12, 2, "b"}, {13, 1, "c"}},
         {{ItemTypes::DIM_LIGHT, 11}, {ItemTypes::DIM_LIGHT, 12}, {ItemTypes::PIR_SENSOR, 13}},
         {11, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                            QStringLiteral("de3001a2b3c4d5e6f7a8b9c0")}});
        Building& b = *u->buildings[0];
        addFloor(b, 1, QStringLiteral("همکف"));
        addFloor(b, 2, QStringLiteral("طبقه اول"));
        for (const RegionSpec& r : c.regions) addRegion(b, r);
        std::int64_t id = 300;
        // Ids run from 301 up, so each item of a case has its own.
        for (const auto& [kind, region] : c.items) addItem(b, kind, ++id, region, QStringLiteral("x"));
        open(u);
        EXPECT_EQ(page()->inlineRegion(), nullptr);
        std::vector<std::int64_t> tiles;
        for (RegionView* t : page()->regionTiles()) tiles.push_back(t->regionId());
        // Compares the order as well as the members: the tiles stand in the order the regions were
        // added.
        EXPECT_EQ(tiles, c.tiles);
        w.app.reset();
    }
}

TEST_F(BuildingPageTest, AnItemOfNoRegionClassGivesItsRegionNoTile) {
    auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                        QStringLiteral("de3001a2b3c4d5e6f7a8b9c0")}});
    Building& b = *u->buildings[0];
    addFloor(b, 1, QStringLiteral("همکف"));
    addRegion(b, {11, 1, "a"});
    addRegion(b, {12, 1, "b"});
    addRegion(b, {13, 1, "c"});
    addItem(b, ItemTypes::DIM_LIGHT, 301, 11, QStringLiteral("x"));
    addItem(b, ItemTypes::DIM_LIGHT, 302, 13, QStringLiteral("y"));
    // Made directly and not through addItem(), whose registry would give it a family. Regions 11
    // and 13 have dimmers, so the grid is shown and the gap at region 12 can be seen.
    auto generic = std::make_shared<Item>();  // never classified
    generic->id = 303;
    generic->building_id = 101;
    generic->region_id = 12;
    b.items.push_back(generic);
    open(u);
    ASSERT_EQ(page()->regionTiles().size(), 2);
    EXPECT_EQ(page()->regionTiles()[0]->regionId(), 11);
    EXPECT_EQ(page()->regionTiles()[1]->regionId(), 13);
}

TEST(RegionGrid, OneColumnPer250OfTheWindow) {
    // The width divided by 250, rounded up: 1000 / 250 is 4 columns, and one pixel more makes 5.
    // The pairs sit on both sides of such a step, where a wrong rounding shows.
    const std::pair<int, int> cases[] = {{250, 1}, {251, 2}, {480, 2}, {750, 3}, {999, 4}, {1000, 4}, {1001, 5}};
    for (auto [width, columns] : cases) EXPECT_EQ(BuildingPage::regionColumns(width), columns) << width;
}

TEST_F(BuildingPageTest, TheTilesFillTheColumnsOfTheWindowsWidth) {
    // Portrait windows 1000 and 1001 wide: four tiles a row, then five.
    auto make = [] {
        auto u = fixtureHome();
        Building& b = *u->buildings[0];
        // Six regions more, which with the fixture's three on this floor makes nine tiles: enough
        // for a full first row of five. The fixture's fourth region is on the other floor and
        // doesn't count.
        for (std::int64_t r = 15; r <= 20; ++r) {
            addRegion(b, {r, 1, QStringLiteral("ناحیه %1").arg(r)});
            addItem(b, ItemTypes::DIM_LIGHT, 400 + r, r, QStringLiteral("چراغ"));
        }
        return u;
    };
    for (auto [width, columns] : {std::pair{1000, 4}, std::pair{1001, 5}}) {
        SCOPED_TRACE(width);
        // Taller than wide even at 1001, so that the page shows the grid; a landscape window would
        // show the plan instead.
        open(make(), {width, 1400});
        const auto tiles = page()->regionTiles();
        ASSERT_EQ(tiles.size(), 9);
        const int firstRow = tiles[0]->geometry().top();
        // Tiles whose top equals the first one's are in its row, so their count is the number of
        // columns in use.
        int inRow = 0;
        for (RegionView* t : tiles) inRow += t->geometry().top() == firstRow ? 1 : 0;
        EXPECT_EQ(inRow, columns);
        w.app.reset();
    }
}

TEST_F(BuildingPageTest, AShortRowOfTilesStartsWhereTheLanguageReads) {
    // Four columns in a window 1000 wide, fewer tiles than that: they begin
    // at the right in Persian and at the left in English.
    for (Language language : {Language::Fa, Language::En}) {
        SCOPED_TRACE(int(language));
        open(fixtureHome(), {1000, 1400}, 101, language);
        const auto tiles = page()->regionTiles();
        // Fewer tiles than columns, or the row would reach both edges and look the same in either
        // language.
        ASSERT_GE(tiles.size(), 2);
        ASSERT_LT(tiles.size(), 4);
        // A tile's own geometry is relative to its parent widget, so it is brought into the page's
        // coordinates before it is held against the page's edges. The 60 pixels leave room for
        // margins.
        const QRect first(tiles[0]->mapTo(page(), QPoint()), tiles[0]->size());
        if (language == Language::Fa)
            EXPECT_GT(first.right(), page()->width() - 60) << first.right() << " of " << page()->width();
        else
            EXPECT_LT(first.left(), 60) << first.left();
        w.app.reset();
    }
}

TEST(FloorMapPoints, APointSitsWhereThePlanIsDrawnFittedAndCentred) {
    // 2000 × 1000 in 1000 × 800: scale 0.5, the plan 1000 × 500 from 150 down.
    EXPECT_EQ(FloorMap::planRect({1000, 800}, {2000, 1000}), QRect(0, 150, 1000, 500));
    // Half of the drawn plan's width is 500, and 150 + half of its height of 500 is 400. That spot
    // is the point's top left corner, not its middle.
    EXPECT_EQ(FloorMap::pointRect({1000, 800}, {2000, 1000}, 0.5, 0.5), QRect(500, 400, 100, 100));
    EXPECT_EQ(FloorMap::pointRect({1000, 800}, {2000, 1000}, 0, 0), QRect(0, 150, 100, 100));
    // A tall plan: centred across instead.
    EXPECT_EQ(FloorMap::pointRect({1000, 800}, {400, 800}, 1, 1), QRect(700, 800, 100, 100));
    // A small plan is placed as if scaled up.
    EXPECT_EQ(FloorMap::pointRect({1000, 800}, {100, 50}, 0.5, 0.5), QRect(500, 400, 100, 100));
}

// pointRect() alone may overlap or leave the area; layOut() has to mend both. Here the second spot
// comes to 520, 410, over the first at 500, 400, and the third to 1000, 650, past the right edge.
TEST(FloorMapPoints, PointsThatWouldCoverEachOtherAreMovedApartAndKeptInside) {
    const QSize area(1000, 800), plan(2000, 1000);
    // The second a few pixels from the first, the third at the far corner.
    const QList<QRect> placed = FloorMap::layOut(area, plan, {{0.5, 0.5}, {0.52, 0.52}, {1.0, 1.0}, {0.1, 0.1}});
    ASSERT_EQ(placed.size(), 4);
    EXPECT_EQ(placed[0], FloorMap::pointRect(area, plan, 0.5, 0.5)) << "the first keeps its spot";
    EXPECT_EQ(placed[3], FloorMap::pointRect(area, plan, 0.1, 0.1)) << "a point clear of the others keeps its spot";
    for (int i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(), area).contains(placed[i])) << i;
        // Taking j below i looks at each pair once. Rectangles that touch without sharing a pixel
        // don't intersect, so points may stand edge to edge.
        for (int j = 0; j < i; ++j) EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " " << j;
    }
    // The second goes right of the first, on its row.
    EXPECT_GT(placed[1].left(), placed[0].right());
    EXPECT_EQ(placed[1].top(), FloorMap::pointRect(area, plan, 0.52, 0.52).top());
}

TEST(FloorMapPoints, APointShowsAsManyColumnsOfEntriesAsFitAtAReadableSize) {
    // side: the columns (and as many rows) of entries no smaller than the
    // floor, inside the reach of the rounded corners.
    const std::pair<int, int> cases[] = {{30, 1}, {84, 1}, {90, 1}, {92, 2}, {128, 2}, {136, 3}, {400, 3}};
    for (const auto& [side, columns] : cases) {
        EXPECT_EQ(RegionView::pointColumns(side), columns) << side;
        const int inset = RegionView::pointInset(side);
        // The room for one entry: the side less the inset at both ends and the gaps of side / 20
        // between columns, shared among the columns. At 92 with two columns that is (92 - 2 *
        // inset - 4) / 2.
        const int cell = (side - 2 * inset - (columns - 1) * (side / 20)) / columns;
        // A point shows at least one entry however small it is, so the floor for the size doesn't
        // hold for a single column, as at side 30.
        if (columns > 1) { EXPECT_GE(cell, RegionView::kMinPointCell) << side; }
        // Past the corner's arc on the diagonal: no entry reaches the outline.
        const double radius = std::min<double>(ThemeManager::metrics.regionTileRadius, side / 2.0);
        // An arc of radius r crosses the diagonal about 0.29 * r in from each side: 5.9 for a
        // radius of 20. The radius is held to half the side, beyond which a square can't be
        // rounded further.
        EXPECT_GE(inset, radius * (1 - std::sqrt(0.5))) << side;
    }
}

TEST_F(BuildingPageTest, InLandscapeThePlanShowsTheRegionsAsPoints) {
    open(fixtureHome(), {1024, 700});
    // No wait is needed, as FixedPlan answers within the page's own request.
    ASSERT_TRUE(page()->planReady());
    FloorMap* map = page()->floorMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(page()->regionTiles().isEmpty());
    // Three of the fixture's four regions; the fourth is on the floor that isn't shown.
    ASSERT_EQ(map->points().size(), 3);
    // The places fixtureHome() gives regions 11, 12 and 13, in that order: a change there has to
    // be made here too. They are far enough apart that laying out moves none of them, so each
    // stays at its pointRect().
    const std::pair<double, double> spots[] = {{0.15, 0.2}, {0.6, 0.25}, {0.35, 0.65}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(map->points()[i]->showsTitle());
        EXPECT_EQ(map->points()[i]->geometry(),
                  FloorMap::pointRect(map->size(), {2000, 1000}, spots[i].first, spots[i].second));
    }
    // The strip stands beside the plan, down the side.
    ASSERT_NE(page()->flowMenu(), nullptr);
    EXPECT_EQ(page()->flowMenu()->orientation(), Qt::Vertical);
}

TEST_F(BuildingPageTest, TheFloorPickerChangesTheFloorAndItsTiles) {
    open(fixtureHome());
    ASSERT_NE(page()->floorButton(), nullptr);
    QTest::mouseClick(page()->floorButton(), Qt::LeftButton);
    DialogOverlay* picker = top();
    ASSERT_NE(picker, nullptr);
    const auto choices = picker->findChildren<QPushButton*>(QStringLiteral("choice"));
    // One choice for each floor, in the building's order, so index 1 is the second floor.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[1]->text(), QStringLiteral("طبقه اول"));
    QTest::mouseClick(choices[1], Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_EQ(home().selectedFloor->id, 2);
    // The second floor has no picture, which leaves the name before the bar empty; the page asks
    // for its plan all the same.
    EXPECT_EQ(plan->asked.last(), QStringLiteral("|2"));
    // One tile and not the inline body, though this floor has a single region: regions on the
    // other floor have items too.
    ASSERT_EQ(page()->regionTiles().size(), 1);
    EXPECT_EQ(page()->regionTiles()[0]->regionId(), 14);
    EXPECT_EQ(page()->findChild<QLabel*>(QStringLiteral("floorName"))->text(), QStringLiteral("طبقه اول"));
}

TEST_F(BuildingPageTest, AGuestLogsOutWithTheBackButtonAndHasNoFlowMenu) {
    auto u = fixtureHome();
    u->role = QStringLiteral("guest");
    u->guest = true;
    open(u);
    ASSERT_TRUE(test::parts().auth->save());
    EXPECT_EQ(page()->flowMenu(), nullptr);
    QTest::mouseClick(page()->backButton(), Qt::LeftButton);
    DashboardWindow::settle();
    // The user is gone from the account controller; the fixture's own pointer still holds the
    // object, so the building stays valid until the test ends.
    EXPECT_EQ(test::parts().auth->user(), nullptr);
}

TEST_F(BuildingPageTest, BackGoesBackForManyBuildingsAndToTheDashboardForOne) {
    // Two buildings: from the dashboard to the page and back.
    open(fixtureHome(), {480, 800});
    w.app->router().offAllNamed(QStringLiteral("/dashboard"));
    // The call before leaves the dashboard as the sole page and this one puts the building over
    // it, so there is a page to go back to.
    w.app->router().toNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    QTest::mouseClick(page()->backButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_EQ(w.app->router().currentRoute(), QStringLiteral("/dashboard"));
    // The depth tells a real step back from a second dashboard pushed over the building page,
    // which would show the same route at depth 3.
    EXPECT_EQ(w.app->router().depth(), 1);
    w.app.reset();

    // One building: the dashboard is pushed even though a page could be popped.
    auto one = fixtureHome();
    // Takes the second building away, which is what changes the back button's way.
    one->buildings.pop_back();
    open(one);
    w.app->router().toNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    ASSERT_EQ(w.app->router().depth(), 2);
    QTest::mouseClick(page()->backButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_EQ(w.app->router().currentRoute(), QStringLiteral("/dashboard"));
    // Two building pages with the dashboard over them. A step back would have left depth 1 and the
    // building's route.
    EXPECT_EQ(w.app->router().depth(), 3);
}

TEST_F(BuildingPageTest, ARegionTilesPressOpensItsPopUpWithTheItemsMainViews) {
    open(fixtureHome());
    ASSERT_EQ(page()->regionTiles().size(), 3);
    RegionView* tile = page()->regionTiles()[0];
    EXPECT_EQ(tile->titleText(), QStringLiteral("پذیرایی"));
    // All three items of the region, the motion sensor included: a tile has an entry for it, the
    // pop-up below does not.
    EXPECT_EQ(tile->tiles().size(), 3);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    HeroDialogRoute* flight = HeroDialogRoute::flightIn(w.app.get());
    ASSERT_NE(flight, nullptr);
    // The pop-up opens with a flight from the tile. Landing it at once puts the finished dialog on
    // top without waiting for the animation.
    flight->land();
    auto* popUp = qobject_cast<RegionDialog*>(top());
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->titleLabel()->text(), QStringLiteral("پذیرایی"));
    // The motion sensor has no main view, so no tile in the pop-up.
    EXPECT_EQ(popUp->frame()->views().size(), 2);
}

TEST_F(BuildingPageTest, ARegionShowsNineOfItsItemsAndMotionRedrawsOnlyItsTile) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    // With the fixture's two this makes eleven items in region 12, more than a tile may show.
    for (int i = 0; i < 9; ++i) addItem(b, ItemTypes::DIM_LIGHT, 500 + i, 12, QStringLiteral("چراغ %1").arg(i));
    open(u);
    // The building controller, as the started program has it.
    if (!w.app->controllers().isRegistered<BuildingController>())
        w.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
    // The page opened above was built before the controller was put in place, so it is opened
    // again to find it. The tiles are taken from the new page, after this.
    w.app->router().offAllNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    RegionView* living = page()->regionTiles()[0];
    RegionView* kitchen = page()->regionTiles()[1];
    EXPECT_EQ(kitchen->tiles().size(), RegionView::kMaxTiles);
    EXPECT_FALSE(kitchen->pulsing());
    auto* controller = w.app->context().controllers->find<BuildingController>();
    // This and the next line are the counts before the motion. They must be the same at the end,
    // which shows that the motion rebuilt neither the page nor the neighbour's entries.
    const int builds = page()->builds();
    const int livingRedraws = qobject_cast<ItemThumbnailView*>(living->tiles()[0])->child()->refreshCount();
    ClockGuard clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // Index 1 is region 12, the tile called kitchen here. The clock has to be held before this
    // call, as the motion's end is reckoned by it.
    controller->setMoveDetected(b.regions[1]);
    // A region on the floor not shown: nothing on this page changes.
    controller->setMoveDetected(b.regions[3]);
    DashboardWindow::settle();
    EXPECT_EQ(page()->regionTiles()[1], kitchen) << "the tiles are the same widgets";
    EXPECT_TRUE(kitchen->pulsing());
    EXPECT_FALSE(living->pulsing());
    // The motion's end, 3 s on by the program's clock.
    Clock::advanceForTest(BuildingController::kMoveMs);
    // Called by hand, since moving the clock on doesn't by itself make the controller look for
    // motions that have ended.
    controller->expireMoves();
    DashboardWindow::settle();
    EXPECT_FALSE(kitchen->pulsing());
    EXPECT_EQ(page()->builds(), builds);
    EXPECT_EQ(qobject_cast<ItemThumbnailView*>(living->tiles()[0])->child()->refreshCount(), livingRedraws);
}

TEST_F(BuildingPageTest, ARegionTilesKeptPictureFollowsItsNameAndItsMotionMarkIsDrawnUnderIt) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    open(u);
    if (!w.app->controllers().isRegistered<BuildingController>())
        w.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
    w.app->router().offAllNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    ASSERT_FALSE(page()->regionTiles().isEmpty());
    RegionView* tile = page()->regionTiles()[0];
    // Finds the region by the tile's own id, so the test doesn't lean on tiles and regions being
    // in the same order.
    const auto region = std::find_if(b.regions.begin(), b.regions.end(),
                                     [&](const auto& r) { return r && r->id == tile->regionId(); });
    ASSERT_NE(region, b.regions.end());
    // The tile at rest, the picture the later ones are held against. No motion may be on at this
    // point.
    const QImage named = tile->grab().toImage();
    const QString name = (*region)->name;
    (*region)->name = QStringLiteral("اتاق تازه");
    // The name was changed straight in the model and nobody was told, so the painting itself must
    // notice that the kept picture is out of date.
    const QImage renamed = tile->grab().toImage();
    EXPECT_NE(renamed, named);
    (*region)->name = name;
    EXPECT_EQ(tile->grab().toImage(), named);
    // The pulse is drawn under the kept tile, and goes with the motion.
    ClockGuard clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    w.app->context().controllers->find<BuildingController>()->setMoveDetected(*region);
    DashboardWindow::settle();
    ASSERT_TRUE(tile->pulsing());
    EXPECT_NE(tile->grab().toImage(), named);
    Clock::advanceForTest(BuildingController::kMoveMs);
    w.app->context().controllers->find<BuildingController>()->expireMoves();
    DashboardWindow::settle();
    EXPECT_FALSE(tile->pulsing());
    // Back to the very first picture, pixel for pixel: the pulse was never painted into the kept
    // tile, or it would still show here.
    EXPECT_EQ(tile->grab().toImage(), named);
}

TEST_F(BuildingPageTest, TheOpeningBuildsThePageOnceInEitherShape) {
    const QSize sizes[] = {{480, 800}, {1024, 700}};
    for (const QSize size : sizes) {
        open(fixtureHome(), size);
        // The plan's answer comes in the middle of the opening. It must go into the build under
        // way and not start a second one.
        EXPECT_EQ(page()->builds(), 1) << size.width() << "x" << size.height();
        // Wider than tall shows the plan, taller than wide the grid, so both bodies are covered by
        // the count above.
        EXPECT_EQ(page()->floorMap() != nullptr, size.width() > size.height());
        w.app.reset();
    }
}

TEST_F(BuildingPageTest, AFloorOfManyRegionsMakesTheEntriesOfTheTilesInViewAndTheRestOnScrolling) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    // Sixty regions of one dimmer each, which with the fixture's three makes 63 tiles, far more
    // than a window of 480 by 800 can show. The ids from 3000 and 4000 keep clear of the
    // fixture's.
    for (int r = 0; r < 60; ++r) {
        addRegion(b, {3000 + r, 1, QStringLiteral("اتاق %1").arg(r)});
        addItem(b, ItemTypes::DIM_LIGHT, 4000 + r, 3000 + r, QStringLiteral("چراغ %1").arg(r));
    }
    open(u);
    const QList<RegionView*> tiles = page()->regionTiles();
    ASSERT_EQ(tiles.size(), 63);
    EXPECT_TRUE(tiles.first()->populated());
    EXPECT_EQ(tiles.first()->tiles().size(), 3);
    // The tile exists and has its place in the grid, so the scroll range is right; just its
    // entries are not made yet.
    EXPECT_FALSE(tiles.last()->populated());
    EXPECT_TRUE(tiles.last()->tiles().isEmpty());
    auto* scroll = page()->findChild<QScrollArea*>(QStringLiteral("buildingContent"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The entries are made in answer to the scrolling, so the events have to run before the tiles
    // are looked at.
    DashboardWindow::settle();
    EXPECT_TRUE(tiles.last()->populated());
    ASSERT_EQ(tiles.last()->tiles().size(), 1);
    EXPECT_NE(qobject_cast<ItemThumbnailView*>(tiles.last()->tiles()[0]), nullptr);
    EXPECT_TRUE(tiles.last()->tiles()[0]->isVisible());
}


// The floor plan against the account-server peer.
class FloorPlanFromTheServer : public ::testing::Test {
protected:
    // The order counts: the server must run before the settings are pointed at it, and both before
    // the downloader is made from the account client.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        ASSERT_TRUE(folder.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(w.settings, *server);
        QImage img(2000, 1000, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        // The picture is a real PNG of 2000 by 1000, as the page learns the plan's size by reading
        // it. The path must match the page's request in full to get this reply.
        server->setReply("/api/building/floors/displayImage/1/plan-1.png", 200, png.toStdString(), "image/png");
        // The real client in place of FixedPlan, with a new, empty folder to keep plans in; a
        // picture left there by an earlier run would spare the request this test counts.
        BuildingPage::setBackgroundIO(BuildingBackgroundIO::createClient(accountDownloader(test::engine().accountClient()), folder.path()));
    }
    void TearDown() override {
        // The page goes before its server, so that no download is under way from a page when the
        // server stops.
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        server->stop();
        test::parts().auth->setUser(nullptr);
    }
    // Declared ahead of the server and so destroyed after it: the folder with its certificates
    // lasts as long as the server does.
    QTemporaryDir certDir, folder;
    DashboardWindow w;
    RecordingSender sender;
    std::unique_ptr<AccountServer> server;
};

TEST_F(FloorPlanFromTheServer, ThePlanIsDownloadedAndItsRegionsPlacedOnIt) {
    auto u = fixtureHome();
    // Sealed from the server's own account, so that the download is made as a user this server
    // knows. The fixture's user has no such token by itself.
    u->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
    test::parts().auth->setUser(u);
    test::parts().auth->mobile = u->mobile;
    test::parts().auth->selectedBuildingId = 101;
    w.open({1024, 700}, Language::Fa, QStringLiteral("/building"));
    // Looked up on each call, as the wait below runs the event loop and a pointer taken before it
    // may no longer be the current page.
    auto page = [&] { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); };
    ASSERT_NE(page(), nullptr);
    // Until the plan's size is known, the strip and the grid.
    ASSERT_TRUE(waitFor([&] { return page()->planReady(); }));
    EXPECT_EQ(page()->planSize(), QSize(2000, 1000));
    // The floor's id and the plan's name are the path's last two steps.
    EXPECT_EQ(server->requestsTo("/api/building/floors/displayImage/1/plan-1.png").size(), 1u);
    // The download is kept in the folder under the plan's own name.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("plan-1.png"))));
    FloorMap* map = page()->floorMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->points().size(), 3);
    // The points are placed when the map has been laid out at its size.
    const auto placed = [&] {
        return map->points()[1]->geometry() == FloorMap::pointRect(map->size(), {2000, 1000}, 0.6, 0.25);
    };
    EXPECT_TRUE(waitFor(placed));
    // The same comparison once more, because on failure it prints both rectangles where the wait
    // says no more than false.
    EXPECT_EQ(map->points()[1]->geometry(), FloorMap::pointRect(map->size(), {2000, 1000}, 0.6, 0.25));
}

}  // namespace
