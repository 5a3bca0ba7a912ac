// The flow menu and the feature menu: which buttons and entries show for
// which strip lengths, rights, roles and item kinds, the menu's sizes and
// columns, and the apps button opening the menu over the building page.
#include "building_page_support.h"
#include "support/world.h"

#include "core/l10n/texts_building.h"
#include "model/session.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/settings/devices_dialog.h"
#include "ui/dialogs/logger_dialog.h"
#include "core/log/logger_controller.h"
#include "ui/pages/building_page.h"
#include "ui/pages/flow_menu.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/context/controller_registry.h"
#include "services/shell_controllers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace mahal;
using namespace mahal::test;

namespace {

using F = BuildingFeature;
using B = FlowButton;

// A building of the user 7 with the given rights and item kinds.
struct Rights {
    bool scenes = false;    // a main board and the admin flag
    bool security = false;  // an alarm panel that lists the user
    // One item is added per entry, in this order, after the alarm panel if there is one.
    std::vector<ItemTypes> kinds;
};

// Builds a user with one building whose items get their ids from a counter that starts at 600 and
// is raised before use. With security and two kinds the ids are 601 for the panel, then 602 and
// 603; without security the first kind gets 601. The role goes straight to userWith and does not
// touch the building.
std::shared_ptr<User> userWithRights(const Rights& r, const QString& role = QStringLiteral("user")) {
    // The board string in the building's row is a null QString without the scenes right, which is
    // how a building without a main board is made.
    auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                        r.scenes ? QStringLiteral("de3001a2b3c4d5e6f7a8b9c0") : QString()}},
                      role);
    Building& b = *u->buildings[0];
    b.isAdmin = r.scenes;
    std::int64_t id = 600;
    // The panel has to list the id of the very user built above. A panel that names somebody else
    // would not stand for the security right.
    if (r.security)
        addItem(b, ItemTypes::Security, ++id, 0, QStringLiteral("دزدگیر"),
                Json{{"users", Json::array({Json{{"user_id", 7}, {"password", ""}}})}});
    for (ItemTypes k : r.kinds) addItem(b, k, ++id, 0, QStringLiteral("x"));
    return u;
}

// Checks the two functions that decide what is on offer, without a window. They read the engine's
// shared session and account as well as their arguments, so each row sets the touch panel flag,
// puts its user in place through use(), and only then asks.
class MenuTables : public ::testing::Test {
protected:
    // The engine outlives the test, so a panel flag or user left behind would change the outcome
    // of later tests.
    void TearDown() override {
        test::engine().session().setTouchPanel(false);
        test::engine().auth().setUser(nullptr);
    }
    // Makes u the signed-in user and returns its first building. The fixture keeps the user alive,
    // so use the reference only until the next call replaces it. After the move u is empty, which
    // is why setUser gets the member.
    Building& use(std::shared_ptr<User> u) {
        user = std::move(u);
        test::engine().auth().setUser(user);
        return *user->buildings[0];
    }
    SettingsGuard settings;
    std::shared_ptr<User> user;
};

TEST_F(MenuTables, TheStripsButtonsFollowItsLengthAndTheRights) {
    struct Case {
        const char* what;
        Rights rights;
        bool touchPanel;
        // The room along the strip: the width in portrait, the height less 70 in landscape, so a
        // window 400 high gives 330.
        int length;
        // Compared as a vector, so the order of the buttons counts as well as which ones are
        // there.
        std::vector<B> buttons;
    };
    const Rights all{true, true, {ItemTypes::MUSIC_PLAYER}};
    // The rows with all rights differ only in length and so bracket the limits: programs are
    // missing at 260 and present at 320, scenarios join by 340, music by 401. The long rows of
    // 1000 rule out length as a cause, so whatever is missing there is missing for want of a right
    // or an item.
    const std::vector<Case> cases = {
        {"portrait 320", all, false, 320, {B::Apps, B::Programs, B::Security, B::Settings}},
        {"portrait 340 adds scenarios",
         all,
         false,
         340,
         {B::Apps, B::Scenarios, B::Programs, B::Security, B::Settings}},
        {"portrait 401 adds music",
         all,
         false,
         401,
         {B::Apps, B::Scenarios, B::Programs, B::Security, B::Music, B::Settings}},
        {"landscape 400 high: L = 330, no scenarios",
         all,
         false,
         400 - 70,
         {B::Apps, B::Programs, B::Security, B::Settings}},
        {"programs need more than 260", all, false, 260, {B::Apps, B::Security, B::Settings}},
        {"no player: no music",
         {true, true, {}},
         false,
         1000,
         {B::Apps, B::Scenarios, B::Programs, B::Security, B::Settings}},
        {"no rights on a panel: apps alone", {}, true, 1000, {B::Apps}},
        {"no main board: no scenes",
         {false, false, {ItemTypes::MUSIC_PLAYER}},
         false,
         1000,
         {B::Apps, B::Music, B::Settings}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // flowMenuButtons gets just the building and a length, so the panel flag must be in the
        // session before the call.
        test::engine().session().setTouchPanel(c.touchPanel);
        Building& b = use(userWithRights(c.rights));
        EXPECT_EQ(flowMenuButtons(b, c.length), c.buttons);
        // Scenario mode leaves the strip empty whatever the length and rights. It is set last, and
        // the next row builds a new building, so it does not carry over.
        b.scenarioMode = true;
        EXPECT_TRUE(flowMenuButtons(b, c.length).empty());
    }
}

TEST_F(MenuTables, TheFeatureMenusEntriesFollowRightsRolesAndItemKinds) {
    struct Case {
        const char* what;
        Rights rights;
        // The role is part of the row because some entries depend on it: with no rights and no
        // items, an employee still gets the logs and an agent does not.
        QString role;
        bool touchPanel;
        std::vector<F> entries;
    };
    // One item for each entry that depends on an item kind, apart from the alarm panel, which
    // comes from Rights. Remotes is reached here through the infrared kind; the radio kind has a
    // row of its own below.
    const std::vector<ItemTypes> every = {ItemTypes::MUSIC_PLAYER, ItemTypes::POWER, ItemTypes::Thermostat,
                                          ItemTypes::UniversalIRRemote};
    // Entries are compared in menu order. The scenes right sets both the main board and the admin
    // flag, so in these rows Programs, Scenarios and Guest come and go together. Settings is
    // missing only in the row on a touch panel.
    const std::vector<Case> cases = {
        {"a guest on a panel, nothing in the building", {}, QStringLiteral("guest"), true, {F::Devices}},
        {"an admin of a building with every kind",
         {true, true, every},
         QStringLiteral("admin"),
         false,
         {F::Devices, F::Programs, F::Scenarios, F::Security, F::Music, F::Microphone, F::Power, F::TempHum,
          F::Settings, F::Guest, F::Logs, F::Remotes, F::SharedItems}},
        {"an agent: no logs, no shared items", {}, QStringLiteral("agent"), false, {F::Devices, F::Settings}},
        {"employee_devices: no logs", {}, QStringLiteral("employee_devices"), false, {F::Devices, F::Settings}},
        {"an employee: logs", {}, QStringLiteral("employee"), false, {F::Devices, F::Settings, F::Logs}},
        {"programs and scenarios together",
         {true, false, {}},
         QStringLiteral("user"),
         false,
         {F::Devices, F::Programs, F::Scenarios, F::Settings, F::Guest}},
        {"an RF remote counts as a remote",
         {false, false, {ItemTypes::UniversalRFRemote}},
         QStringLiteral("user"),
         false,
         {F::Devices, F::Settings, F::Remotes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::engine().session().setTouchPanel(c.touchPanel);
        Building& b = use(userWithRights(c.rights, c.role));
        // The user is passed separately because the role belongs to the user, not to the building.
        // It must be the one use() has just stored.
        EXPECT_EQ(featureMenuEntries(b, user.get()), c.entries);
    }
}

TEST(FeatureMenuSizes, SmallerOfAFractionOfTheWindowAndACap) {
    // 400 wide gives 360, nine tenths, and 900 high gives 720, four fifths; both are under the
    // caps.
    EXPECT_EQ(FlowMenuDialog::portraitSize({400, 900}), QSize(360, 720));
    EXPECT_EQ(FlowMenuDialog::landscapeSize({1600, 900}), QSize(450, 600));
    // The same fractions would give 900 by 1600 here, so the caps of 450 and 800 decide.
    EXPECT_EQ(FlowMenuDialog::portraitSize({1000, 2000}), QSize(450, 800));
}

TEST(FeatureMenuTexts, SharedItemsHasNoArabicText) {
    // Asking for Arabic yields the English words for this label. The Power label below does come
    // back in Arabic, which shows that pick honours the language where a text exists.
    EXPECT_EQ(pick(featureLabel(F::SharedItems), Language::Ar), QStringLiteral("Shared Items"));
    EXPECT_EQ(pick(featureLabel(F::Microphone), Language::Fa), QStringLiteral("Liriva"));
    EXPECT_EQ(pick(featureLabel(F::Power), Language::Ar), QStringLiteral("إدارة الجهد الكهربائي"));
}

class FlowMenuOnThePage : public ::testing::Test {
protected:
    // The background source is static to BuildingPage, so it has to be set before a page is built.
    // FixedPlan stands in for it with a plan of one known size.
    void SetUp() override { BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000))); }
    void TearDown() override {
        // The window goes first, so that no page is alive when its background source is taken
        // away.
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
    }
    // standIns (when given) changes the window's openers before the page is built.
    void open(QSize size, const std::function<void(Openers&)>& standIns = {}) {
        // The order matters: the user and the selected building are in the engine before the
        // window opens, and the window starts on the dashboard so that openers and controllers can
        // be put in place before the route to the building page builds it.
        auto u = fixtureHome();
        // The admin role is what brings the logs and the shared items into the menu.
        u->role = QStringLiteral("admin");
        test::engine().auth().setUser(u);
        test::engine().auth().selectedBuildingId = 101;
        w.open(size, Language::Fa, QStringLiteral("/dashboard"));
        if (standIns) standIns(w.app->context().openers);
        // The controllers the started program has.
        w.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
        w.app->controllers().put(std::make_unique<LoggerController>(), "LoggerController");
        w.app->router().offAllNamed(QStringLiteral("/building"));
        DashboardWindow::settle();
        page = qobject_cast<BuildingPage*>(w.app->router().currentPage());
        // ASSERT macros need a void function, so open() hands the page back through the member
        // instead of returning it.
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->flowMenu(), nullptr);
    }
    DashboardWindow w;
    // Set by open() and good only while that window lives; resetting w.app leaves it dangling.
    BuildingPage* page = nullptr;
};

TEST_F(FlowMenuOnThePage, TheAppsButtonOpensTheMenuForTheOpenBuildingAndATapOutsideKeepsIt) {
    // A window higher than wide gets a horizontal strip and three menu columns; a wider one gets a
    // vertical strip and four columns.
    for (auto [size, columns] : {std::pair{QSize(480, 800), 3}, std::pair{QSize(1024, 700), 4}}) {
        SCOPED_TRACE(size.width());
        open(size);
        EXPECT_EQ(page->flowMenu()->orientation(), size.width() > size.height() ? Qt::Vertical : Qt::Horizontal);
        QPushButton* apps = page->flowMenu()->button(B::Apps);
        ASSERT_NE(apps, nullptr);
        EXPECT_EQ(page->flowMenu()->buttons().first(), apps);
        QTest::mouseClick(apps, Qt::LeftButton);
        auto* menu = qobject_cast<FlowMenuDialog*>(w.app->dialogs().top());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->buildingId(), 101);
        EXPECT_EQ(menu->columns(), columns);
        EXPECT_FALSE(menu->isDismissible());
        // Devices, programs, scenarios, settings, guest, logs, shared items.
        ASSERT_EQ(menu->sections().size(), 7);
        // The sections stand in the order listed above, so index 0 is the devices and index 5 the
        // logs.
        EXPECT_EQ(menu->sections()[0]->findChild<QLabel*>(QStringLiteral("featureLabel"))->text(),
                  QStringLiteral("دستگاه ها"));
        // The logs open over the menu, which stays open beneath.
        QTest::mouseClick(menu->sections()[5], Qt::LeftButton);
        DashboardWindow::settle();
        EXPECT_NE(qobject_cast<LoggerDialog*>(w.app->dialogs().top()), nullptr);
        w.app->dialogs().top()->dismiss();
        DashboardWindow::settle();
        // The same pointer as before: the menu was covered, not closed and opened again.
        EXPECT_EQ(w.app->dialogs().top(), menu);
        // So do the building's devices.
        QTest::mouseClick(menu->sections()[0], Qt::LeftButton);
        DashboardWindow::settle();
        EXPECT_NE(qobject_cast<DevicesDialog*>(w.app->dialogs().top()), nullptr);
        w.app->dialogs().top()->dismiss();
        DashboardWindow::settle();
        EXPECT_EQ(w.app->dialogs().top(), menu);
        // Ends this window so that the next size starts with a new application; open() then fills
        // page again.
        w.app.reset();
    }
}

TEST_F(FlowMenuOnThePage, AnAreaTheShellHasNoScreenForIsOfferedNeitherOnTheStripNorInTheMenu) {
    open(QSize(480, 800), [](Openers& openers) {
        // Two ways for an area to have no screen: no entry in the map at all, and an entry holding
        // an empty function. Both must hide it.
        openers.features.erase(BuildingFeature::Programs);
        openers.features[BuildingFeature::Scenarios] = nullptr;
    });
    // button() gives null for a button the strip does not have. Settings below is still found, so
    // the strip itself was built.
    EXPECT_EQ(page->flowMenu()->button(B::Programs), nullptr);
    EXPECT_EQ(page->flowMenu()->button(B::Scenarios), nullptr);
    EXPECT_NE(page->flowMenu()->button(B::Settings), nullptr);
    QTest::mouseClick(page->flowMenu()->button(B::Apps), Qt::LeftButton);
    auto* menu = qobject_cast<FlowMenuDialog*>(w.app->dialogs().top());
    ASSERT_NE(menu, nullptr);
    using F = BuildingFeature;
    // The seven entries of the test above without Programs and Scenarios.
    EXPECT_EQ(menu->entries(), (std::vector<F>{F::Devices, F::Settings, F::Guest, F::Logs, F::SharedItems}));
    EXPECT_EQ(menu->sections().size(), 5);
    w.app.reset();
}

TEST_F(FlowMenuOnThePage, WhatTheStripOpensStaysOpenWhileReportsBuildThePageAgain) {
    // The strip is built again with the page whenever the building changes
    // (a board's answer, the shared stores): a dialog it opened belongs to
    // the page and outlives it; the page leaving closes it.
    struct Case {
        const char* what;
        B button;
        // The class name with its namespace, as Qt's meta object reports it, so one string
        // comparison serves all four dialogs.
        const char* dialog;
    };
    const Case cases[] = {
        {"the feature menu", B::Apps, "mahal::FlowMenuDialog"},
        {"the scenes", B::Scenarios, "mahal::ScenarioDialog"},
        {"the programs", B::Programs, "mahal::SmartScenarioDialog"},
        {"the settings", B::Settings, "mahal::BuildingSettingsDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(QSize(480, 800));
        // The openers the started program installs, with its window's context.
        installScenariosOpener(w.app->context());
        installProgramsOpener(w.app->context());
        QPushButton* button = page->flowMenu()->button(c.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        DashboardWindow::settle();
        // A QPointer turns null when its object is destroyed, so the checks after the rebuilds can
        // tell a deleted dialog from a living one without touching freed memory.
        QPointer<DialogOverlay> d = w.app->dialogs().top();
        ASSERT_FALSE(d.isNull());
        EXPECT_STREQ(d->metaObject()->className(), c.dialog);
        const QPointer<FlowMenu> strip = page->flowMenu();
        const int builds = page->builds();
        // Twice, so that the dialog also has to outlive a page build that was itself a rebuild.
        for (int report = 0; report < 2; ++report) {
            w.app->controllers().find<BuildingController>()->notify();
            DashboardWindow::settle();
            // Objects given up with deleteLater are destroyed only when this event is delivered.
            // Forcing it here makes sure the old strip is really gone, and would expose a dialog
            // that was scheduled to go with it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // One build for each report, neither merged nor doubled.
        EXPECT_EQ(page->builds(), builds + 2);
        EXPECT_TRUE(strip.isNull()) << "the strip was built again";
        ASSERT_FALSE(d.isNull());
        EXPECT_TRUE(d->isOpen());
        EXPECT_EQ(w.app->dialogs().top(), d.data());
        w.app->router().offAllNamed(QStringLiteral("/dashboard"));
        DashboardWindow::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog may be deleted already or merely closed; either will do, and the null test
        // must come first.
        EXPECT_TRUE(d.isNull() || !d->isOpen()) << "the page has gone";
        w.app.reset();
    }
}

}  // namespace
