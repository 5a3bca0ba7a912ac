// Renders of the building management page's three tabs and their edit
// dialogs, in Persian, English and Arabic at the desktop and the phone
// window.
#include "../ui/building_page_support.h"

#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/pages/building_page.h"
#include "ui/pages/management/building_manager_page.h"
#include "ui/pages/management/floor_page.h"
#include "ui/pages/management/item_page.h"
#include "ui/pages/management/region_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace mahal;
using namespace mahal::test;

namespace {

namespace mgs = mahal::management;

// Keeps one signed-in admin for the whole test. SetUp prepares the user before a window opens, and
// openManager() then brings up the page on the wanted tab in each window.
class ManagementScreens : public ScreenRenders {
protected:
    void SetUp() override {
        useLoopbackAddresses(settings);
        test::engine().auth().resetForTest();
        // The plan picture comes from a fixed source of 2000 by 1000, so the page does not depend
        // on a stored image. The source is static and outlives the test unless TearDown clears it.
        BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000)));
        user = fixtureHome();
        user->role = QStringLiteral("admin");
        auto logged = std::make_shared<ItemType>();
        logged->id = 5;
        logged->log = 1;
        // This replaces the whole list of types, so the items must be moved to type 5 below; with
        // their old type ids they would point at types that are no longer listed.
        user->itemTypes = {logged};
        Building& b = *user->buildings[0];
        b.localDataPending = false;
        for (const auto& item : b.items) item->item_type_id = 5;
        // Only the first item has its own log flag set, although the one type they share has log
        // 1.
        b.items[0]->log = true;
        test::engine().auth().setUser(user);
        test::engine().auth().selectedBuildingId = 101;
    }
    // The rendering side goes first, while the plan source and the user it draws from still exist.
    // Clearing the static source and the sign-in keeps them from reaching the next test.
    void TearDown() override {
        ScreenRenders::TearDown();
        BuildingPage::setBackgroundIO(nullptr);
        test::engine().auth().resetForTest();
    }
    // Returns null when the current page is not the manager, so callers assert the result. Tab 0
    // needs no click because the page opens on it; for another tab the second settle lets the new
    // tab build before the caller asks for tabPage().
    BuildingManagerPage* openManager(int tab) {
        openBuildingManager(app->context(), *user->buildings[0]);
        settle();
        auto* page = qobject_cast<BuildingManagerPage*>(app->router().currentPage());
        if (page && tab) QTest::mouseClick(page->tabButton(tab), Qt::LeftButton);
        settle();
        return page;
    }

    SettingsGuard settings;
    std::shared_ptr<User> user;
};

TEST_F(ManagementScreens, FloorsAndTheirDialog) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        BuildingManagerPage* page = openManager(0);
        ASSERT_NE(page, nullptr);
        // Saved before the tile is clicked, as the dialog would cover the tab; one window gives
        // both pictures.
        save("manage", "floors");
        auto* floors = qobject_cast<mgs::FloorPage*>(page->tabPage());
        ASSERT_NE(floors, nullptr);
        QTest::mouseClick(floors->tiles()[0], Qt::LeftButton);
        auto* d = qobject_cast<mgs::FloorEditDialog*>(app->dialogs().top());
        ASSERT_NE(d, nullptr);
        // The name is emptied before the save, so the dialog refuses it and stays open for the
        // picture.
        d->nameEdit()->clear();
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);  // the empty name's message
        save("manage", "floor_dialog");
    });
}

TEST_F(ManagementScreens, RegionsAndTheirDialog) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        BuildingManagerPage* page = openManager(1);
        ASSERT_NE(page, nullptr);
        save("manage", "regions");
        auto* regions = qobject_cast<mgs::RegionPage*>(page->tabPage());
        ASSERT_NE(regions, nullptr);
        // The second tile is clicked here, so the fixture home needs at least two regions on this
        // tab.
        QTest::mouseClick(regions->tiles()[1], Qt::LeftButton);
        ASSERT_NE(qobject_cast<mgs::RegionDialog*>(app->dialogs().top()), nullptr);
        save("manage", "region_dialog");
    });
}

TEST_F(ManagementScreens, ItemsAndTheirDialog) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        BuildingManagerPage* page = openManager(2);
        ASSERT_NE(page, nullptr);
        save("manage", "items");
        auto* items = qobject_cast<mgs::ItemPage*>(page->tabPage());
        ASSERT_NE(items, nullptr);
        // Unlike on the other two tabs, tiles() takes an index here: the click goes to the first
        // tile of list 0, which must not be empty.
        QTest::mouseClick(items->tiles(0)[0], Qt::LeftButton);
        ASSERT_NE(qobject_cast<mgs::ItemEditDialog*>(app->dialogs().top()), nullptr);
        save("manage", "item_dialog");
    });
}

}  // namespace
