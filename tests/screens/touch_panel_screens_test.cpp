// Renders the touch-panel pages in Persian, English and Arabic at the
// desktop and the phone window: the registration page with an identity and
// while it waits for one, and a panel's configuration page on each tab for
// an Android and a combined panel; and a panel's own building page, as the
// panel shows it filling its screen.
#include "../ui/touch_panel_support.h"
#include "support/screen_renders.h"

#include "core/log/logger_controller.h"
#include "core/storage_manager.h"
#include "model/session.h"
#include "services/auth.h"
#include "services/shell_controllers.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/pages/building_page.h"
#include "ui/context/controller_registry.h"
#include "ui/items/touch_panel/touch_panel_page.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class TouchPanelScreens : public test::ScreenRenders {
protected:
    void SetUp() override { test::engine().auth().resetForTest(); }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        test::engine().auth().resetForTest();
    }

    // The configuration page of a panel, at a tab, in every window.
    void renderPanel(const char* what, std::int64_t id, int tab, const std::function<void(TouchPanel&)>& state = {}) {
        forEachWindow(QStringLiteral("/guestWaiting"), [&] {
            test::engine().auth().setUser(test::touchPanelUser());
            auto item = test::panelItem(*test::engine().auth().user(), id);
            ASSERT_TRUE(item);
            item->initItem();
            if (state) state(*item);
            auto* page = new TouchPanelPage(app->context(), item);
            app->router().push(TouchPanelPage::kName, page);
            page->tabs()->setCurrentIndex(tab);
            page->rebuild();
            save("touchpanel", what);
            test::engine().auth().setUser(nullptr);
        });
    }
};

TEST_F(TouchPanelScreens, Registration) {
    TouchPanelRegistration& id = test::engine().auth().tpRegistration();
    id.uid = QStringLiteral("QZ-TPA010123456789abcdef0123456789abcdef");
    id.qrCode = QStringLiteral("0123456789abcdef0123456789abcdef");
    renderAll("touchpanel", "registration", QStringLiteral("/tpRegistration"), [](MyApp&) {});
}

TEST_F(TouchPanelScreens, RegistrationWaiting) {
    renderAll("touchpanel", "registration_waiting", QStringLiteral("/tpRegistration"), [](MyApp&) {});
}

TEST_F(TouchPanelScreens, AndroidAccess) {
    renderPanel("android_access", 42, 0, [](TouchPanel& p) {
        p.online = true;
        p.config.security = true;
    });
}

TEST_F(TouchPanelScreens, AndroidRegions) { renderPanel("android_regions", 42, 1); }

TEST_F(TouchPanelScreens, ComboFavorites) {
    renderPanel("combo_favorites", 43, 1, [](TouchPanel& p) {
        p.reported = true;
        p.favorites = {60};
    });
}

TEST_F(TouchPanelScreens, ComboScenarios) {
    renderPanel("combo_scenarios", 43, 2, [](TouchPanel& p) { p.scenes = {{"12", "شب"}}; });
}

// The panel's building: the user narrowed to the panel's building with its
// item's access, as the synchronisation of a panel leaves it, in
// touch-panel mode; while the master's login holds (the bar of a synced
// panel) and after a logout on the panel, until the next one comes.
class PanelBuildingScreens : public test::ScreenRenders {
protected:
    void SetUp() override {
        useLoopbackAddresses(settings);
        StorageManager(test::engine().store()).writeString(store_keys::kForceSync, QStringLiteral("true"));
        test::engine().auth().resetForTest();
        test::engine().auth().tpRegistration().uid = QStringLiteral("QZ-TPA01aaaa");
    }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        test::engine().auth().resetForTest();
    }

    void renderBuilding(const char* what, bool synced) {
        forEachWindow(QStringLiteral("/guestWaiting"), [&] {
            test::engine().session().setTouchPanel(true);
            const std::shared_ptr<User> full = test::touchPanelUser();
            auto item = test::panelItem(*full, 42);
            ASSERT_TRUE(item);
            const TouchPanelConfig access = TouchPanelConfig::fromServer(item->options.get());
            Json narrowed = full->toJson(full->buildings.at(0).get(), &access);
            // The floor its regions stand on.
            narrowed["buildings"][0]["floors"] =
                Json::parse(R"([{"id": 1, "building_id": 5, "name": "همکف", "image": ""}])");
            std::shared_ptr<User> panel(User::fromJson(narrowed, mahal::test::engine().families()).release());
            ASSERT_EQ(panel->buildings.size(), 1u);
            test::engine().auth().setUser(panel);
            test::engine().auth().selectedBuildingId = panel->buildings.front()->id;
            test::engine().auth().setAdminSynced(synced);
            if (!app->controllers().isRegistered<BuildingController>()) {
                app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
                app->controllers().put(std::make_unique<LoggerController>(), "LoggerController");
            }
            app->router().offAllNamed(QStringLiteral("/building"));
            test::settle();
            ASSERT_NE(qobject_cast<BuildingPage*>(app->router().currentPage()), nullptr);
            save("touchpanel", what);
            test::engine().auth().setUser(nullptr);
            test::engine().session().setTouchPanel(false);
        });
    }

    SettingsGuard settings;
};

TEST_F(PanelBuildingScreens, ThePanelsBuilding) { renderBuilding("panel_building", true); }

TEST_F(PanelBuildingScreens, ThePanelsBuildingAfterALogoutOnIt) {
    renderBuilding("panel_building_logged_out", false);
}

}  // namespace
