// The Location tab with real events: its button for admins, the main board's
// time asked on opening (its valid location block moves the map and the
// house, an invalid one nothing, another board's nothing), the pin following
// the map's centre as it is dragged, the confirm button sending the chosen
// position, and the board's acceptance storing and sending on the position
// it accepted (not the one chosen since), the server's refusal said; the
// computer's own position read from an NMEA log.
#include "ui/settings/settings_support.h"

#include "core/clock.h"
#include "ui/settings/location_tab.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/tile_map_view.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace mahal::test {
namespace {

Json boardLocation(int valid, double lat, double lng) {
    return Json{{"time", {{"year", 24}, {"month", 3}, {"date", 1}, {"hour", 10}, {"minutes", 0}, {"seconds", 0}}},
                {"location", {{"valid", valid}, {"lat", lat}, {"lng", lng}}},
                {"r", 0}};
}

class LocationTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        w.settings.set("map.tileServer", "https://127.0.0.1:1");  // no tiles: the grid
        w.settings.set("location.nmeaFile", "/nonexistent/position.nmea");
        test::shell().tiles->clearCaches();
    }
    LocationTab* openLocation() {
        d = w.open(w.home());
        w.sender.sent.clear();
        SettingsWorld::pressTab(d, SettingPages::Location);
        auto* tab = qobject_cast<LocationTab*>(d->selectedTab());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    TileMapView* map() const {
        auto* page = qobject_cast<LocationTabMain*>(d->currentPage());
        return page ? page->map() : nullptr;
    }
    void drag(QPoint by) {
        const QPoint from = map()->rect().center();
        QTest::mousePress(map(), Qt::LeftButton, {}, from);
        QTest::mouseMove(map(), from + by / 2);
        QTest::mouseRelease(map(), Qt::LeftButton, {}, from + by);
        DialogHost::settle();
    }
    QString snackbarText() const {
        auto* s = w.host->app->snackbars().current();
        return s ? s->title() + QStringLiteral(" | ") + s->message() : QString();
    }

    ClockGuard clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0, 0))};
    SettingsWorld w;
    BuildingSettingsDialog* d = nullptr;
};

TEST_F(LocationTabTest, OpeningAsksTheMainBoardsTimeWhoseValidLocationMovesTheMap) {
    LocationTab* tab = openLocation();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Location"));
    const auto asked = w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].board, &w.mainBoard());
    // The first view, no house yet.
    EXPECT_EQ(map()->centre(), TileMapView::kFirstCentre);
    EXPECT_EQ(map()->zoom(), TileMapView::kFirstZoom);
    EXPECT_FALSE(map()->house().has_value());
    EXPECT_EQ(map()->layoutDirection(), Qt::LeftToRight);

    // Not valid, or from another board: nothing moves.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardLocation(0, 35.7, 51.4));
    KnxDevice* other = nullptr;
    for (const auto& b : w.home().devices)
        if (b.get() != &w.mainBoard()) other = b.get();
    if (other) SettingsWorld::routeReply(*other, CommandTypes::COMM_SYS_GET_TIME, boardLocation(1, 10.0, 10.0));
    EXPECT_EQ(map()->centre(), TileMapView::kFirstCentre);
    EXPECT_FALSE(tab->boardPosition().has_value());

    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardLocation(1, 35.7, 51.4));
    EXPECT_NEAR(map()->centre().latitude, 35.7, 1e-9);
    EXPECT_NEAR(map()->centre().longitude, 51.4, 1e-9);
    EXPECT_EQ(map()->zoom(), LocationTab::kCloseZoom);
    ASSERT_TRUE(map()->house().has_value());
    // The pin stands on the board's position too: the centre.
    ASSERT_TRUE(tab->selectedPosition().has_value());
    EXPECT_NEAR(tab->selectedPosition()->latitude, 35.7, 1e-9);
}

TEST_F(LocationTabTest, TheAcceptedPositionIsTheOneSentAndTheServerGetsIt) {
    LocationTab* tab = openLocation();
    ASSERT_NE(tab, nullptr);
    QWidget* confirm = d->surface()->findChild<QWidget*>(QStringLiteral("locationConfirm"));
    ASSERT_NE(confirm, nullptr);
    map()->moveTo({35.0, 51.0}, 13);
    // The pin follows a drag: 100 pixels left moves the centre east.
    const double before = tab->selectedPosition()->longitude;
    drag(QPoint(-100, 0));
    EXPECT_GT(tab->selectedPosition()->longitude, before);
    EXPECT_EQ(map()->pin()->longitude, tab->selectedPosition()->longitude);

    map()->moveTo({35.0, 51.0}, 13);
    SettingsWorld::press(confirm);
    auto sent = w.sender.ofType(CommandTypes::COMM_SYS_SET_LOCATION);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].board, &w.mainBoard());
    EXPECT_EQ(sent[0].json["latitude"], 35.0);
    EXPECT_EQ(sent[0].json["longitude"], 51.0);
    // A second position is chosen and sent before the board answers.
    drag(QPoint(0, 80));
    SettingsWorld::press(confirm);
    ASSERT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_SET_LOCATION).size(), 2u);
    // Then the map moves on again.
    drag(QPoint(60, 60));

    // The board takes the first: the building, the house and the server get
    // 35.0, 51.0, not what is chosen now.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_SET_LOCATION, Json{{"r", 0}});
    EXPECT_EQ(snackbarText(), QStringLiteral("موقعیت مکانی | با موفقیت ثبت شد"));
    ASSERT_TRUE(w.home().location.has_value());
    EXPECT_EQ(w.home().location->latitude, 35.0);
    EXPECT_TRUE(w.home().locationValid);
    EXPECT_EQ(map()->house()->latitude, 35.0);
    ASSERT_TRUE(w.served("/api/building/editBuilding"));
    const auto edit = w.server->requestsTo("/api/building/editBuilding")[0];
    EXPECT_EQ(edit.queryValue("lat"), "35.0");
    EXPECT_EQ(edit.queryValue("lng"), "51.0");
    EXPECT_EQ(edit.queryValue("building_id"), std::to_string(w.home().id));
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return snackbarText() == QStringLiteral("Location | done successfully");
    }));

    // The second is refused by the board: nothing changes; the building keeps the first.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_SET_LOCATION, Json{{"r", 1}});
    EXPECT_EQ(w.home().location->latitude, 35.0);
    // An answer nobody asked for changes nothing either.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_SET_LOCATION, Json{{"r", 0}});
    EXPECT_EQ(w.server->requestsTo("/api/building/editBuilding").size(), 1u);
}

TEST_F(LocationTabTest, AServerRefusalAfterTheBoardTookThePositionIsSaid) {
    w.server->refuseLocation = true;
    LocationTab* tab = openLocation();
    ASSERT_NE(tab, nullptr);
    map()->moveTo({36.25, 59.5}, 13);
    SettingsWorld::press(d->surface()->findChild<QWidget*>(QStringLiteral("locationConfirm")));
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_SET_LOCATION, Json{{"r", 0}});
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return snackbarText() == QStringLiteral("Location | The server did not take the new location");
    }));
    // The board and the building hold it all the same.
    EXPECT_EQ(w.home().location->latitude, 36.25);
}

TEST_F(LocationTabTest, TheComputersPositionFromAnNmeaLogMovesTheMapThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("here.nmea"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArrayLiteral(
        "$GPRMC,092750.000,A,3541.9080,N,05123.3700,E,0.02,31.66,170326,,,A*55\r\n"
        "$GPRMC,092751.000,A,3541.9080,N,05123.3700,E,0.02,31.66,170326,,,A*54\r\n"));
    f.close();
    w.settings.set("location.nmeaFile", path.toStdString());
    LocationTab* tab = openLocation();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return map()->zoom() == LocationTab::kCloseZoom;
    }));
    EXPECT_NEAR(map()->centre().latitude, 35.698467, 1e-5);
    EXPECT_NEAR(map()->centre().longitude, 51.389500, 1e-5);
    EXPECT_NEAR(tab->selectedPosition()->latitude, 35.698467, 1e-5);
}

TEST(LocationTabText, CoordinatesAreTheirShortestTextWithAWholeNumbersPoint) {
    for (const auto& [value, text] : std::vector<std::pair<double, const char*>>{
             {35, "35.0"}, {35.5, "35.5"}, {-0.25, "-0.25"}, {51.38950000000001, "51.38950000000001"},
             {0.1 + 0.2, "0.30000000000000004"}, {0.00001, "0.00001"}})
        EXPECT_EQ(LocationTab::coordinateText(value), QString::fromLatin1(text)) << text;
}

}  // namespace
}  // namespace mahal::test
