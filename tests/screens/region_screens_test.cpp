// Renders of the region pop-up with its action bar and a group, the region
// colour selector, and the item selectors, in Persian, English and Arabic at
// the desktop and the phone window.
#include "../ui/building_page_support.h"

#include "core/log/logger_controller.h"
#include "model/building_setting.h"
#include "model/item_group.h"
#include "services/shell_controllers.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/item_selector_dialog.h"
#include "ui/dialogs/region_color_selector.h"
#include "ui/pages/region_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/pages/region_view.h"
#include "ui/context/controller_registry.h"
#include "ui/dialogs/hero_dialog_route.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

// Renders the region pop-up, its colour selector, its opening flight and two item selectors over a
// prepared home. SetUp() builds the home once and all windows of a test share it, so a test that
// adds an item has to take it out again. openLivingRoom() goes to the building page, opens the
// first region and brings every animation to its end. Pictures are taken by explicit save() calls,
// so one window can give several.
class RegionScreens : public ScreenRenders {
protected:
    void SetUp() override {
        // Addresses are turned to the loopback before anything is opened, so requests stay on this
        // machine.
        useLoopbackAddresses(settings);
        test::engine().auth().resetForTest();
        // Stands in for loading a real plan picture with a fixed size of 2000 by 1000. It is set
        // on the class, not on one page, so TearDown() has to put null back.
        BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000)));
        user = fixtureHome();
        user->role = QStringLiteral("admin");
        Building& b = *user->buildings[0];
        b.localDataPending = false;
        // The dim light and the key go to region 11 like the group below, and both are of kinds
        // that the selector test filters for.
        addItem(b, ItemTypes::DIM_LIGHT, 208, 11, QStringLiteral("دیوارکوب"));
        addItem(b, ItemTypes::KEY, 209, 11, QStringLiteral("کلید ورودی"));
        // The group's id 70 has to match item_group_id in the member entries, and its master item
        // 201 is one of those members.
        auto g = std::make_shared<ItemGroup>();
        g->id = 70;
        g->buildingId = b.id;
        g->region_id = 11;
        g->master_item_id = 201;
        g->name = QStringLiteral("نور اصلی");
        b.itemGroups.push_back(g);
        for (std::int64_t m : {201, 202}) {
            auto gi = std::make_shared<ItemGroupItem>();
            gi->item_group_id = 70;
            gi->item_id = m;
            // Item 201 becomes visible and 202 hidden, so the group covers both cases.
            gi->is_visible = m == 201;
            b.itemGroupItems.push_back(gi);
        }
        // Colours are keyed by the region id as text, here "11" for region 11.
        b.setting->regionColors[QStringLiteral("11")] = 0xFF0D47A1;
        test::engine().auth().setUser(user);
        // Chosen after setUser(), so the selection refers to a building of the user just set.
        test::engine().auth().selectedBuildingId = 101;
    }
    // The screens go first, while the user and the plan source they use are still set.
    void TearDown() override {
        ScreenRenders::TearDown();
        BuildingPage::setBackgroundIO(nullptr);
        test::engine().auth().resetForTest();
    }
    // The region pop-up of the living room, landed and faded in.
    RegionDialog* openLivingRoom() {
        // One check covers both controllers: they are put in together, and only if this app has no
        // BuildingController yet.
        if (!app->controllers().isRegistered<BuildingController>()) {
            app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
            app->controllers().put(std::make_unique<LoggerController>(), "LoggerController");
        }
        app->router().offAllNamed(QStringLiteral("/building"));
        settle();
        auto* page = qobject_cast<BuildingPage*>(app->router().currentPage());
        if (!page) return nullptr;
        // A page may show its regions as tiles or as points on the floor map. value(0) gives null
        // for an empty list instead of failing, and the next line checks for it.
        RegionView* region =
            page->regionTiles().isEmpty() ? page->floorMap()->points().value(0) : page->regionTiles().value(0);
        if (!region) return nullptr;
        region->open();
        // Ends the opening flight at once, so the pop-up is in its final place when the picture is
        // taken.
        if (HeroDialogRoute* flight = HeroDialogRoute::flightIn(app.get())) flight->land();
        settle();
        auto* popUp = qobject_cast<RegionDialog*>(app->dialogs().top());
        if (!popUp) return nullptr;
        popUp->frame()->revealBar();
        for (ItemView* v : popUp->frame()->content()->itemViews()) v->revealName();
        // Puts each animation under the pop-up at its last moment, so no picture catches a half
        // faded widget.
        for (QAbstractAnimation* a : popUp->findChildren<QAbstractAnimation*>()) a->setCurrentTime(a->duration());
        return popUp;
    }

    SettingsGuard settings;
    std::shared_ptr<User> user;
};

TEST_F(RegionScreens, PopUpAndColourSelector) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        RegionDialog* popUp = openLivingRoom();
        ASSERT_NE(popUp, nullptr);
        save("region", "popup");
        // The selector opens over the pop-up, and the check makes sure it is on top before the
        // second picture is saved.
        QTest::mouseClick(popUp->paletteButton(), Qt::LeftButton);
        ASSERT_NE(qobject_cast<RegionColorSelector*>(app->dialogs().top()), nullptr);
        save("region", "colors");
    });
}

TEST_F(RegionScreens, HeroFlightHalfway) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        // The page is opened here step by step, because openLivingRoom() would land the flight
        // this test wants to catch.
        if (!app->controllers().isRegistered<BuildingController>())
            app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
        app->router().offAllNamed(QStringLiteral("/building"));
        settle();
        auto* page = qobject_cast<BuildingPage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        RegionView* region =
            page->regionTiles().isEmpty() ? page->floorMap()->points().value(0) : page->regionTiles().value(0);
        ASSERT_NE(region, nullptr);
        region->open();
        HeroDialogRoute* flight = HeroDialogRoute::flightIn(app.get());
        ASSERT_NE(flight, nullptr);
        // animation() returns a const reference, so the cast is needed to control it. Pausing
        // before setting the time keeps the clock from moving the flight on while it is drawn; the
        // picture shows it at a third of its duration.
        const_cast<QVariantAnimation&>(flight->animation()).pause();
        const_cast<QVariantAnimation&>(flight->animation()).setCurrentTime(HeroDialogRoute::kFlightMs / 3);
        save("region", "flight");
        // Completes the paused flight before the next window is set up.
        flight->land();
    });
}

TEST_F(RegionScreens, ItemSelectors) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        Building& b = *user->buildings[0];
        std::vector<std::shared_ptr<Item>> candidates;
        // Only motion sensors, keys and dim lights are offered; items of other kinds are left out.
        for (const auto& i : b.items)
            if (i->kind() == ItemTypes::PIR_SENSOR || i->kind() == ItemTypes::KEY || i->kind() == ItemTypes::DIM_LIGHT)
                candidates.push_back(i);
        openDialog<ItemSelectorDialog>(app.get(), b, inLanguage("انتخاب کلید", "Select Key", "Select Key"),
                                       [](Item&) {}, candidates);
        save("region", "itemselector");
        // The first selector is closed so that the second is drawn without it underneath.
        app->dialogs().closeAll();
        settle();
        auto outlet = addItem(b, ItemTypes::OUTLET, 57, 11, QStringLiteral("پریز"));
        openDialog<ItemViewSelectorDialog>(app.get(), *app->context().engine.session, outlet, [] {});
        save("region", "itempictures");
        // Takes the outlet, the last item added, out of the shared home. Otherwise each further
        // window would add one more item with id 57.
        b.items.pop_back();
    });
}

}  // namespace
