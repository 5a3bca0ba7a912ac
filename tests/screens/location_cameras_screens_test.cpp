// Renders of the Location tab (the tile peer's map with the pin and the
// house), the camera tab with a camera's links, its two dialogs, a region's
// pop-up with its camera view and the view's full screen, in Persian,
// English and Arabic at the desktop and the phone window.
#include "../ui/settings/settings_support.h"

#include "model/camera.h"
#include "peers/tile_server.h"
#include "support/screen_renders.h"
#include "support/wait.h"
#include "support/world.h"
#include "ui/pages/region_dialog.h"
#include "ui/settings/camera_dialogs.h"
#include "ui/settings/camera_tab.h"
#include "ui/settings/location_tab.h"
#include "ui/dialogs/camera_view.h"
#include "ui/widgets/tile_map_view.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

// Holds one settings world for the whole test, while the windows come and go in forEachWindow().
// What a test changes in the world before that call therefore holds for the windows that follow.
class LocationCameraScreens : public ScreenRenders {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check the
        // world again.
        ASSERT_TRUE(world.ok);
        // The path names no real file, so no position is read from the machine, and the pin
        // depends only on the reply that the location test routes.
        world.settings.set("location.nmeaFile", "/nonexistent/position.nmea");
        world.settings.set("settings.cameraTab", true);
    }
    // Opens the settings dialog and clicks the tab button whose "page" property equals the wanted
    // page. If no button matches, nothing is clicked and the dialog stays on its first tab; the
    // callers notice this when their cast of selectedTab() gives null.
    BuildingSettingsDialog* open(SettingPages page) {
        auto* d = openDialog<BuildingSettingsDialog>(app->router().currentPage(), app->context(), world.home());
        settle();
        for (QPushButton* b : d->tabButtons())
            if (b->property("page").toInt() == int(page)) QTest::mouseClick(b, Qt::LeftButton);
        settle();
        return d;
    }
    // Declared before the world, so the clock is already fixed while the world is built and is
    // released only after the world is gone.
    ClockGuard clock{QDateTime(QDate(2024, 3, 1), QTime(9, 41, 0))};
    SettingsWorld world{{1024, 700}, Language::En, false};
};

TEST_F(LocationCameraScreens, LocationTab) {
    TileServer tiles(world.server->certificates());
    ASSERT_TRUE(tiles.start());
    // The address is taken after start(), once the tile server is running.
    world.settings.set("map.tileServer", tiles.baseUrl().toStdString());
    TileSource(world.settings.settings()).clearCaches();  // the tiles kept on disk; each window's own start empty
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* d = open(SettingPages::Location);
        // The house's position travels in the reply to the time command, so routing that reply is
        // enough to place the pin.
        SettingsWorld::routeReply(
            world.mainBoard(), CommandTypes::COMM_SYS_GET_TIME,
            Json{{"location", {{"valid", 1}, {"lat", 35.6995}, {"lng", 51.3381}}}, {"r", 0}});
        auto* tab = qobject_cast<LocationTab*>(d->selectedTab());
        ASSERT_NE(tab, nullptr);
        TileMapView* map = tab->mainView()->map();
        map->panBy(QPointF(-70, 40), false);  // the pin away from the house
        // Each pass settles first, so that tile replies are handled, then looks for a visible tile
        // not yet cached. The result is not asserted: when the limit of 10000 runs out, the
        // picture is saved with the tiles that came.
        waitFor([&] {
            settle();
            for (const TileId& t : map->visibleTiles())
                if (!app->context().tiles->cached(t)) return false;
            return true;
        }, 10000);
        settle();
        save("settings", "location_map");
    });
}

TEST_F(LocationCameraScreens, CameraTabAndDialogs) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* d = open(SettingPages::Camera);
        auto* tab = qobject_cast<CameraTab*>(d->selectedTab());
        ASSERT_NE(tab, nullptr);
        tab->mainView()->toggle(1);
        settle();
        save("settings", "camera_tab");
    });
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* add =
            openDialog<AddCameraDialog>(app->router().currentPage(), app->context().account(), world.home(), nullptr);
        settle();
        // Saving the untouched form makes the picture show how the dialog answers when nothing is
        // filled in.
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        settle();
        save("settings", "camera_add");
    });
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<AddToRegionDialog>(app->router().currentPage(), app->context().account(), world.home(),
                                      world.home().cameras[0]);
        settle();
        save("settings", "camera_link");
    });
}

TEST_F(LocationCameraScreens, CameraViewInTheRegionPopUpAndFullScreen) {
    std::shared_ptr<Region> region;
    // The list may hold null regions, hence the test of r before its id is read.
    for (const auto& r : world.home().regions)
        if (r && r->id == 51) region = r;
    ASSERT_NE(region, nullptr);
    // The pointer is shared with the home, so the flag set once here holds for both passes below.
    region->allowed = true;
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<RegionDialog>(app->router().currentPage(), app->context(), region, world.home());
        settle();
        save("settings", "camera_region");
    });
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        // The links are checked before links[0] is read, since a camera without a region would
        // give an empty list.
        const auto& links = world.home().cameras[0]->getCameraRegions(world.home());
        ASSERT_FALSE(links.empty());
        openDialog<CameraFullScreenDialog>(app->router().currentPage(), links[0], true);
        settle();
        save("settings", "camera_full_screen");
    });
}

}  // namespace
