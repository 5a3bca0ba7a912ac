// Renders of the building page with the fixture building in Persian,
// English and Arabic at a desktop, a phone and a tablet window: the region
// grid or the floor plan, the recording form, the feature menu, a
// region's pop-up, and the settings, programs and scenes dialogs over the
// feature menu (nothing of the page or the menu may be read through them).
#include "../ui/building_page_support.h"

#include "core/log/logger_controller.h"
#include "services/shell_controllers.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/pages/flow_menu.h"
#include "ui/pages/region_view.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/settings/building_settings_dialog.h"
#include "ui/context/controller_registry.h"
#include "ui/dialogs/hero_dialog_route.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

// A floor plan with walls, for the pictures.
class DrawnPlan : public BuildingBackgroundIO {
public:
    // Ignores which picture is asked for and at what size, and calls done before returning, so the
    // plan is there without waiting for a load.
    void getImage(const QString&, std::int64_t, QSize, std::function<void(QImage)> done) override {
        QImage img(2000, 1000, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before anything is drawn.
        img.fill(QColor(0xEE, 0xEE, 0xE8));
        QPainter p(&img);
        p.setPen(QPen(QColor(0x44, 0x44, 0x44), 14));
        // The outer wall leaves a margin of 40 on each side of the 2000 by 1000 picture, reaching
        // x 1960 and y 960. The inner walls below start or end on it or on each other.
        p.drawRect(40, 40, 1920, 920);
        p.drawLine(1000, 40, 1000, 600);
        p.drawLine(40, 600, 1500, 600);
        p.drawLine(1500, 600, 1500, 960);
        // The painter is closed before the image is handed on, so nobody receives it while it is
        // still being painted.
        p.end();
        done(img);
    }
};

// Width by height: desktop, phone and tablet.
const QSize kSizes[] = {{1024, 700}, {480, 800}, {800, 1280}};

// Holds one fixture home for the whole test and opens a new app on it for each language and
// window. Changes a test makes to the building before forEachPage therefore show in all its
// pictures, while dialogs and page state start afresh each time.
class BuildingScreens : public ScreenRenders {
protected:
    // The background source is set on the page class itself, so it has to be in place before any
    // page is built. The selected building's id is set here as well, ahead of opening the building
    // route.
    void SetUp() override {
        useLoopbackAddresses(settings);
        StorageManager(test::engine().store()).writeString(store_keys::kForceSync, QStringLiteral("true"));
        test::engine().auth().resetForTest();
        BuildingPage::setBackgroundIO(std::make_shared<DrawnPlan>());
        user = fixtureHome();
        user->role = QStringLiteral("admin");
        test::engine().auth().setUser(user);
        test::engine().auth().selectedBuildingId = 101;
    }
    void TearDown() override {
        ScreenRenders::TearDown();
        // The source is static and would otherwise outlive this fixture and serve the drawn plan
        // to later tests.
        BuildingPage::setBackgroundIO(nullptr);
        test::engine().auth().resetForTest();
    }
    // Each language and the three windows, with the page open.
    void forEachPage(const std::function<void()>& body) {
        // With three languages and three sizes, body runs nine times.
        for (const RenderLanguage& l : kRenderLanguages)
            for (QSize s : kSizes) {
                openApp(l, s, QStringLiteral("/dashboard"));
                // A fatal assertion inside openApp returns only from that call, so the failure has
                // to be checked here to stop the loop.
                if (HasFatalFailure()) return;
                // Controllers are added only if the app has not registered them already. The
                // building page is opened afterwards, so it can find them.
                if (!app->controllers().isRegistered<BuildingController>()) {
                    app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
                    app->controllers().put(std::make_unique<LoggerController>(), "LoggerController");
                }
                // Clears the route stack, which leaves no dashboard underneath the building page.
                app->router().offAllNamed(QStringLiteral("/building"));
                settle();
                ASSERT_NE(page(), nullptr);
                body();
                // The app is closed before the failure check, so a failed body does not leave its
                // window open, and the next round starts with a new one.
                app.reset();
                if (HasFatalFailure()) return;
            }
    }
    // Null when the current page is of another type, which forEachPage asserts before body runs.
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(app->router().currentPage()); }

    SettingsGuard settings;
    std::shared_ptr<User> user;
};

TEST_F(BuildingScreens, PageMenuAndRegion) {
    forEachPage([&] {
        save("building", "page");
        QTest::mouseClick(page()->flowMenu()->button(FlowButton::Apps), Qt::LeftButton);
        ASSERT_NE(qobject_cast<FlowMenuDialog*>(app->dialogs().top()), nullptr);
        save("building", "features");
        // The menu is closed first, so that the region's pop-up opens over the page alone.
        app->dialogs().top()->dismiss();
        settle();
        // A home is drawn either as tiles or as a floor plan. With no tiles, the first point on
        // the plan is used; value(0) gives null on an empty list, which the assertion below
        // catches.
        RegionView* region =
            page()->regionTiles().isEmpty() ? page()->floorMap()->points().value(0) : page()->regionTiles().value(0);
        ASSERT_NE(region, nullptr);
        region->open();
        // Opening may start a flight from the tile to the dialog. It is landed at once so the
        // picture shows the finished pop-up, and there may be no flight at all.
        if (HeroDialogRoute* flight = HeroDialogRoute::flightIn(app.get())) flight->land();
        settle();
        ASSERT_NE(qobject_cast<RegionDialog*>(app->dialogs().top()), nullptr);
        save("building", "region");
    });
}

TEST_F(BuildingScreens, DialogsOverTheFeatureMenu) {
    // The lambdas capture by reference and read app only when called, so each one uses the context
    // of the window open at that moment, although the table is built before any window exists.
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> dialogs = {
        {"settings_over_menu",
         [&](QWidget* menu) { openDialog<BuildingSettingsDialog>(menu, app->context(), *user->buildings[0]); }},
        {"programs_over_menu",
         [&](QWidget* menu) { openDialog<SmartScenarioDialog>(menu, app->context(), *user->buildings[0]); }},
        {"scenes_over_menu",
         [&](QWidget* menu) { openDialog<ScenarioDialog>(menu, app->context(), *user->buildings[0]); }},
    };
    for (const auto& [what, open] : dialogs) {
        // Puts the dialog's name into failure messages, since all three share the same assertions.
        SCOPED_TRACE(what);
        forEachPage([&] {
            QTest::mouseClick(page()->flowMenu()->button(FlowButton::Apps), Qt::LeftButton);
            auto* menu = qobject_cast<FlowMenuDialog*>(app->dialogs().top());
            ASSERT_NE(menu, nullptr);
            settle();
            open(menu);
            settle();
            // Two dialogs deep means the menu is still underneath. Without it the picture could
            // not show whether the menu can be read through the dialog.
            ASSERT_EQ(app->dialogs().depth(), 2);
            save("building", what);
        });
    }
}

TEST_F(BuildingScreens, Recording) {
    Building& b = *user->buildings[0];
    b.scenarioMode = true;
    b.recordingScenario->name = inLanguage("شب بخیر", "Good night", "تصبح على خير");
    forEachPage([&] {
        // Set again for each page, because inLanguage follows the language being drawn and the
        // building is shared by all of them.
        b.recordingScenario->name = inLanguage("شب بخیر", "Good night", "تصبح على خير");
        // The page was built before the name changed, so it has to be rebuilt to show it.
        page()->rebuild();
        save("building", "recording");
    });
}

TEST_F(BuildingScreens, RecordingWithHeldAndPreviewedTiles) {
    Building& b = *user->buildings[0];
    // Puts all items into one region, so the recorded lights are drawn on the page itself.
    for (const auto& item : b.items) item->region_id = 11;
    b.scenarioMode = true;
    // Two lights recorded: each shows the recorded state and the mark.
    for (std::int64_t id : {201, 204}) {
        // The same packet is recorded in the scene and applied to the item, so the tile's state
        // and the recording agree.
        const Json packet = {{"id", id}, {"com", 2}, {"st", 1}, {"br", 70}};
        b.recordingScenario->packets.push_back(packet);
        b.findItem(id)->onUpdateItem(packet);
    }
    forEachPage([&] {
        b.recordingScenario->name = inLanguage("شب بخیر", "Good night", "تصبح على خير");
        page()->rebuild();
        save("building", "recording_held");
    });
}

TEST_F(BuildingScreens, LiveReadoutsOnThePlanAndTheTiles) {
    // Entries that draw numbers: lit dimmers, a thermostat with both
    // readings and a humidity control at 50 %.
    Building& b = *user->buildings[0];
    // Values are given to the items as updates, the way live readings arrive, rather than by
    // setting fields.
    for (std::int64_t id : {201, 204, 206}) b.findItem(id)->onUpdateItem({{"id", id}, {"st", 1}, {"br", 50}});
    // Both flags are on, so the thermostat has two readings to draw: 23.5 and 50.
    addItem(b, ItemTypes::Thermostat, 208, 12, QStringLiteral("دما"), {{"has_temp", 1}, {"has_humidity", 1}})
        ->onUpdateItem({{"id", 208}, {"temp", 23.5}, {"hum", 50}});
    addItem(b, ItemTypes::THControl, 209, 13, QStringLiteral("رطوبت"), {{"is_humidity", 1}})
        ->onUpdateItem({{"id", 209}, {"env", 50}});
    forEachPage([&] {
        page()->rebuild();
        save("building", "readouts");
    });
}

TEST_F(BuildingScreens, SingleRegionInline) {
    Building& b = *user->buildings[0];
    // With region 11 as the only one in use, the page shows its items inline instead of a choice
    // of regions.
    for (const auto& item : b.items) item->region_id = 11;
    forEachPage([&] { save("building", "single"); });
}

}  // namespace
