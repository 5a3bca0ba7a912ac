// The building settings dialog driven with real presses and keys: the tab
// buttons by role and panel mode, the frame's size and bar in both
// orientations, a new tab per press and each tab's help tag; the General
// tab's facts, support card, activation in two steps, rename, debug switch,
// restart and the management page behind its edit button, against the
// account-server peer.
#include "ui/settings/settings_support.h"

#include "core/l10n/texts_settings.h"
#include "protocol/command_types.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/pages/management/building_manager_page.h"
#include "ui/settings/clock_tab.h"
#include "ui/settings/general_tab.h"
#include "ui/settings/users_tab.h"
#include "ui/context/router.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/number_wheel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QVariantAnimation>

namespace mahal::test {
namespace {

using Pages = std::vector<SettingPages>;

QString factValue(QWidget* page, const char* tile) {
    auto* t = page->findChild<QPushButton*>(QString::fromLatin1(tile));
    if (!t) return QStringLiteral("<none>");
    return t->findChild<QLabel*>(QStringLiteral("factValue"))->text();
}

// Searches the whole surface, not just the current page, so it also finds the buttons of the bar.
// It gives null for a control that was not built, and the tests use that to show a button is
// absent.
QWidget* settingsBarControl(BuildingSettingsDialog* d, const char* name) {
    return d->surface()->findChild<QWidget*>(QString::fromLatin1(name));
}

TEST(BuildingSettingsFrame, TabButtonsFollowTheRoleAndThePanelMode) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // One row per combination of role and panel mode; pages lists the expected tabs in the order
    // of their buttons.
    struct Case {
        bool admin, panel;
        Pages pages;
    };
    using P = SettingPages;
    // Administering the building adds Wifi, Clock and Location, and panel mode takes Users away.
    // An administrator on a panel therefore keeps General, Wifi, Clock and Location, and a plain
    // user on a panel keeps General alone.
    const Case cases[] = {
        {true, false, {P::General, P::Users, P::Wifi, P::Clock, P::Location}},
        {true, true, {P::General, P::Wifi, P::Clock, P::Location}},
        {false, false, {P::General, P::Users}},
        {false, true, {P::General}},
    };
    for (const Case& c : cases) {
        // Role and panel mode are set before the dialog opens, as each row reads the buttons of a
        // dialog opened for it.
        w.home().isAdmin = c.admin;
        test::parts().auth->setTouchPanel(c.panel);
        // The page list is checked twice: here as the static function computes it, and below as
        // the opened dialog shows it. A difference between the two points at the building of the
        // buttons rather than at the rule.
        EXPECT_EQ(BuildingSettingsDialog::tabPages(w.home(), c.panel, w.settings.settings()), c.pages)
            << c.admin << c.panel;
        auto* d = w.open(w.home());
        Pages shown;
        // Each button carries its page as an int in the "page" property, which is cast back to the
        // enum. The vectors are compared whole, so a wrong order fails as a wrong set does.
        for (QPushButton* b : d->tabButtons()) shown.push_back(SettingPages(b->property("page").toInt()));
        EXPECT_EQ(shown, c.pages) << c.admin << c.panel;
        // The General tab is the one shown first.
        EXPECT_EQ(d->selectedTab()->page(), P::General);
        // The stack is emptied so that the next row's dialog does not open over this one.
        w.host->stack().closeAll();
        DialogHost::settle();
    }
    EXPECT_EQ(toString(SettingPages::Location), QStringLiteral("SettingPages.Location"));
}

TEST(BuildingSettingsFrame, KeepsItsSizeWhenTheWindowTurnsAndOnlyTheBarMoves) {
    SettingsWorld w({1400, 1000});
    ASSERT_TRUE(w.ok);
    auto* d = w.open(w.home());
    // Landscape: the bar stands beside the page, 60 wide.
    EXPECT_EQ(d->surface()->width(), 450);
    // Comparing the height with the smaller of 900 and itself only sets an upper bound: 850 gives
    // 850 and passes, 950 gives 900 and fails. The exact height of 900 is checked after the window
    // has turned.
    EXPECT_EQ(d->surface()->height(), std::min(900, d->surface()->height()));
    EXPECT_EQ(d->tabBar()->width(), 60);
    EXPECT_GT(d->tabBar()->height(), 60);
    // Equal tops mean the bar stands beside the page. In portrait the left edges agree instead,
    // and the bar's top lies above the page's.
    EXPECT_EQ(d->tabBar()->y(), d->pageArea()->y());
    // The window turns while the dialog is open, so the same dialog has to lay itself out again;
    // nothing is reopened.
    w.host->app->resize(1000, 1400);
    DialogHost::settle();
    EXPECT_EQ(d->surface()->size(), QSize(450, 900));
    // Portrait: over the page, 60 high.
    EXPECT_EQ(d->tabBar()->height(), 60);
    EXPECT_LT(d->tabBar()->y(), d->pageArea()->y());
    EXPECT_EQ(d->tabBar()->x(), d->pageArea()->x());
}

TEST(BuildingSettingsFrame, EveryPressMakesANewTabAndEachHelpAsksForItsOwnTag) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    auto* d = w.open(w.home());
    // Kept only to compare its address at the end. It must not be dereferenced after a tab press,
    // since each press replaces the tab.
    const SettingsTab* first = d->selectedTab();
    struct Case {
        SettingPages page;
        const char* title;
        const char* tag;
    };
    const Case cases[] = {{SettingPages::General, "Details", "generalTab"},
                          {SettingPages::Users, "Users", "userTab"},
                          {SettingPages::Clock, "Clock", "clockTab"}};
    // Counts the help requests over the whole loop. Raised before each wait, it asks for one
    // request, then two, then three, so the request of an earlier tab cannot satisfy the wait of a
    // later one.
    std::size_t asked = 0;
    for (const Case& c : cases) {
        SettingsWorld::pressTab(d, c.page);
        EXPECT_EQ(d->selectedTab()->page(), c.page);
        EXPECT_EQ(d->titleLabel()->text(), QString::fromLatin1(c.title));
        SettingsWorld::press(settingsBarControl(d, "settingsHelp"));
        ASSERT_TRUE(w.served("/api/Helps/tagSearch", ++asked));
        // The newest request is the one this tab's help button caused, as the wait above has just
        // seen the count grow.
        EXPECT_EQ(w.server->requestsTo("/api/Helps/tagSearch").back().queryValue("tag"), std::string(c.tag));
    }
    // General was already the first case of the loop, so this press comes back to a page shown
    // before and must still give another tab object.
    SettingsWorld::pressTab(d, SettingPages::General);
    EXPECT_NE(d->selectedTab(), first);
    // The shared turn of the refresh icons runs 1.5 s, once.
    EXPECT_EQ(d->rotationController()->duration(), 1500);
    EXPECT_EQ(d->rotationController()->endValue().toDouble(), 360.0);
}

TEST(BuildingSettingsFrame, TheSettingsEntryOpensTheDialogForEveryBuilding) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // The loop goes over pointers because a braced list of Building values would copy them, and
    // the dialogs have to open on the world's own buildings.
    for (Building* b : {&w.home(), &w.villa()}) {
        openFeature(w.host->app->context(), BuildingFeature::Settings, *b, w.host->page());
        DialogHost::settle();
        auto* d = w.top<BuildingSettingsDialog>();
        ASSERT_NE(d, nullptr) << b->id;
        // The id shows that the dialog belongs to the building passed in, which finding some
        // settings dialog on top would not.
        EXPECT_EQ(d->buildingId(), b->id);
        w.host->stack().closeAll();
        DialogHost::settle();
    }
}

TEST(BuildingSettingsFrame, TheDemoBuildingsOpenTheirSettingsFromTheFeatureMenu) {
    // The demo user is parsed from the test data file instead of taken from the settings world, so
    // no account-server peer takes part here.
    const auto demo = std::shared_ptr<User>(User::fromJson(Json::parse(readTestData("demo/user.json")), mahal::test::engine().families()));
    // Without this count the loop below would pass on a user who has no buildings at all.
    ASSERT_EQ(demo->buildings.size(), 2u);
    // Declared before the host so that it is destroyed after it: the login still stands while the
    // host and its dialogs are torn down.
    LoggedIn login(demo);
    DialogHost host({1024, 700}, Language::En);
    for (const auto& b : demo->buildings) {
        // The menu's entries are checked on their own because openFeature is called directly below
        // and would open the settings even if the menu did not offer them.
        const auto entries = featureMenuEntries(*b, demo.get());
        ASSERT_NE(std::find(entries.begin(), entries.end(), BuildingFeature::Settings), entries.end()) << b->id;
        openFeature(host.app->context(), BuildingFeature::Settings, *b, host.page());
        DialogHost::settle();
        auto* d = qobject_cast<BuildingSettingsDialog*>(host.stack().top());
        ASSERT_NE(d, nullptr) << b->id;
        EXPECT_EQ(d->tabButtons().size(), 5);  // the camera tab has none without its setting
        host.stack().closeAll();
        DialogHost::settle();
    }
}

TEST(GeneralTab, FactTilesWithAndWithoutAMainBoard) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    KnxDevice& main = w.mainBoard();
    // The versions 12, 34 and 3 all differ, so two tiles with their values swapped would fail.
    // They are set before the dialog opens and builds its tiles.
    main.sv = 12;
    main.boardDv = 34;
    main.setIp(QHostAddress(QStringLiteral("192.168.1.20")));
    w.home().uv = 3;
    auto* d = w.open(w.home());
    QWidget* page = d->currentPage();
    EXPECT_EQ(factValue(page, "factBuildingId"), QStringLiteral("5"));
    EXPECT_EQ(factValue(page, "factBuildingName"), w.home().name);
    EXPECT_EQ(factValue(page, "factDeviceId"), main.uid);
    EXPECT_EQ(factValue(page, "factDeviceModel"), main.hv());
    EXPECT_EQ(factValue(page, "factSoftwareVersion"), QStringLiteral("12"));
    EXPECT_EQ(factValue(page, "factDeviceIp"), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(factValue(page, "factDatabaseVersion"), QStringLiteral("34"));
    EXPECT_EQ(factValue(page, "factUsersVersion"), QStringLiteral("3"));
    w.host->stack().closeAll();

    // A device_id of 0 leaves the building without a main board. The dialog is opened again and
    // its page fetched anew, as the earlier page went with the closed dialog.
    w.home().device_id = 0;
    d = w.open(w.home());
    page = d->currentPage();
    // A missing board shows in three ways: id and model tiles stay with empty text, software
    // version and IP read "Unknown", and the tiles of the database and users versions are not
    // there at all.
    EXPECT_EQ(factValue(page, "factDeviceId"), QString());
    EXPECT_EQ(factValue(page, "factDeviceModel"), QString());
    EXPECT_EQ(factValue(page, "factSoftwareVersion"), QStringLiteral("Unknown"));
    EXPECT_EQ(factValue(page, "factDeviceIp"), QStringLiteral("Unknown"));
    EXPECT_EQ(factValue(page, "factDatabaseVersion"), QStringLiteral("<none>"));
    EXPECT_EQ(factValue(page, "factUsersVersion"), QStringLiteral("<none>"));
    // Without a main board the restart sends nothing and says why.
    SettingsWorld::press(settingsBarControl(d, "restartButton"));
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    // The question is asked even without a main board; it is the confirmed restart that finds no
    // board to send to.
    SettingsWorld::press(ask->confirmButton());
    EXPECT_TRUE(w.sender.ofType(CommandTypes::COMM_SYS_RESTART).empty());
}

TEST(GeneralTab, TheSupportCardByMinutesRoleAndTheMainBoardsRoad) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // Local and Internet are the two ways to reach the main board. Blocked has the local
    // connection but a blocked user, and None has no connection at all.
    enum class Road { Local, Internet, Blocked, None };
    struct Case {
        int minutes;
        bool admin;
        Road road;
        bool active, cancel;
        const char* grant;  // "" : no button
    };
    // The two texts change at different minutes. With 0 the button reads "Activation"; with 1 it
    // already reads "Renew" while the status still says disabled; with 90 both count the access as
    // running. Cancel needs running access, an administrator and an unblocked road to the main
    // board, so the Blocked, None and plain user rows have none.
    const Case cases[] = {
        {0, true, Road::Local, false, false, "Activation"},
        {1, true, Road::Local, false, false, "Renew"},
        {90, true, Road::Internet, true, true, "Renew"},
        {90, true, Road::Local, true, true, "Renew"},
        {90, true, Road::Blocked, true, false, "Renew"},
        {90, true, Road::None, true, false, "Renew"},
        {90, false, Road::Local, true, false, ""},
    };
    for (const Case& c : cases) {
        KnxDevice& main = w.mainBoard();
        // Every flag is written for each row, so nothing carries over from the row before. An
        // earlier block is lifted before the connections are set, and the row's own block is
        // applied last.
        main.setUserBlocked(false);
        main.setNetworkConnected(c.road == Road::Local || c.road == Road::Blocked);
        main.setServerConnected(c.road == Road::Internet);
        main.setUserBlocked(c.road == Road::Blocked);
        // Set before the opening, as the card is read from the page of the dialog opened just
        // below.
        w.home().employeeAccessMinutes = c.minutes;
        w.home().isAdmin = c.admin;
        auto* d = w.open(w.home());
        QWidget* page = d->currentPage();
        auto* status = page->findChild<QLabel*>(QStringLiteral("supportStatus"));
        ASSERT_NE(status, nullptr);
        // The expected time goes through the same getTimeString as 90 minutes turned into
        // milliseconds, so this checks which duration is shown and leaves the wording of times
        // open.
        if (c.active)
            EXPECT_EQ(status->text(), QStringLiteral("Support access is active for ") +
                                          Time::fromMilliseconds(c.minutes * Time::kMinute).getTimeString());
        else
            EXPECT_EQ(status->text(), QStringLiteral("Support access is disabled"));
        EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("supportCancelButton")) != nullptr, c.cancel) << c.minutes;
        auto* grant = page->findChild<QPushButton*>(QStringLiteral("supportGrantButton"));
        // A missing button becomes a null QString, which Qt compares equal to the empty text of
        // the plain user's row. One check thus covers both the button's text and its absence.
        EXPECT_EQ(grant ? grant->text() : QString(), QString::fromLatin1(c.grant)) << c.minutes;
        EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("supportRefreshButton")), nullptr);
        // A user who does not administer the building cannot rename it.
        if (!c.admin) {
            // The name tile exists for a plain user as well, so the press must land on it and open
            // nothing.
            SettingsWorld::press(page->findChild<QPushButton*>(QStringLiteral("factBuildingName")));
            EXPECT_EQ(w.top<RenameDialog>(), nullptr);
            EXPECT_EQ(settingsBarControl(d, "editBuildingButton"), nullptr);
        }
        w.host->stack().closeAll();
        DialogHost::settle();
    }
}

TEST(GeneralTab, AnEmployeeWhoDoesNotOwnTheBuildingSeesNoSupportCard) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // The active link makes the logged-in user an employee of building 5, the id of the home
    // building.
    auto link = std::make_shared<Employee>();
    link->building_id = 5;
    link->employee_id = w.user->id;
    link->active = true;
    w.user->employees.push_back(link);
    w.server->employeeMinutes = 45;
    // Another owner's id takes the ownership away from the user, who until now had both the link
    // and the building.
    w.home().user_id = 99;
    auto* d = w.open(w.home());
    EXPECT_EQ(d->currentPage()->findChild<QWidget*>(QStringLiteral("supportCard")), nullptr);
    // The opening asked the server for the minutes, as the user has a link.
    ASSERT_TRUE(w.served("/api/building/users/employeeAccessTime"));
    // That the server was asked does not mean its answer has been handled, so the value is waited
    // for separately.
    ASSERT_TRUE(waitFor([&] { return w.home().employeeAccessMinutes == 45; }));
    w.host->stack().closeAll();
    // Only the ownership changes back while the employee link stays. The card's return therefore
    // shows that the link alone does not hide it.
    w.home().user_id = w.user->id;
    d = w.open(w.home());
    EXPECT_NE(d->currentPage()->findChild<QWidget*>(QStringLiteral("supportCard")), nullptr);
}

class GeneralTabSupport : public ::testing::Test {
protected:
    // Starts each test with no support time, so the grant button begins an activation. If the
    // world failed to start, the fatal assertion ends SetUp and googletest skips the test body, so
    // the null dialog pointer is never used.
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        w.home().employeeAccessMinutes = 0;
        d = w.open(w.home());
    }
    // Presses the grant button and picks hours and minutes on the wheels.
    PersianTimePickerDialog* pick(int hours, int minutes) {
        // Returns the picker with the wheels set but not confirmed; the caller presses OK. It
        // gives null when no picker opened, which callers have to check before using it.
        SettingsWorld::press(d->currentPage()->findChild<QPushButton*>(QStringLiteral("supportGrantButton")));
        auto* picker = w.top<PersianTimePickerDialog>();
        if (!picker) return nullptr;
        // The duration is asked in hours and minutes only, so the picker must have no wheel for
        // days or seconds.
        EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Day), nullptr);
        EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Second), nullptr);
        NumberWheel* h = picker->wheel(PersianTimePickerDialog::Hour);
        NumberWheel* m = picker->wheel(PersianTimePickerDialog::Minute);
        // The minute wheel starts at 15 and is stepped by keys in either direction: 30 takes
        // fifteen Down keys, 0 takes fifteen Up keys. The hour wheel is only stepped upwards, so
        // it must not start above the wanted hour. The loops end only because each key changes the
        // value at once.
        EXPECT_EQ(m->value(), 15);
        while (h->value() < hours) QTest::keyClick(h, Qt::Key_Down);
        while (m->value() < minutes) QTest::keyClick(m, Qt::Key_Down);
        while (m->value() > minutes) QTest::keyClick(m, Qt::Key_Up);
        return picker;
    }
    SettingsWorld w;
    BuildingSettingsDialog* d = nullptr;
};

// The same address is asked twice: first with the minutes and no code, which brings up the code
// pad, then with the code typed there. Only after the second request does the building get its
// minutes.
TEST_F(GeneralTabSupport, ActivationAsksTheDurationTheConfirmationAndTheSentCode) {
    auto* picker = pick(1, 30);
    ASSERT_NE(picker, nullptr);
    SettingsWorld::press(picker->okButton());
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("If activated, the support will have access to all the facilities of your building"));
    SettingsWorld::press(ask->confirmButton());
    ASSERT_TRUE(w.served("/api/building/users/activeEmployeeAccess"));
    // Taken as a copy, so it keeps describing the first request when the second one arrives.
    const auto first = w.server->requestsTo("/api/building/users/activeEmployeeAccess").back();
    // One hour and thirty minutes travel as a single number: 60 + 30 = 90.
    EXPECT_EQ(first.queryValue("min"), std::string("90"));
    EXPECT_EQ(first.queryValue("building_id"), std::string("5"));
    EXPECT_FALSE(first.queryValue("code"));
    // The pad opens only once the server's answer has come back, so it is waited for rather than
    // expected right after the request.
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    auto* pad = w.top<CodePadDialog>();
    EXPECT_EQ(pad->keypad()->length(), 5);
    QTest::keyClicks(pad->keypad(), QString::fromStdString(w.server->supportCode));
    QTest::keyClick(pad->keypad(), Qt::Key_Return);
    ASSERT_TRUE(w.served("/api/building/users/activeEmployeeAccess", 2));
    EXPECT_EQ(w.server->requestsTo("/api/building/users/activeEmployeeAccess").back().queryValue("code"),
              w.server->supportCode);
    ASSERT_TRUE(waitFor([&] { return w.home().employeeAccessMinutes == 90; }));
    DialogHost::settle();
    // The page is fetched from the dialog again instead of being kept from before the grant, so
    // the check reads what is shown now.
    auto* grant = d->currentPage()->findChild<QPushButton*>(QStringLiteral("supportGrantButton"));
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->text(), QStringLiteral("Renew"));
    EXPECT_TRUE(d->currentPage()->findChild<QLabel*>(QStringLiteral("supportStatus"))->text().startsWith(
        QStringLiteral("Support access is active for ")));
}

TEST_F(GeneralTabSupport, NoTimeAndAWrongCodeGrantNothingAndSaySo) {
    auto* picker = pick(0, 0);
    ASSERT_NE(picker, nullptr);
    SettingsWorld::press(picker->okButton());
    // Zero minutes are refused before anything is asked or sent.
    EXPECT_EQ(w.top<ConfirmationDialog>(), nullptr);
    // An empty request list proves that the refusal is made in the app and not by the server.
    EXPECT_TRUE(w.server->requestsTo("/api/building/users/activeEmployeeAccess").empty());
    ASSERT_NE(w.host->app->snackbars().current(), nullptr);

    picker = pick(0, 20);
    SettingsWorld::press(picker->okButton());
    SettingsWorld::press(w.top<ConfirmationDialog>()->confirmButton());
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    // The typed code has to differ from the peer's supportCode, or this would be a valid
    // activation.
    QTest::keyClicks(w.top<CodePadDialog>()->keypad(), QStringLiteral("00000"));
    QTest::keyClick(w.top<CodePadDialog>()->keypad(), Qt::Key_Return);
    // Two requests are expected although three steps went before: the zero duration sent none, the
    // 20 minutes sent one without a code, and the wrong code sent the second.
    ASSERT_TRUE(w.served("/api/building/users/activeEmployeeAccess", 2));
    DialogHost::settle();
    EXPECT_EQ(w.home().employeeAccessMinutes, 0);
}

TEST(GeneralTab, TheRenameChangesTheNameOnlyOnTheServersOkOfAnyCase) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    auto* d = w.open(w.home());
    const QString before = w.home().name;
    // Opens the dialog from the name tile, types and confirms with Return. It looks the tile up on
    // the current page each time, because a successful rename shows the new name there.
    auto rename = [&](const QString& text) {
        SettingsWorld::press(d->currentPage()->findChild<QPushButton*>(QStringLiteral("factBuildingName")));
        auto* r = w.top<RenameDialog>();
        EXPECT_NE(r, nullptr);
        // The null check above does not stop the lambda, so it returns here before the pointer is
        // used.
        if (!r) return;
        EXPECT_EQ(r->titleLabel()->text(), QStringLiteral("Enter Building Name"));
        EXPECT_EQ(r->nameController()->text(), QString());
        // No empty name: the confirm button waits for a letter.
        EXPECT_FALSE(r->confirmButton()->isEnabled());
        typeText(r->nameController(), text);
        QTest::keyClick(r->nameController(), Qt::Key_Return);
        DialogHost::settle();
    };
    // The status is 200 and only the msg refuses, so the app has to judge by the message and not
    // by the HTTP status.
    w.server->setReply("/api/building/editBuilding", 200, R"({"msg":"refused"})");
    rename(QStringLiteral("Not this"));
    ASSERT_TRUE(w.served("/api/building/editBuilding", 1));
    DialogHost::settle();
    EXPECT_EQ(w.home().name, before);
    // The capital letters matter: the app must accept the message whatever its case.
    w.server->setReply("/api/building/editBuilding", 200, R"({"msg":"OK"})");
    rename(QStringLiteral("Lake house"));
    ASSERT_TRUE(waitFor([&] { return w.home().name == QStringLiteral("Lake house"); }));
    EXPECT_EQ(w.server->requestsTo("/api/building/editBuilding").back().queryValue("name"), std::string("Lake house"));
    DialogHost::settle();
    EXPECT_EQ(factValue(d->currentPage(), "factBuildingName"), QStringLiteral("Lake house"));
    // The peer's own answer keeps the name in its synchronisation reply.
    w.server->clearReplies();
    rename(QStringLiteral("Garden"));
    ASSERT_TRUE(waitFor([&] { return w.home().name == QStringLiteral("Garden"); }));
    EXPECT_EQ(w.server->userRecord()["buildings"][0]["name"], "Garden");
    // Spaces alone are no name either.
    rename(QStringLiteral("   "));
    DialogHost::settle();
    // The three requests are the refused name, Lake house and Garden. The attempt with spaces
    // added no fourth.
    EXPECT_EQ(w.server->requestsTo("/api/building/editBuilding").size(), 3u);
}

TEST(GeneralTab, TheBarsDebugSwitchRestartAndEditButton) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    auto* d = w.open(w.home());
    EXPECT_FALSE(w.home().showAddresses);
    // One button switches both ways: the first press turns the addresses on and marks the button
    // as on, the second turns them off.
    SettingsWorld::press(settingsBarControl(d, "debugButton"));
    EXPECT_TRUE(w.home().showAddresses);
    EXPECT_TRUE(settingsBarControl(d, "debugButton")->property("on").toBool());
    SettingsWorld::press(settingsBarControl(d, "debugButton"));
    EXPECT_FALSE(w.home().showAddresses);

    SettingsWorld::press(settingsBarControl(d, "restartButton"));
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure you want to restart the device?"));
    // The cancelled question comes first, while the sender holds no restart yet, so an empty list
    // proves that cancelling sends nothing. The single command counted below then belongs to the
    // confirmed question.
    SettingsWorld::press(ask->cancelButton());
    EXPECT_TRUE(w.sender.ofType(CommandTypes::COMM_SYS_RESTART).empty());
    SettingsWorld::press(settingsBarControl(d, "restartButton"));
    SettingsWorld::press(w.top<ConfirmationDialog>()->confirmButton());
    const auto sent = w.sender.ofType(CommandTypes::COMM_SYS_RESTART);
    ASSERT_EQ(sent.size(), 1u);
    // The addresses are compared, so the command must go to this very board object and not to
    // another board of the building.
    EXPECT_EQ(sent[0].board, &w.mainBoard());
    EXPECT_EQ(sent[0].json["resetAll"], true);
    EXPECT_EQ(sent[0].json["id"], 0);

    SettingsWorld::press(settingsBarControl(d, "editBuildingButton"));
    // The management page takes the place of the dialogs: the stack is empty and the router shows
    // the page, so the settings dialog must not be used after this.
    EXPECT_EQ(w.host->stack().depth(), 0);
    EXPECT_NE(qobject_cast<BuildingManagerPage*>(w.host->app->router().currentPage()), nullptr);
}

TEST(GeneralTab, TheCancellationTellsTheServerOnceAfterTheMainBoardsAnswer) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // Running minutes together with the local connection below are what make the cancel button
    // appear; without either there is nothing to press.
    w.home().employeeAccessMinutes = 90;
    w.home().uv = 3;
    w.mainBoard().setNetworkConnected(true);
    auto* d = w.open(w.home());
    SettingsWorld::press(d->currentPage()->findChild<QPushButton*>(QStringLiteral("supportCancelButton")));
    SettingsWorld::press(w.top<ConfirmationDialog>()->confirmButton());
    // The board is told first and the server only after the board has answered, so at this point
    // one command is out and the callback waits on the main board.
    const auto sent = w.sender.ofType(CommandTypes::COMM_SYS_CANCEL_SUPPORT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].board, &w.mainBoard());
    EXPECT_EQ(sent[0].json["uv"], 3);
    // Another board's answer tells nobody; the main board's tells the server.
    SettingsWorld::routeReply(*w.home().findDevice(8), CommandTypes::COMM_SYS_CANCEL_SUPPORT, Json{{"r", 0}});
    EXPECT_TRUE(bool(w.mainBoard().onCancelSupport));
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_CANCEL_SUPPORT, Json{{"r", 0}});
    // One shot: the board holds nothing more to call.
    EXPECT_FALSE(bool(w.mainBoard().onCancelSupport));
    ASSERT_TRUE(w.served("/api/building/users/cancelEmployeeAccess"));
    ASSERT_TRUE(waitFor([&] { return w.home().employeeAccessMinutes == 0; }));
    // Counted after the minutes have dropped to 0, when the cancellation is complete, so a second
    // request made on the way would show.
    EXPECT_EQ(w.server->requestsTo("/api/building/users/cancelEmployeeAccess").size(), 1u);
    EXPECT_EQ(d->currentPage()->findChild<QLabel*>(QStringLiteral("supportStatus"))->text(),
              QStringLiteral("Support access is disabled"));
}

// The settings' tests ask the account server over TLS. One of them run in
// a process of its own ends without Qt's warning of a null connection: the
// network managers, and the connection threads that hold the TLS sockets,
// end while the application still exists (ended after it, the threads
// closed their sockets with no application left, and Qt warned).
TEST(BuildingSettingsProcess, EndsWithoutANullConnectionWarning) {
    QProcess child;
    // Runs this same test program again. The filter names one other test, so the child does not
    // start this test and spawn children without end.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=GeneralTab.TheRenameChangesTheNameOnlyOnTheServersOkOfAnyCase")});
    // Qt prints its warnings to stderr and googletest its results to stdout; merged, both are
    // found in the one text read below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    // Waits up to two minutes; waitForFinished gives false when the time runs out, and the test
    // then stops before reading any output.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter that matches no test also ends with exit code 0, so the count of one passed test
    // proves that the named test really ran. Renaming that test means changing the filter too.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("invalid nullptr parameter"))) << out.toStdString();
}

}  // namespace
}  // namespace mahal::test
