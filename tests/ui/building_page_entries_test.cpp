// The entries of the building page's regions, made where they show: a point
// on the plan makes only those it shows at its size and none while wholly
// under other points (and the plan looks the same as with all made); the
// grid's tiles make theirs near the view and drop them far out of it, and a
// tile made again shows its items as they are now.
#include "building_page_support.h"

#include "ui/dialogs/hero_dialog_route.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/pages/building_page.h"
#include "ui/pages/region_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace mahal;
using namespace mahal::test;

namespace {

class BuildingPageEntries : public ::testing::Test {
protected:
    void SetUp() override { BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000))); }
    void TearDown() override {
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        test::parts().auth->setUser(nullptr);
    }
    // The home with 60 more regions of a dimmer each, in a phone's window:
    // a grid many screens tall.
    void openTallHome() {
        auto u = fixtureHome();
        Building& b = *u->buildings[0];
        for (int r = 0; r < 60; ++r) {
            addRegion(b, {3000 + r, 1, QStringLiteral("اتاق %1").arg(r)});
            addItem(b, ItemTypes::DIM_LIGHT, 4000 + r, 3000 + r, QStringLiteral("چراغ %1").arg(r));
        }
        open(u, {480, 800});
    }
    void open(std::shared_ptr<User> u, QSize size) {
        user = u;
        test::parts().auth->setUser(u);
        test::parts().auth->selectedBuildingId = 101;
        w.open(size, Language::Fa, QStringLiteral("/building"));
        ASSERT_TRUE(w.exposed);
        ASSERT_NE(page(), nullptr);
    }
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); }

    std::shared_ptr<User> user;
    DashboardWindow w;
};

// The fixture home with `regions` more regions on its first floor, each of
// `items` dimmers, at spots on a small grid of `across` by `across` (many
// share a spot, as they do on a crowded plan).
std::shared_ptr<User> crowdedHome(int regions, int items, int across) {
    auto u = fixtureHome();
    Building& b = *u->buildings[0];
    for (int r = 0; r < regions; ++r) {
        addRegion(b, {3000 + r, 1, QStringLiteral("اتاق %1").arg(r), true, 0.3 + (r % across) * 0.05,
                      0.3 + (r / across % across) * 0.05});
        for (int i = 0; i < items; ++i)
            addItem(b, ItemTypes::DIM_LIGHT, 10000 + r * items + i, 3000 + r, QStringLiteral("چراغ %1").arg(i));
    }
    return u;
}

TEST(FloorMapEntries, APointShowsEntriesUnlessTheOpaqueInsideOfThePointsAboveCoversThem) {
    const QRect a(100, 100, 120, 120);
    struct Case {
        const char* what;
        QList<QRect> points;
        QList<bool> shown;
    };
    const Case cases[] = {
        {"alone", {a}, {true}},
        {"under one at the same spot", {a, a}, {false, true}},
        {"under one a pixel off", {a, a.translated(1, 0)}, {true, true}},
        {"above another", {a.translated(60, 0), a}, {true, true}},
        {"beside, touching", {a, a.translated(120, 0)}, {true, true}},
        {"under three at its spot", {a, a, a, a}, {false, false, false, true}},
        {"under two that cover it together",
         {QRect(100, 100, 60, 60), QRect(10, 60, 120, 120), QRect(120, 60, 120, 120)},
         {false, true, true}},
        {"under one of the pair alone", {QRect(100, 100, 60, 60), QRect(10, 60, 120, 120)}, {true, true}},
        {"none", {}, {}},
        {"empty", {QRect()}, {false}},
    };
    for (const Case& c : cases) EXPECT_EQ(FloorMap::shownEntries(c.points), c.shown) << c.what;
}

TEST(FloorMapEntries, APointsOpaqueAreaLiesInsideItsRoundedOutline) {
    for (const int side : {20, 50, 121, 300}) {
        const QRegion opaque = RegionView::pointOpaqueArea(side);
        const QRect box(0, 0, side, side);
        // Inside the square, off its edge pixels, and not at its corners.
        EXPECT_FALSE(QRegion(box.adjusted(1, 1, -1, -1)).subtracted(opaque).isEmpty()) << side;
        EXPECT_TRUE(opaque.subtracted(QRegion(box.adjusted(1, 1, -1, -1))).isEmpty()) << side;
        EXPECT_FALSE(opaque.contains(QPoint(1, 1))) << side;
        EXPECT_FALSE(opaque.contains(QPoint(side - 2, side - 2))) << side;
        // The middle, and the entries' area of a point alone at that size.
        EXPECT_TRUE(opaque.contains(QPoint(side / 2, side / 2))) << side;
        const int inset = RegionView::pointInset(side);
        EXPECT_TRUE(QRegion(box.adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1)).subtracted(opaque).isEmpty())
            << side;
    }
}

TEST_F(BuildingPageEntries, PointsUnderOthersMakeNoEntriesAndThePlanLooksTheSame) {
    open(crowdedHome(40, 3, 3), {1024, 700});
    FloorMap* map = page()->floorMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->points().size(), 43);
    int under = 0;
    for (RegionView* p : map->points()) {
        if (!p->populated()) {
            ++under;
            EXPECT_TRUE(p->tiles().isEmpty());
        }
    }
    EXPECT_GT(under, 20) << "most of the crowded points lie under others";
    EXPECT_TRUE(map->points().last()->populated()) << "the topmost shows its entries";
    // Painting makes none for the points beneath.
    map->grab();
    DashboardWindow::settle();
    const QImage lazy = map->grab().toImage();
    int populated = 0;
    for (RegionView* p : map->points()) populated += p->populated() ? 1 : 0;
    EXPECT_EQ(populated, int(map->points().size()) - under);
    // Every point with its entries: not a pixel differs.
    for (RegionView* p : map->points()) p->populate();
    DashboardWindow::settle();
    map->grab();
    EXPECT_EQ(map->grab().toImage(), lazy);
}

TEST_F(BuildingPageEntries, APointMakesTheEntriesItShowsAndMoreWhenItGrows) {
    open(crowdedHome(1, 9, 1), {1024, 700});
    FloorMap* map = page()->floorMap();
    ASSERT_NE(map, nullptr);
    RegionView* point = map->points().last();
    ASSERT_TRUE(point->populated());
    const int columns = RegionView::pointColumns(point->width());
    ASSERT_LT(columns, 3);
    EXPECT_EQ(point->tiles().size(), columns * columns);
    point->resize(400, 400);
    ASSERT_EQ(point->tiles().size(), RegionView::kMaxTiles);
    for (QWidget* t : point->tiles()) EXPECT_TRUE(t->isVisible());
    point->resize(100, 100);
    const int fewer = RegionView::pointColumns(100);
    for (int i = 0; i < RegionView::kMaxTiles; ++i)
        EXPECT_EQ(point->tiles()[i]->isVisible(), i < fewer * fewer) << i;
}

TEST_F(BuildingPageEntries, APointUnderOthersFliesWithItsEntries) {
    open(crowdedHome(40, 2, 3), {1024, 700});
    FloorMap* map = page()->floorMap();
    ASSERT_NE(map, nullptr);
    const auto it = std::find_if(map->points().begin(), map->points().end(),
                                 [](const RegionView* p) { return !p->populated(); });
    ASSERT_NE(it, map->points().end());
    RegionView* under = *it;
    under->open();
    EXPECT_TRUE(under->populated());
    EXPECT_FALSE(under->tiles().isEmpty());
    EXPECT_EQ(under->tiles().first()->geometry().topLeft().y(), RegionView::pointInset(under->width()))
        << "laid out before the flight's picture";
    if (HeroDialogRoute* flight = HeroDialogRoute::flightIn(w.app.get())) flight->land();
}

TEST_F(BuildingPageEntries, GridTilesFarOutOfViewDropTheirEntriesAndShowTheItemsAsTheyAreOnReturn) {
    openTallHome();
    const QList<RegionView*> tiles = page()->regionTiles();
    ASSERT_EQ(tiles.size(), 63);
    RegionView* first = tiles.first();
    ASSERT_TRUE(first->populated());
    auto* lamp = qobject_cast<ItemThumbnailView*>(first->tiles().value(0));
    ASSERT_NE(lamp, nullptr);
    const std::shared_ptr<Item> item = lamp->child()->item();
    ASSERT_EQ(item->kind(), ItemTypes::DIM_LIGHT);
    const QImage off = lamp->grab().toImage();
    auto* scroll = page()->findChild<QScrollArea*>(QStringLiteral("buildingContent"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    DashboardWindow::settle();
    EXPECT_FALSE(first->populated()) << "far above the view";
    EXPECT_TRUE(first->tiles().isEmpty());
    EXPECT_TRUE(tiles.last()->populated());
    // A report while the tile has no entries.
    item->onUpdateItem(Json{{"st", 1}, {"br", 80}});
    bar->setValue(0);
    DashboardWindow::settle();
    ASSERT_TRUE(first->populated());
    EXPECT_FALSE(tiles.last()->populated()) << "far below the view now";
    auto* again = qobject_cast<ItemThumbnailView*>(first->tiles().value(0));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, lamp);
    EXPECT_EQ(again->child()->item(), item);
    EXPECT_TRUE(again->isVisible());
    const QImage on = again->grab().toImage();
    EXPECT_NE(on, off) << "the item as it is now";
    // A report to a tile in view reaches it.
    const int redraws = again->child()->refreshCount();
    item->onUpdateItem(Json{{"st", 0}, {"br", 0}});
    DashboardWindow::settle();
    EXPECT_GT(again->child()->refreshCount(), redraws);
    EXPECT_EQ(again->grab().toImage(), off);
}

TEST_F(BuildingPageEntries, TheKeyboardKeepsTheEntriesOfTheTileItIsIn) {
    openTallHome();
    RegionView* first = page()->regionTiles().first();
    ASSERT_TRUE(first->populated());
    QWidget* entry = first->tiles().value(0);
    ASSERT_NE(entry, nullptr);
    entry->setFocusPolicy(Qt::StrongFocus);
    entry->setFocus();
    ASSERT_EQ(page()->window()->focusWidget(), entry);
    QScrollBar* bar = page()->findChild<QScrollArea*>(QStringLiteral("buildingContent"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    DashboardWindow::settle();
    EXPECT_TRUE(first->populated());
    EXPECT_EQ(first->tiles().value(0), entry);
    EXPECT_FALSE(page()->regionTiles().value(1)->populated()) << "its neighbour drops its entries";
}

}  // namespace
