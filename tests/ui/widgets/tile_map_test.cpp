// The tile map: the Web Mercator projection as a table of degrees against
// tiles and pixels, the tiles a window shows, a drag, the wheel and the keys
// moving the view as they should, and against the tile peer (HTTPS under the
// peers' authority): only the tiles in view asked for, with the program's
// User-Agent and no token, those leaving the view cancelled, and a failed
// tile drawn as a grid and asked again once its time has come.
#include "peers/tile_server.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/tile_map_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <set>

namespace mahal::test {
namespace {

using namespace web_mercator;

TEST(TileMapProjection, DegreesToTilesAndPixelsAndBack) {
    struct Case {
        GeoPosition p;
        int zoom;
        QPointF pixel;
        TileId tile;
    };
    const double w1 = 512;  // the world at zoom 1
    for (const Case& c : {
             Case{{0, 0}, 0, {128, 128}, {0, 0, 0}},
             Case{{0, 0}, 1, {256, 256}, {1, 1, 1}},
             Case{{0, -180}, 1, {0, 256}, {1, 0, 1}},
             Case{{kMaxLatitude, 0}, 1, {256, 0}, {1, 1, 0}},
             Case{{-kMaxLatitude, 179.999999}, 1, {w1, w1}, {1, 1, 1}},
             Case{{89.9, 0}, 1, {256, 0}, {1, 1, 0}},  // held at the edge
             // Tehran at zoom 13, as every web map numbers its tile.
             Case{{35.6892, 51.3890}, 13, {1347938.6226, 825755.2175}, {13, 5265, 3225}},
         }) {
        SCOPED_TRACE(testing::Message() << c.p.latitude << "," << c.p.longitude << " z" << c.zoom);
        const QPointF px = project(c.p, c.zoom);
        EXPECT_NEAR(px.x(), c.pixel.x(), 1e-3);
        EXPECT_NEAR(px.y(), c.pixel.y(), 1e-3);
        EXPECT_EQ(tileAt(c.p, c.zoom), c.tile);
        if (std::abs(c.p.latitude) < kMaxLatitude) {
            const GeoPosition back = unproject(px, c.zoom);
            EXPECT_NEAR(back.latitude, c.p.latitude, 1e-9);
            EXPECT_NEAR(back.longitude, c.p.longitude, 1e-9);
        }
    }
    EXPECT_NEAR(unproject({256, 256}, 1).latitude, 0.0, 1e-12);
    EXPECT_NEAR(unproject({0, 0}, 1).latitude, kMaxLatitude, 1e-9);
}

TEST(TileMapProjection, TheTilesOfAWindowWrapAroundTheWorldAndStopAtItsEdges) {
    // 512 × 256 at the world's centre, zoom 2 (4 × 4 tiles): the four tiles
    // round the centre, which is their common corner.
    auto tiles = tilesFor({0, 0}, 2, QSize(512, 256));
    std::set<std::tuple<int, int>> got;
    for (const TileId& t : tiles) got.insert({t.x, t.y});
    EXPECT_EQ(got, (std::set<std::tuple<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    // At the date line the columns wrap: 3 then 0.
    tiles = tilesFor({0, 180}, 2, QSize(256, 10));
    got.clear();
    for (const TileId& t : tiles) got.insert({t.x, t.y});
    EXPECT_EQ(got, (std::set<std::tuple<int, int>>{{3, 1}, {0, 1}, {3, 2}, {0, 2}}));
    // At the top edge nothing above row 0; at zoom 0 one tile however wide.
    for (const TileId& t : tilesFor({kMaxLatitude, 0}, 3, QSize(300, 300))) EXPECT_GE(t.y, 0);
    EXPECT_EQ(tilesFor({0, 0}, 0, QSize(2000, 2000)).size(), 1u);
}

class TileMapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.clearCaches();
        settings.set("map.tileServer", "https://127.0.0.1:1");  // nothing listens: no tile
        map = std::make_unique<TileMapView>(source);
        map->resize(600, 400);
        map->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map.get()));
    }
    void TearDown() override {
        map.reset();
        source.want({});
        source.clearCaches();
    }
    ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)};
    SettingsGuard settings;
    // The test's own tiles, as a shell holds them.
    TileSource source{settings.settings()};
    std::unique_ptr<TileMapView> map;
};

TEST_F(TileMapViewTest, StartsAtItsFirstViewAndADragMovesTheCentreByThePixelsDragged) {
    EXPECT_EQ(map->centre(), TileMapView::kFirstCentre);
    EXPECT_EQ(map->zoom(), 5);
    std::vector<std::pair<GeoPosition, bool>> changes;
    QObject::connect(map.get(), &TileMapView::viewChanged, map.get(),
                     [&](GeoPosition c, int, bool gesture) { changes.push_back({c, gesture}); });
    map->moveTo({35.7, 51.4}, 13);
    const QPointF before = project(map->centre(), 13);
    // A drag of (-100, +40): the centre moves by (+100, -40) world pixels.
    QTest::mousePress(map.get(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(map.get(), QPoint(250, 220));
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, QPoint(200, 240));
    const QPointF after = project(map->centre(), 13);
    EXPECT_NEAR(after.x() - before.x(), 100, 1e-6);
    EXPECT_NEAR(after.y() - before.y(), -40, 1e-6);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_FALSE(changes.front().second);  // the move
    EXPECT_TRUE(changes.back().second);    // the drag
    EXPECT_EQ(changes.back().first, map->centre());
    // The arrow keys pan by a step, + and - zoom about the centre.
    const QPointF beforeKey = project(map->centre(), 13);
    QTest::keyClick(map.get(), Qt::Key_Left);
    EXPECT_NEAR(project(map->centre(), 13).x() - beforeKey.x(), -TileMapView::kKeyStepPx, 1e-6);
    const GeoPosition mid = map->centre();
    QTest::keyClick(map.get(), Qt::Key_Plus);
    EXPECT_EQ(map->zoom(), 14);
    EXPECT_NEAR(map->centre().latitude, mid.latitude, 1e-9);
    QTest::keyClick(map.get(), Qt::Key_Minus);
    EXPECT_EQ(map->zoom(), 13);
    map->moveTo(mid, 40);
    EXPECT_EQ(map->zoom(), 19);
}

TEST_F(TileMapViewTest, TheWheelZoomsAboutTheCursorAndTheMarkersStandOnTheirPoints) {
    map->moveTo({35.7, 51.4}, 10);
    const QPoint at(450, 120);
    const GeoPosition under = unproject(project(map->centre(), 10) + QPointF(at) - QPointF(300, 200), 10);
    QWheelEvent wheel(QPointF(at), map->mapToGlobal(QPointF(at)), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.get(), &wheel);
    EXPECT_EQ(map->zoom(), 11);
    const QPointF drawn = map->toView(under);
    EXPECT_NEAR(drawn.x(), at.x(), 1e-6);
    EXPECT_NEAR(drawn.y(), at.y(), 1e-6);
    map->setMarkers(map->centre(), GeoPosition{35.8, 51.5});
    EXPECT_NEAR(map->toView(*map->pin()).x(), 300, 1e-6);
    EXPECT_NEAR(map->toView(*map->pin()).y(), 200, 1e-6);
}

TEST_F(TileMapViewTest, IsNeverMirrored) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TileMapView rtl(source);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(rtl.layoutDirection(), Qt::LeftToRight);
}

class TileMapOverTheNetwork : public TileMapViewTest {
protected:
    void SetUp() override {
        const TestCertificates& certs = TestCertificates::get();
        ASSERT_FALSE(certs.caFile.isEmpty());
        tiles = std::make_unique<TileServer>(certs);
        ASSERT_TRUE(tiles->start());
        settings.set("account.extraCaFile", certs.caFile.toStdString());
        TileMapViewTest::SetUp();
        if (HasFatalFailure()) return;
        settings.set("map.tileServer", tiles->baseUrl().toStdString());
    }
    void TearDown() override {
        TileMapViewTest::TearDown();
        tiles.reset();
    }
    std::set<std::string> asked() const {
        std::set<std::string> out;
        for (const auto& r : tiles->requests()) out.insert(r.path);
        return out;
    }
    static std::string pathOf(const TileId& t) {
        return "/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + ".png";
    }
    std::unique_ptr<TileServer> tiles;
};

TEST_F(TileMapOverTheNetwork, OnlyTheTilesInViewAreAskedWithTheProgramsNameAndNoToken) {
    map->moveTo({35.7, 51.4}, 12);
    const auto visible = map->visibleTiles();
    ASSERT_TRUE(waitFor([&] {
        for (const TileId& t : visible)
            if (!source.cached(t)) return false;
        return true;
    }));
    std::set<std::string> expected;
    for (const TileId& t : visible) expected.insert(pathOf(t));
    // The first view's tiles (zoom 5) may have gone out before the move.
    std::set<std::string> atTwelve;
    for (const std::string& p : asked())
        if (p.rfind("/12/", 0) == 0) atTwelve.insert(p);
    EXPECT_EQ(atTwelve, expected);
    for (const auto& r : tiles->requests()) {
        EXPECT_EQ(r.userAgent, TileSource::userAgent().toStdString());
        EXPECT_NE(r.userAgent.find("Mahal/"), std::string::npos);
        EXPECT_FALSE(r.authorization);
    }
    // Held now: drawing them again asks nothing more.
    const auto before = tiles->requests().size();
    map->update();
    QTest::qWait(0);
    map->retryFailed();
    EXPECT_EQ(tiles->requests().size(), before);
}

TEST_F(TileMapOverTheNetwork, ATileThatLeavesTheViewIsCancelledAndAFailedOneAskedAgainLater) {
    map->hide();  // the source alone: no map asks for its own view meanwhile
    const TileId a{9, 100, 200}, b{9, 101, 200};
    source.want({a, b});
    EXPECT_TRUE(source.pending(a));
    source.want({b});  // a left the view
    EXPECT_FALSE(source.pending(a));
    ASSERT_TRUE(waitFor([&] { return source.cached(b).has_value(); })) << [&] {
        std::string all;
        for (const auto& r : tiles->requests()) all += r.path + " ";
        return all + " pending " + std::to_string(source.pendingCount());
    }();
    EXPECT_FALSE(source.cached(a).has_value());

    const TileId c{9, 102, 200};
    tiles->setFailing(pathOf(c), true);
    source.want({c});
    ASSERT_TRUE(waitFor([&] { return source.failed(c); }));
    // Not asked again before its time...
    const auto count = [&] {
        int n = 0;
        for (const auto& r : tiles->requests()) n += r.path == pathOf(c);
        return n;
    };
    source.want({c});
    EXPECT_EQ(count(), 1);
    tiles->setFailing(pathOf(c), false);
    clock.advance(kMapTileRetryMs.get(settings.settings()));
    source.forgetDueFailures();
    source.want({c});
    ASSERT_TRUE(waitFor([&] { return source.cached(c).has_value(); }));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(source.cached(c)->size(), QSize(256, 256));
}

}  // namespace
}  // namespace mahal::test
