// The building management page and its floor, region and item tabs against
// the account-server peer: what each edit sends, what the model and the
// stored record hold after the server's answer, and where back and refresh
// lead.
#include "building_page_support.h"
#include "support/world.h"

#include "core/cipher.h"
#include "core/l10n/texts_management.h"
#include "core/storage_manager.h"
#include "model/item.h"
#include "peers/account_server.h"
#include "services/account_download.h"
#include "ui/files/building_background.h"
#include "services/shell_controllers.h"
#include "support/account_settings.h"
#include "support/model_support.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/pages/management/building_manager_page.h"
#include "ui/settings/building_settings_dialog.h"
#include "ui/pages/management/floor_page.h"
#include "ui/pages/management/item_page.h"
#include "ui/pages/management/region_page.h"
#include "ui/context/controller_registry.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mahal;
namespace mg = mahal::management;
using namespace mahal::test;

namespace {

// Expected texts are read from the Persian field because open() starts the window in Language::Fa.
QString persianOf(const Tr& t) { return QString::fromUtf8(t.fa); }

// A log of 1 makes the item dialog offer its log switch; with 0 the dialog has no such row.
std::shared_ptr<ItemType> itemType(std::int64_t id, std::int64_t log) {
    auto t = std::make_shared<ItemType>();
    t->id = id;
    t->name = QStringLiteral("type%1").arg(id);
    t->log = log;
    return t;
}

// Runs the real window against an account server in the same process. The user is held here and
// shared with the engine's auth, so a test can read the model directly after a save and compare it
// with the request the server recorded and with the encrypted record in the store.
class BuildingManagerTest : public ::testing::Test {
protected:
    // The order matters: the server must be running before the settings point at it, and the plan
    // source must be in place before a page asks for a plan.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(w.settings, *server);
        BuildingPage::setBackgroundIO(plans);
        user = fixtureHome();
        // The user carries the sealed form of the token. Requests carry the plain one, which the
        // floor test checks in the Authorization header.
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        user->itemTypes = {itemType(5, 1), itemType(6, 0)};
        Building& b = home();
        b.localDataPending = false;
        // Item 201 gets type 5, which keeps a log, and the others get type 6, which does not. The
        // two item dialog tests depend on this split.
        for (const auto& item : b.items) item->item_type_id = item->id == 201 ? 5 : 6;
        b.items[0]->log = true;  // 201
        // A fifth region that holds no items, so there is one that can be deleted and one item
        // card without tiles.
        addRegion(b, {15, 2, QStringLiteral("انباری")});
        // The server's copy is taken after the changes above, so both sides start equal. It is a
        // separate JSON value: later edits to the model do not reach it, nor the other way round.
        server->syncUser = user->toJson();
        test::engine().auth().setUser(user);
        test::engine().auth().mobile = user->mobile;
        // The tests work on building 101, so starting from 102 lets the back button test see the
        // selection change.
        test::engine().auth().selectedBuildingId = 102;  // another building was open before
    }
    // The window goes first, while the plan source, the server and the user its pages work with
    // are still there. The plan source is shared by all building pages, so it is cleared for the
    // next test.
    void TearDown() override {
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        server->stop();
        test::engine().auth().setUser(nullptr);
    }

    // Building 101, the one whose management page open() shows.
    Building& home() const { return *user->buildings[0]; }
    // Null when the page on top of the router is of another kind, which tests use to tell that the
    // management page has gone.
    BuildingManagerPage* page() const { return qobject_cast<BuildingManagerPage*>(w.app->router().currentPage()); }
    DialogOverlay* top() const { return w.app->dialogs().top(); }
    template <class D>
    D* topAs() const {
        // Null both when no dialog is open and when the top one is of another type, so callers
        // assert on it before use.
        return qobject_cast<D*>(top());
    }

    // The window at the dashboard with the management page pushed over it.
    void open(QSize size = {1024, 700}, int tab = 0) {
        // An ASSERT in here leaves only this helper, not the test that called it; the test goes on
        // with a failure recorded.
        w.open(size, Language::Fa, QStringLiteral("/dashboard"));
        ASSERT_TRUE(w.exposed);
        openBuildingManager(w.app->context(), home());
        DashboardWindow::settle();
        ASSERT_NE(page(), nullptr);
        // Tab 0 is the one the page opens on, so it needs no click.
        if (tab) QTest::mouseClick(page()->tabButton(tab), Qt::LeftButton);
        DashboardWindow::settle();
    }
    template <class P>
    P* tab() const {
        // Looks the tab up anew on each call. A rebuild replaces the tab's page, so a pointer
        // taken before a save or refresh must not be used after it.
        return page() ? qobject_cast<P*>(page()->tabPage()) : nullptr;
    }
    std::vector<RecordedRequest> sent(const char* path) const { return server->requestsTo(path); }
    // Waits for the dialog on top to finish saving.
    template <class D>
    bool waitSaved(D* d) {
        // A successful save closes the dialog and may delete it while the loop runs. The QPointer
        // then turns null, which counts as finished, so the poll does not touch a deleted dialog.
        // Callers must check which of the two endings they got.
        QPointer<D> guard(d);
        return waitFor([&] { return !guard || !guard->saving(); });
    }
    // Replaces the whole text through key events, as a user would. With an empty text it just
    // clears the field.
    static void typeName(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Key by key, with the text each key gives (the keys have no codes of
        // their own in Persian).
        for (QChar c : text) {
            // The character travels as the event's text; the key code is unknown, and the line
            // edit inserts from the text.
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // The record stored by the last save.
    std::optional<Json> storedUser() const {
        // Reads the store directly instead of asking the model, so it shows what was really
        // written. The key is derived from the mobile number stored beside the record, so both
        // entries must be there; without a user record the result is empty.
        StorageManager s(test::engine().store());
        if (!s.containsKey(store_keys::kUser)) return std::nullopt;
        const QString plain = cipher_trim::json(
            Cipher(User::userKey(s.readString(store_keys::kMobile))).decryptBase64(s.readString(store_keys::kUser)));
        return parseJson(plain);
    }
    // Requests are compared by their raw query, so names must be encoded as they are sent: UTF-8
    // bytes as percent codes, and a space as %20 rather than a plus sign.
    static std::string encoded(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }

    // Declared first and so destroyed last, after the server that was given this folder.
    QTemporaryDir certDir;
    DashboardWindow w;
    RecordingSender sender;
    std::unique_ptr<AccountServer> server;
    // Twice as wide as high. The region test relies on this shape for its marker rectangles and
    // for the proportions of the placing area.
    std::shared_ptr<FixedPlan> plans = std::make_shared<FixedPlan>(QSize(2000, 1000));
    std::shared_ptr<User> user;
};

// The cases stand on both sides of each step. A place tile fills the available width up to a
// window of 300, is 270 from 301 to 699 and 310 from 700. An item tile fills it up to 200 and is
// 100 above that. A tile is not wider than what is available: a window of 320 with 200 available
// gives 200, not 270.
TEST(ManagementTiles, TheWidthOfATileFollowsTheWindow) {
    struct Case {
        mg::TileKind kind;
        int window, available, expected;
    };
    // available: the width the card gives its tiles.
    using K = mg::TileKind;
    for (const Case& c : {Case{K::Place, 250, 210, 210}, Case{K::Place, 300, 260, 260}, Case{K::Place, 301, 1000, 270},
                          Case{K::Place, 699, 1000, 270}, Case{K::Place, 700, 1000, 310},
                          Case{K::Place, 1024, 984, 310}, Case{K::Place, 320, 200, 200}, Case{K::Item, 180, 140, 140},
                          Case{K::Item, 200, 160, 160}, Case{K::Item, 201, 161, 100}, Case{K::Item, 1024, 984, 100}})
        EXPECT_EQ(mg::tileWidth(c.kind, c.window, c.available), c.expected) << int(c.kind) << " " << c.window;
}

// These texts go into the region request as x and y, so whole numbers keep their ".0" and a
// missing position becomes the word null.
TEST(ManagementPositions, ShortestDecimalsThatReadBackAndNullWhenAbsent) {
    EXPECT_EQ(mg::decimalText(0.0), "0.0");
    EXPECT_EQ(mg::decimalText(1.0), "1.0");
    EXPECT_EQ(mg::decimalText(0.1), "0.1");
    EXPECT_EQ(mg::decimalText(0.25), "0.25");
    EXPECT_EQ(mg::decimalText(1.0 / 3.0), "0.3333333333333333");
    // In doubles 0.1 + 0.2 is not the same number as 0.3, so a text rounded to fewer digits would
    // read back as a different value and fail here.
    EXPECT_EQ(std::stod(mg::decimalText(0.1 + 0.2)), 0.1 + 0.2);
    EXPECT_EQ(mg::decimalText(std::nullopt), "null");
}

TEST_F(BuildingManagerTest, TheTitleFollowsTheTabAndBackOpensThisBuildingsPageAlone) {
    open();
    auto* p = page();
    EXPECT_EQ(p->title()->text(), QStringLiteral("ویرایش طبقه ها"));
    EXPECT_NE(tab<mg::FloorPage>(), nullptr);
    // The dashboard lies underneath and the management page is on top of it.
    EXPECT_EQ(w.app->router().depth(), 2);
    // Tab 0 comes last because the page opens on it: this way its title is also checked after a
    // change from another tab.
    const std::pair<int, const char*> tabs[] = {{1, "ویرایش ناحیه ها"}, {2, "ویرایش آیتم ها"}, {0, "ویرایش طبقه ها"}};
    for (const auto& [index, title] : tabs) {
        QTest::mouseClick(p->tabButton(index), Qt::LeftButton);
        EXPECT_EQ(p->selectedTab(), index);
        EXPECT_EQ(p->title()->text(), QString::fromUtf8(title));
        EXPECT_TRUE(p->tabButton(index)->isChecked());
    }
    QTest::mouseClick(p->tabButton(1), Qt::LeftButton);
    ASSERT_NE(tab<mg::RegionPage>(), nullptr);
    // A rebuild keeps the tab.
    p->rebuild();
    // Asked for again instead of kept from before, since the rebuild makes a new tab page.
    EXPECT_NE(tab<mg::RegionPage>(), nullptr);

    QTest::mouseClick(p->backButton(), Qt::LeftButton);
    DashboardWindow::settle();
    EXPECT_EQ(w.app->router().currentRoute(), QStringLiteral("/building"));
    // A plain step back would land on the dashboard. Depth 1 shows that the building's page took
    // the place of both pages instead of being pushed over them.
    EXPECT_EQ(w.app->router().depth(), 1);
    // SetUp selected 102, so this value comes from going back.
    EXPECT_EQ(test::engine().auth().selectedBuildingId.value_or(0), 101);
    auto* building = qobject_cast<BuildingPage*>(w.app->router().currentPage());
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->buildingId(), 101);
}

TEST_F(BuildingManagerTest, TilesAreSquareAtTheWidthsOfTheirRule) {
    // By the place rule a window of 1024 gives tiles of 310 and one of 480 gives 270. Item tiles
    // are 100 in both, as both windows are wider than 200.
    const std::pair<QSize, int> windows[] = {{{1024, 700}, 310}, {{480, 800}, 270}};
    for (const auto& [size, side] : windows) {
        open(size);
        ASSERT_EQ(tab<mg::FloorPage>()->tiles().size(), 2);
        for (mg::FloorView* f : tab<mg::FloorPage>()->tiles()) EXPECT_EQ(f->size(), QSize(side, side));
        EXPECT_EQ(tab<mg::FloorPage>()->tiles()[1]->nameLabel()->text(), QStringLiteral("طبقه اول"));
        QTest::mouseClick(page()->tabButton(2), Qt::LeftButton);
        for (mg::ItemView* i : tab<mg::ItemPage>()->tiles(0)) EXPECT_EQ(i->size(), QSize(100, 100));
        // The window is dropped so that the next size starts from a new one with the first tab
        // open.
        w.app.reset();
    }
}

// Three saves in turn: one stopped in the dialog, one the server does not confirm and one it does.
// The model may change only after the third.
TEST_F(BuildingManagerTest, AFloorIsRenamedOnlyOnTheServersOk) {
    open();
    mg::FloorView* ground = tab<mg::FloorPage>()->tiles()[0];
    // The plans come from the building page's source, by name and floor.
    EXPECT_TRUE(plans->asked.contains(QStringLiteral("plan-1.png|1")));
    EXPECT_TRUE(ground->planLoaded());
    QTest::mouseClick(ground, Qt::LeftButton);
    auto* d = topAs<mg::FloorEditDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), persianOf(texts::editFloorTitle));
    EXPECT_EQ(d->nameEdit()->text(), QStringLiteral("همکف"));
    EXPECT_EQ(d->saveButton()->text(), persianOf(texts::saveFloor));

    // An empty name: the message, nothing sent, the page not rebuilt.
    const int builds = page()->builds();
    typeName(d->nameEdit(), QString());
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(d->errorLabel()->isVisible());
    EXPECT_EQ(d->errorLabel()->text(), persianOf(texts::floorNameMissing));
    EXPECT_EQ(top(), d);
    EXPECT_EQ(page()->builds(), builds);

    // Anything but "ok": the dialog stays with the edited name, the floor keeps
    // its own, the page is rebuilt.
    server->setReply("/api/building/floors/store", 200, R"({"msg":"error"})");
    typeName(d->nameEdit(), QStringLiteral("زیرزمین"));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // While the request is under way the save button is hidden, so it cannot be pressed a second
    // time.
    EXPECT_TRUE(d->saving());
    EXPECT_FALSE(d->saveButton()->isVisible());
    ASSERT_TRUE(waitSaved(d));
    EXPECT_EQ(top(), d);
    EXPECT_EQ(d->nameEdit()->text(), QStringLiteral("زیرزمین"));
    EXPECT_EQ(home().floors[0]->name, QStringLiteral("همکف"));
    EXPECT_EQ(page()->builds(), builds + 1);

    // Gives the path back to the server's own handling, which answers ok.
    server->clearReplies();
    // Pressed without typing again: the dialog still holds the name from the failed attempt.
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/floors/store");
    // The unconfirmed save was recorded as well, so there are two; the empty name added none. The
    // one of interest is at index 1.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].rawQuery, "floor_id=1&building_id=101&name=" + encoded(QStringLiteral("زیرزمین")));
    EXPECT_EQ(requests[1].header("Authorization").value_or(""), "Bearer " + server->account.token);
    EXPECT_EQ(home().floors[0]->name, QStringLiteral("زیرزمین"));
    DashboardWindow::settle();
    EXPECT_EQ(tab<mg::FloorPage>()->tiles()[0]->nameLabel()->text(), QStringLiteral("زیرزمین"));
    const auto stored = storedUser();
    ASSERT_TRUE(stored);
    // The new name must also be in the encrypted record, or it would be lost at the next start.
    EXPECT_EQ((*stored)["buildings"][0]["floors"][0]["name"], "زیرزمین");
}

// Positions are fractions of the plan from 0 to 1, not pixels, so the same region can be drawn on
// a small tile and on the larger placing area. The test follows one position from the press to the
// request and the model.
TEST_F(BuildingManagerTest, TapsPlaceARegionAtFractionsOfThePlanAndTheSaveSendsThem) {
    open({1024, 700}, 1);
    mg::RegionPage* regions = tab<mg::RegionPage>();
    ASSERT_EQ(regions->cards().size(), 2);
    EXPECT_EQ(regions->cards()[0]->title()->text(), QStringLiteral("همکف"));
    ASSERT_EQ(regions->tiles().size(), 5);
    // The tile shows the region's place: a tenth of the area wide, on the plan
    // as drawn.
    mg::RegionView* living = regions->tiles()[0];
    mg::PlanArea* area = living->planArea();
    ASSERT_TRUE(living->planLoaded());
    ASSERT_TRUE(area->markerRect());
    // 0.15 and 0.2 are the fixture's position for this region. The expected rectangle comes from
    // the same FloorMap function, given the area's size and the plan's size.
    EXPECT_EQ(*area->markerRect(), FloorMap::pointRect(area->size(), {2000, 1000}, 0.15, 0.2));
    // The width is rounded to whole pixels: an area 286 wide gives a marker of 29.
    EXPECT_EQ(area->markerRect()->width(), int(std::lround(area->width() * 0.1)));

    QTest::mouseClick(living, Qt::LeftButton);
    auto* d = topAs<mg::RegionDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), persianOf(texts::editRegionTitle));
    ASSERT_TRUE(d->planLoaded());
    // Lets the layout finish first; the sizes read below are used to work out where to press.
    DashboardWindow::settle();
    mg::PlanArea* placing = d->placingArea();
    // The placing area is the plan as drawn: the plan's shape.
    EXPECT_NEAR(double(placing->width()) / placing->height(), 2.0, 0.05);
    EXPECT_GT(placing->markerRect()->width(), area->markerRect()->width() / 2);

    // (A press at the widget's own 0,0 is sent through its window: QTest
    // reads a null point as the widget's centre.)
    QTest::mouseClick(placing->window()->windowHandle(), Qt::LeftButton, {},
                      placing->mapTo(placing->window(), QPoint(0, 0)));
    EXPECT_EQ(d->editedX(), 0.0);
    EXPECT_EQ(d->editedY(), 0.0);
    // This point is one past the last pixel on both axes. Width divided by width is exactly 1.0,
    // where the last pixel itself would fall just short of it.
    QTest::mouseClick(placing, Qt::LeftButton, {}, QPoint(placing->width(), placing->height()));
    EXPECT_EQ(d->editedX(), 1.0);
    EXPECT_EQ(d->editedY(), 1.0);
    // Integer division moves the point onto a whole pixel, so the expected fraction is worked out
    // from that pixel and not taken as 0.25. With a width of 402 the press is at 100, which gives
    // about 0.2488.
    const QPoint quarter(placing->width() / 4, placing->height() / 2);
    QTest::mouseClick(placing, Qt::LeftButton, {}, quarter);
    const double x = double(quarter.x()) / placing->width(), y = double(quarter.y()) / placing->height();
    EXPECT_EQ(*placing->markerRect(), FloorMap::pointRect(placing->size(), {2000, 1000}, x, y));
    EXPECT_TRUE(sent("/api/building/regions/store").empty());  // nothing before the save

    typeName(d->nameEdit(), QStringLiteral("سالن"));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/regions/store");
    ASSERT_EQ(requests.size(), 1u);
    // The fractions are sent in the form that reads back to the same double, so the expected query
    // can be built with decimalText.
    EXPECT_EQ(requests[0].rawQuery, "id=11&building_id=101&name=" + encoded(QStringLiteral("سالن")) +
                                        "&x=" + mg::decimalText(x) + "&y=" + mg::decimalText(y));
    const Region& r = *home().regions[0];
    EXPECT_EQ(r.name, QStringLiteral("سالن"));
    // Exact equality is meant: the model must hold the very fraction of the press, with nothing
    // lost on the way.
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    DashboardWindow::settle();
    EXPECT_EQ(tab<mg::RegionPage>()->tiles()[0]->nameLabel()->text(), QStringLiteral("سالن"));
}

// Covers a name refused before sending and a reply that cannot be read. In both cases the region
// must stay as it was.
TEST_F(BuildingManagerTest, ARegionNameIsRequiredAndAFailedSaveKeepsTheRegion) {
    open({480, 800}, 1);
    QTest::mouseClick(tab<mg::RegionPage>()->tiles()[1], Qt::LeftButton);
    auto* d = topAs<mg::RegionDialog>();
    ASSERT_NE(d, nullptr);
    typeName(d->nameEdit(), QString());
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    EXPECT_EQ(d->errorLabel()->text(), persianOf(texts::regionNameMissing));
    EXPECT_TRUE(sent("/api/building/regions/store").empty());

    // A reply that is not JSON: the region keeps its values, the dialog stays.
    server->setReply("/api/building/regions/store", 200, "<html>oops</html>", "text/html");
    typeName(d->nameEdit(), QStringLiteral("آشپزخانه نو"));
    // Moves the place close to the top left corner, so that the unchanged x of 0.6 below proves
    // the edited position was not written to the region either.
    QTest::mouseClick(d->placingArea(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitSaved(d));
    EXPECT_EQ(top(), d);
    EXPECT_TRUE(d->saveButton()->isVisible());
    EXPECT_EQ(home().regions[1]->name, QStringLiteral("آشپزخانه"));
    EXPECT_EQ(home().regions[1]->x, 0.6);
}

TEST_F(BuildingManagerTest, AddingARegionSendsItsFloorAndNullWithoutAPlaceAndTakesTheServersRecord) {
    open({1024, 700}, 1);
    // The button on the second floor's card; the request must name that floor, with id 2.
    QTest::mouseClick(tab<mg::RegionPage>()->addButton(1), Qt::LeftButton);
    auto* d = topAs<mg::RegionDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), persianOf(texts::addRegion));
    EXPECT_EQ(d->nameEdit()->text(), QString());
    EXPECT_FALSE(d->placingArea()->markerRect());  // no position yet: no marker
    typeName(d->nameEdit(), QStringLiteral("بالکن"));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/regions/store");
    ASSERT_EQ(requests.size(), 1u);
    // A new region is sent with a floor and without an id, where an edit sends an id and no floor.
    // With no place chosen both positions are the word null.
    EXPECT_EQ(requests[0].rawQuery,
              "building_id=101&floor_id=2&name=" + encoded(QStringLiteral("بالکن")) + "&x=null&y=null");
    ASSERT_EQ(home().regions.size(), 6u);
    // The id is taken from the server's answer, since the request carried none.
    EXPECT_EQ(home().regions.back()->id, 500);
    EXPECT_EQ(home().regions.back()->floor_id, 2);
    DashboardWindow::settle();
    const auto tiles = tab<mg::RegionPage>()->tiles();
    ASSERT_EQ(tiles.size(), 6);
    // The new region is last in the building's list and its floor is the last card, so its tile is
    // the last one too.
    EXPECT_EQ(tiles.back()->nameLabel()->text(), QStringLiteral("بالکن"));
}

// Goes through the three endings of a delete: turned down by the server, cancelled in the
// question, and done. Regions and requests are counted after each.
TEST_F(BuildingManagerTest, ARegionWithItemsStaysWithTheServersMessageAndAnEmptyOneGoes) {
    open({1024, 700}, 1);
    // Searches the current tab page each time it is called, because a rebuild replaces the tiles.
    // Null means that no tile shows the region, which the end of the test relies on.
    auto tileOf = [&](std::int64_t id) -> mg::RegionView* {
        for (mg::RegionView* v : tab<mg::RegionPage>()->tiles())
            if (v->region()->id == id) return v;
        return nullptr;
    };
    // The study holds a desk lamp.
    QTest::mouseClick(tileOf(14)->deleteButton(), Qt::LeftButton);
    auto* ask = topAs<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), persianOf(texts::deleteRegionQuestion));
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    // Waits for the message because a delete that is turned down changes nothing else that could
    // be waited for.
    ASSERT_TRUE(waitFor([&] { return w.app->snackbars().current() != nullptr; }));
    EXPECT_EQ(w.app->snackbars().current()->title(), QString());
    EXPECT_EQ(w.app->snackbars().current()->message(), persianOf(texts::regionHoldsItems));
    EXPECT_EQ(home().regions.size(), 5u);
    EXPECT_NE(tileOf(14), nullptr);

    // Cancelled: nothing is sent.
    QTest::mouseClick(tileOf(15)->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(topAs<ConfirmationDialog>()->cancelButton(), Qt::LeftButton);
    DashboardWindow::settle();
    // Still the single request for region 14; the cancelled question added none.
    EXPECT_EQ(sent("/api/building/regions/destroy").size(), 1u);

    QTest::mouseClick(tileOf(15)->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(topAs<ConfirmationDialog>()->confirmButton(), Qt::LeftButton);
    // The count falls from 5 to 4 once the server has confirmed.
    ASSERT_TRUE(waitFor([&] { return home().regions.size() == 4u; }));
    const auto requests = sent("/api/building/regions/destroy");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rawQuery, "id=14");
    EXPECT_EQ(requests[1].rawQuery, "id=15");
    DashboardWindow::settle();
    EXPECT_EQ(tileOf(15), nullptr);
    EXPECT_EQ(tab<mg::RegionPage>()->tiles().size(), 4);
    const auto stored = storedUser();
    ASSERT_TRUE(stored);
    // The stored record has to lose the region too, or it would be back after a restart.
    EXPECT_EQ((*stored)["buildings"][0]["regions"].size(), 4u);
}

// Name, region and log flag go out in one request. The test then checks that these three fields
// changed in the model and that others did not.
TEST_F(BuildingManagerTest, AnItemMovesToAnotherRegionWithItsNameAndLogFlag) {
    open({1024, 700}, 2);
    mg::ItemPage* items = tab<mg::ItemPage>();
    // One card for each of the five regions, the empty one included.
    ASSERT_EQ(items->cards().size(), 5);
    EXPECT_EQ(items->cards()[0]->title()->text(), QStringLiteral("پذیرایی"));
    ASSERT_EQ(items->tiles(0).size(), 3);
    EXPECT_EQ(items->tiles(0)[0]->nameLabel()->text(), QStringLiteral("لوستر"));
    EXPECT_TRUE(items->cards()[4]->tiles().isEmpty());  // the store room holds nothing

    QTest::mouseClick(items->tiles(0)[0], Qt::LeftButton);
    auto* d = topAs<mg::ItemEditDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), persianOf(texts::editItemTitle));
    ASSERT_NE(d->logRow(), nullptr);  // its type keeps a log
    EXPECT_EQ(d->logOnButton()->text(), persianOf(texts::logActive));
    EXPECT_TRUE(d->editedLog());
    // The box offers every region of the building, and the item's present one is selected when the
    // dialog opens.
    ASSERT_EQ(d->regionBox()->count(), 5);
    EXPECT_EQ(d->regionBox()->currentText(), QStringLiteral("پذیرایی"));

    typeName(d->nameEdit(), QString());
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    EXPECT_EQ(d->errorLabel()->text(), persianOf(texts::itemNameMissing));
    EXPECT_TRUE(sent("/api/building/items/moveItem").empty());

    typeName(d->nameEdit(), QStringLiteral("لوستر بزرگ"));
    QTest::mouseClick(d->logOffButton(), Qt::LeftButton);
    EXPECT_FALSE(d->editedLog());
    d->regionBox()->setFocus();
    // One step down from region 11 selects the next in the building's order, region 12.
    QTest::keyClick(d->regionBox(), Qt::Key_Down);  // the kitchen
    EXPECT_EQ(d->editedRegion().value_or(0), 12);
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/items/moveItem");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rawQuery,
              "id=201&region_id=12&building_id=101&name=" + encoded(QStringLiteral("لوستر بزرگ")) + "&log=0");
    // The item keeps its place in the building's list; only its region id ties it to another card.
    const Item& moved = *home().items[0];
    EXPECT_EQ(moved.storedName, QStringLiteral("لوستر بزرگ"));
    EXPECT_EQ(moved.region_id, 12);
    EXPECT_FALSE(moved.log);
    EXPECT_EQ(moved.device_id, home().device_id);  // nothing else changes
    EXPECT_EQ(moved.item_type_id, 5);
    DashboardWindow::settle();
    // The save rebuilt the page, so the earlier pointer is replaced before the tiles are counted.
    // The first card goes from three tiles to two and the kitchen has three.
    items = tab<mg::ItemPage>();
    ASSERT_EQ(items->tiles(0).size(), 2);
    // The kitchen lists it first: it comes first in the building's items.
    ASSERT_EQ(items->tiles(1).size(), 3);
    EXPECT_EQ(items->tiles(1)[0]->item()->id, 201);
    EXPECT_EQ(items->tiles(1)[0]->nameLabel()->text(), QStringLiteral("لوستر بزرگ"));
}

// The flag must survive a save from a dialog that has no switch for it; otherwise renaming such an
// item would silently turn its log off.
TEST_F(BuildingManagerTest, AnItemWhoseTypeKeepsNoLogShowsNoToggleAndSendsItsFlag) {
    home().items[1]->log = true;  // 202, a type without a log
    open({480, 800}, 2);
    QTest::mouseClick(tab<mg::ItemPage>()->tiles(0)[1], Qt::LeftButton);
    auto* d = topAs<mg::ItemEditDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->logRow(), nullptr);
    // Nothing was edited. The save still sends the item's present name, region and flag.
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/items/moveItem");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rawQuery,
              "id=202&region_id=11&building_id=101&name=" + encoded(QStringLiteral("هالوژن")) + "&log=1");
}

TEST_F(BuildingManagerTest, RefreshTurnsTheIconAndShowsTheBuildingAsTheServerHasIt) {
    open({1024, 700});
    // Changed in the server's copy alone. The model still has the old name, so the new one can
    // reach the tile only through the refresh.
    server->syncUser["buildings"][0]["floors"][1]["name"] = "طبقه دوم";
    QTest::mouseClick(page()->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(page()->turning());
    // The tab is looked up in every round and may be missing for a moment while the page is
    // rebuilt, so it is checked before its tiles are read.
    ASSERT_TRUE(waitFor([&] {
        auto* floors = tab<mg::FloorPage>();
        return floors && floors->tiles().size() == 2 &&
               floors->tiles()[1]->nameLabel()->text() == QStringLiteral("طبقه دوم");
    }));
    EXPECT_EQ(page()->selectedTab(), 0);
    EXPECT_EQ(sent("/api/synchronization").size(), 1u);
    // A building the user no longer has: an empty page, no message.
    server->syncUser["buildings"] = Json::array({server->syncUser["buildings"][1]});
    QTest::mouseClick(page()->refreshButton(), Qt::LeftButton);
    // Both parts are needed: the count shows that the second request arrived, and the missing
    // floor tab that its answer has been applied.
    ASSERT_TRUE(waitFor([&] { return sent("/api/synchronization").size() == 2u && !tab<mg::FloorPage>(); }));
    EXPECT_EQ(w.app->snackbars().current(), nullptr);
}

TEST_F(BuildingManagerTest, TheSettingsEntryReachesThePageThroughTheEditButtonForAdminsOnly) {
    w.open({1024, 700}, Language::Fa, QStringLiteral("/dashboard"));
    ASSERT_TRUE(w.exposed);
    // Opens the settings afresh and returns the edit button, or null if there is none. A missing
    // dialog also gives null but fails the check inside, so the null expected for a user who is
    // not an admin cannot come from a dialog that did not open.
    const auto editButton = [this]() -> QPushButton* {
        openFeature(w.app->context(), BuildingFeature::Settings, home(), w.app->router().currentPage());
        DashboardWindow::settle();
        auto* settings = qobject_cast<BuildingSettingsDialog*>(w.app->dialogs().top());
        EXPECT_NE(settings, nullptr);
        return settings ? settings->surface()->findChild<QPushButton*>(QStringLiteral("editBuildingButton")) : nullptr;
    };
    QPushButton* edit = editButton();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    DashboardWindow::settle();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->buildingId(), 101);
    EXPECT_EQ(w.app->router().currentRoute(), BuildingManagerPage::routeName());
    // Opening the page must also close the settings dialog, or it would lie over the new page.
    EXPECT_EQ(w.app->dialogs().depth(), 0);
    w.app->router().back();
    DashboardWindow::settle();
    // The flag is changed before the settings are opened again, as the second dialog is the one
    // that must leave the button out.
    home().isAdmin = false;
    EXPECT_EQ(editButton(), nullptr);
    EXPECT_EQ(page(), nullptr);
}

// A plan picture chosen from a file goes with the floor's save; the floor
// takes the name the server gives it, and the tile then downloads it.
class FloorPlanUpload : public BuildingManagerTest {
protected:
    // The base SetUp comes first: it starts the server and sets the fixed plan source, which is
    // then replaced here by one that really downloads.
    void SetUp() override {
        BuildingManagerTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QImage img(800, 400, QImage::Format_ARGB32);
        img.fill(Qt::white);
        picked = folder.filePath(QStringLiteral("my plan.png"));
        ASSERT_TRUE(img.save(picked));
        QFile f(picked);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Kept to compare with what the server receives and with what is later downloaded again.
        bytes = f.readAll().toStdString();
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("app"))));
        // Plans come from the account server and are kept in the app subfolder, apart from the
        // picked picture one level above.
        BuildingPage::setBackgroundIO(
            BuildingBackgroundIO::createClient(accountDownloader(test::engine().accountClient()), folder.filePath(QStringLiteral("app"))));
        // Stands in for the file dialog, which would wait for a user. The function holds this
        // fixture's address, so TearDown has to remove it.
        mg::FloorEditDialog::setPlanChooser([this](QWidget*) { return picked; });
    }
    void TearDown() override {
        mg::FloorEditDialog::setPlanChooser({});
        BuildingManagerTest::TearDown();
    }
    // The ground floor's dialog with the plan picked and the save pressed.
    mg::FloorEditDialog* saveWithPlan() {
        // Returns while the upload is still under way; the caller waits for the answer. The result
        // is null when the floor's dialog did not open.
        open();
        QTest::mouseClick(tab<mg::FloorPage>()->tiles()[0], Qt::LeftButton);
        auto* d = topAs<mg::FloorEditDialog>();
        if (!d) return nullptr;
        QTest::mouseClick(d->planButton(), Qt::LeftButton);
        EXPECT_EQ(d->pickedPlan(), picked);
        EXPECT_EQ(d->planButton()->text(), QStringLiteral("my plan.png"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // The progress bar can be checked here because the answer has not been handled yet.
        EXPECT_TRUE(d->uploadBar()->isVisible());
        return d;
    }
    QTemporaryDir folder;
    QString picked;
    std::string bytes;
};

TEST_F(FloorPlanUpload, ThePlanGoesWithTheSaveAndComesBackAsTheFloorsPlan) {
    auto* d = saveWithPlan();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
    const auto requests = sent("/api/building/floors/store");
    ASSERT_EQ(requests.size(), 1u);
    // The name was not edited but goes along all the same, in the query; the picture is the only
    // part of the body.
    EXPECT_EQ(requests[0].rawQuery, "floor_id=1&building_id=101&name=" + encoded(QStringLiteral("همکف")));
    ASSERT_EQ(requests[0].parts.size(), 1u);
    EXPECT_EQ(requests[0].parts[0].name, "image[0]");
    EXPECT_EQ(requests[0].parts[0].filename, "my plan.png");
    EXPECT_EQ(requests[0].parts[0].content, bytes);
    // The floor takes the name from the server's answer, not that of the picked file.
    EXPECT_EQ(home().floors[0]->image, QStringLiteral("floor-1-1.png"));
    // The tile asks for it by the new name and keeps it in the folder.
    ASSERT_TRUE(waitFor([&] { return tab<mg::FloorPage>() && tab<mg::FloorPage>()->tiles()[0]->planLoaded(); }));
    // One download is enough for the tile, and the file it leaves in the folder must match the
    // picked picture byte for byte.
    EXPECT_EQ(sent("/api/building/floors/displayImage/1/floor-1-1.png").size(), 1u);
    QFile kept(folder.filePath(QStringLiteral("app/floor-1-1.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), bytes);
}

TEST_F(FloorPlanUpload, TheServersNameIsKeptInsideTheFolderAndAFailedUploadChangesNothing) {
    struct Case {
        const char* reply;
        int status;
        const char* image;  // the floor's plan afterwards
        const char* name;   // and its name
    };
    // From a path in the answer only the last component is taken, so "../../outside/evil.png"
    // becomes "evil.png". ".." leaves no usable name and the floor keeps its plan. The last two
    // are failed saves, one told by the message and one by the status as well.
    const Case cases[] = {
        {R"({"msg":"ok","image":"../../outside/evil.png"})", 200, "evil.png", "همکف"},
        {R"({"msg":"ok","image":".."})", 200, "plan-1.png", "همکف"},
        {R"({"msg":"error"})", 200, "plan-1.png", "همکف"},
        {R"({"message":"Server Error"})", 500, "plan-1.png", "همکف"},
    };
    for (const Case& c : cases) {
        // The first case changes the plan's name, so it is put back before each round.
        home().floors[0]->image = QStringLiteral("plan-1.png");
        server->setReply("/api/building/floors/store", c.status, c.reply);
        auto* d = saveWithPlan();
        ASSERT_NE(d, nullptr);
        // Fits both endings: the dialog closes after an ok and stays open after a failure.
        ASSERT_TRUE(waitSaved(d));
        EXPECT_EQ(home().floors[0]->image, QString::fromUtf8(c.image)) << c.reply;
        EXPECT_EQ(home().floors[0]->name, QString::fromUtf8(c.name)) << c.reply;
        // Closes the window together with a dialog left open, so the next case starts with a new
        // one.
        w.app.reset();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("outside/evil.png"))));
}

}  // namespace
