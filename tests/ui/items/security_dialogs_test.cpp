// The alarm panel's screens driven by mouse and key events: which panels
// the opener offers to whom and how the password prompt leads to the
// panel's dialog (which a press outside does not close), the road from the
// building page's flow menu while the board's reports build the page again,
// a tile opening its own panel, the dialog's state, action buttons and tabs by role, an armed
// panel's zones only, the zone rows (names, "Unknown", faults, the last
// zone that must stay on, rows held while the board is unreachable), and
// closing after a page changed the panel reopening the building page.
#include "ui/dialogs/dialog_host.h"
#include "ui/building_page_support.h"

#include "model/building.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "services/auth.h"
#include "support/family_world.h"
#include "support/security_world.h"
#include "support/world.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/security/regions_tab.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/pages/building_page.h"
#include "ui/pages/flow_menu.h"
#include "ui/context/controller_registry.h"
#include "services/shell_controllers.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace mahal;
using test::DialogHost;

namespace {

void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
void typeOn(Keypad* pad, const char* digits) {
    for (const char* c = digits; *c; ++c) tap(pad->digitButton(*c - '0'));
}

class SecurityScreens : public ::testing::Test, public test::FamilyWorld {
protected:
    void enter(const test::SecurityWorld& world) {
        logIn(test::securityUser(world));
        settleAfterReport = true;
        installSecurityOpener(mahal::test::shell());  // as the shell does when it starts
        sender.sent.clear();
    }
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    SnackbarView* snack(DialogHost& host) const { return host.app->snackbars().current(); }
    // The panel's dialog, past its password prompt.
    SecurityDialog* openPanel(DialogHost& host, const char* password = "1234") {
        openSecuritySelector(host.app->context(), *building, host.page());
        auto* prompt = top<LoginDialog>(host);
        if (!prompt) return nullptr;
        typeOn(prompt->keypad(), password);
        tap(prompt->keypad()->submitButton());
        return top<SecurityDialog>(host);
    }
};

struct OpenerCase {
    const char* what;
    test::SecurityWorld world;
    std::vector<QString> picked;  // the picker's entries; empty with a prompt straight away
    bool picker;
    bool changeButton;
    const char* password;  // the one that opens the panel
};

TEST_F(SecurityScreens, TheOpenerOffersThePanelsOfThePersonAndAsksTheirPassword) {
    const OpenerCase cases[] = {
        {"a panel user of one panel", {}, {}, false, true, "1234"},
        {"a panel user of two", {.panels = 2}, {"Alarm", "Villa alarm"}, true, true, "1234"},
        {"an employee, checked against the admin", {.owner = false, .employee = true, .panelUser = false, .panels = 2},
         {"Alarm", "Villa alarm"}, true, false, "9876"},
        {"no panel user: an empty picker", {.panelUser = false}, {}, true, true, nullptr},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.world);
        DialogHost host({1024, 700}, Language::En);
        openSecuritySelector(host.app->context(), *building, host.page());
        LoginDialog* prompt = nullptr;
        if (c.picker) {
            auto* picker = top<PickerDialogBase>(host);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select the security"));
            QStringList labels;
            for (QPushButton* b : picker->choices()) labels << b->text();
            EXPECT_EQ(labels, QStringList(c.picked.begin(), c.picked.end()));
            if (c.picked.empty()) continue;
            tap(picker->choices().first());
        }
        prompt = top<LoginDialog>(host);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("Enter Security Password"));
        EXPECT_EQ(prompt->changeButton() != nullptr, c.changeButton);
        typeOn(prompt->keypad(), c.password[0] == '1' ? "9876" : "1234");  // the other one
        tap(prompt->keypad()->submitButton());
        EXPECT_EQ(top<LoginDialog>(host), prompt);
        ASSERT_NE(snack(host), nullptr);
        EXPECT_EQ(snack(host)->message(), QStringLiteral("Password is not correct"));
        prompt->keypad()->reset();
        // The keyboard's digits and Enter.
        QTest::keyClicks(prompt->keypad(), QString::fromLatin1(c.password));
        QTest::keyClick(prompt->keypad(), Qt::Key_Return);
        auto* dialog = top<SecurityDialog>(host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(lastSent(), R"({"id":60,"com":7})");
        // A press outside it does not close it.
        EXPECT_FALSE(dialog->isDismissible());
        test::clickAt(dialog, QPoint(3, 3));
        DialogHost::settle();
        EXPECT_TRUE(dialog->isOpen());
        host.stack().closeAll();
    }
}

TEST_F(SecurityScreens, FromTheFlowMenuThePanelOutlivesThePageItsReportsBuildAgain) {
    enter({});
    BuildingPage::setBackgroundIO(std::make_shared<test::FixedPlan>(QSize(2000, 1000)));
    DialogHost host({480, 800}, Language::En);
    installSecurityOpener(host.app->context());  // as the window's shell does when it starts
    // The controller the started program has, which the panel's reports
    // notify and the page is built again at.
    host.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
    mahal::test::engine().auth().selectedBuildingId = building->id;
    host.app->router().offAllNamed(QStringLiteral("/building"));
    DialogHost::settle();
    auto* page = qobject_cast<BuildingPage*>(host.page());
    ASSERT_NE(page, nullptr);
    const auto shield = [&] { return page->flowMenu() ? page->flowMenu()->button(FlowButton::Security) : nullptr; };
    ASSERT_NE(shield(), nullptr);
    tap(shield());
    auto* prompt = top<LoginDialog>(host);
    ASSERT_NE(prompt, nullptr);
    typeOn(prompt->keypad(), "1234");
    tap(prompt->keypad()->submitButton());
    QPointer<SecurityDialog> dialog = top<SecurityDialog>(host);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(lastSent(), R"({"id":60,"com":7})");

    // The board answers the state request: the page, its strip among it, is
    // built again, and the panel stays open over it, showing the answer.
    const QPointer<FlowMenu> strip = page->flowMenu();
    const int builds = page->builds();
    report(R"([{"id":60,"status":1,"zones":[{"id":70,"status":1}]}])");
    DialogHost::flushDeletes();
    DialogHost::settle();
    EXPECT_GT(page->builds(), builds);
    EXPECT_TRUE(strip.isNull());
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(host.stack().top(), dialog.data());
    report(R"([{"id":60,"status":0}])");
    DialogHost::flushDeletes();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isOpen());
    tap(dialog->closeButton());
    DialogHost::settle();
    DialogHost::flushDeletes();
    EXPECT_EQ(host.stack().depth(), 0);

    // Again from the new strip: a report while the password is typed builds
    // the page again, and the right password still opens the panel.
    ASSERT_NE(shield(), nullptr);
    tap(shield());
    prompt = top<LoginDialog>(host);
    ASSERT_NE(prompt, nullptr);
    const int before = page->builds();
    report(R"([{"id":60,"status":0}])");
    DialogHost::flushDeletes();
    EXPECT_GT(page->builds(), before) << "the report went through the page";
    ASSERT_EQ(top<LoginDialog>(host), prompt);
    typeOn(prompt->keypad(), "1234");
    tap(prompt->keypad()->submitButton());
    dialog = top<SecurityDialog>(host);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isOpen());
    host.stack().closeAll();
    host.app->router().offAllNamed(QStringLiteral("/dashboard"));
    DialogHost::flushDeletes();
    BuildingPage::setBackgroundIO(nullptr);
}

TEST_F(SecurityScreens, ATileOpensItsOwnPanel) {
    enter({.panels = 2});
    DialogHost host({1024, 700}, Language::Fa);
    QWidget* tile = host.app->context().itemViews->makeView(item<Item>(61), host.page());
    ASSERT_NE(tile, nullptr);
    tile->resize(120, 120);
    tile->show();
    DialogHost::settle();
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    auto* prompt = top<LoginDialog>(host);
    ASSERT_NE(prompt, nullptr);  // no picker, though the building has two panels
    typeOn(prompt->keypad(), "1234");
    tap(prompt->keypad()->submitButton());
    ASSERT_NE(top<SecurityDialog>(host), nullptr);
    EXPECT_EQ(lastSent(), R"({"id":61,"com":7})");
    host.stack().closeAll();
    delete tile;
}

struct TabsCase {
    const char* what;
    test::SecurityWorld world;
    const char* password;
    int tabs;
};

TEST_F(SecurityScreens, TheDialogShowsTheStateAndTheTabsOfTheRole) {
    const TabsCase cases[] = {
        {"the owner", {}, "1234", 5},
        {"an employee", {.owner = false, .employee = true}, "9876", 5},
        {"a panel user only", {.owner = false}, "1234", 2},
    };
    for (const TabsCase& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.world);
        DialogHost host({1024, 700}, Language::En);
        auto* dialog = openPanel(host, c.password);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->surface()->size(), QSize(500, 630));
        EXPECT_EQ(dialog->stateLabel()->text(), QStringLiteral("Deactivated"));  // not reported yet
        ASSERT_NE(dialog->tabBar(), nullptr);
        EXPECT_EQ(dialog->tabBar()->count(), c.tabs);
        EXPECT_TRUE(dialog->tabBar()->tabText(0).isEmpty());  // icons only
        EXPECT_EQ(dialog->activateButton()->text(), QStringLiteral("Activation"));
        EXPECT_EQ(dialog->deactivateButton()->text(), QStringLiteral("Deactivation"));
        tap(dialog->activateButton());  // no zone on: refused here
        EXPECT_EQ(packets().size(), 1u);
        ASSERT_NE(snack(host), nullptr);
        EXPECT_EQ(snack(host)->message(), QStringLiteral("ابتدا یکی از ناحیه های امنیتی را فعال کنید"));
        tap(dialog->deactivateButton());
        EXPECT_EQ(packets().size(), 2u);
        host.stack().closeAll();
    }
}

TEST_F(SecurityScreens, AnArmedPanelShowsItsZonesOnlyAndHeld) {
    enter({});
    board->setNetworkConnected(true);
    DialogHost host({480, 800}, Language::Ar);
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->surface()->size(), QSize(432, 720));
    report(R"([{"id":60,"status":1,"zones":[{"id":70,"status":1},{"id":71,"status":0}]}])");
    EXPECT_EQ(dialog->stateLabel()->text(), QStringLiteral("مفعل"));
    EXPECT_EQ(dialog->tabBar(), nullptr);
    RegionsTab* zones = dialog->zonesPage();
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->objectName(), QStringLiteral("armedZones"));
    ASSERT_EQ(zones->rows().size(), 2u);
    sender.sent.clear();
    for (const auto& row : zones->rows()) {
        EXPECT_FALSE(row.button->isEnabled());
        tap(row.button);
        tap(row.toggle);
    }
    EXPECT_TRUE(packets().empty());
    tap(dialog->deactivateButton());
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_NE(packets()[0].find(R"("status":0)"), std::string::npos);
    // Disarmed, the tabs come back, as many as at the opening.
    report(R"([{"id":60,"status":0}])");
    ASSERT_NE(dialog->tabBar(), nullptr);
    EXPECT_EQ(dialog->tabBar()->count(), 5);
    EXPECT_EQ(dialog->stateLabel()->text(), QStringLiteral("معطل"));
    host.stack().closeAll();
}

TEST_F(SecurityScreens, ZoneRowsSwitchTheirZoneButKeepOneOn) {
    enter({});
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    RegionsTab* zones = dialog->zonesPage();
    ASSERT_NE(zones, nullptr);
    // The option zones while the board has reported none; the board is not
    // reachable yet: rows held.
    ASSERT_EQ(zones->rows().size(), 3u);
    EXPECT_EQ(zones->rows()[0].name->text(), QStringLiteral("Hall"));
    EXPECT_EQ(zones->rows()[2].name->text(), QStringLiteral("Unknown"));
    EXPECT_TRUE(zones->rows()[0].toggle->isChecked());
    for (const auto& row : zones->rows()) EXPECT_FALSE(row.button->isEnabled());
    board->setNetworkConnected(true);
    report(R"([{"id":60,"status":0}])");
    ASSERT_TRUE(zones->rows()[0].button->isEnabled());
    sender.sent.clear();
    // On in the options, but the board's list counts no zone on.
    tap(zones->rows()[0].button);
    EXPECT_TRUE(packets().empty());
    ASSERT_NE(snack(host), nullptr);
    EXPECT_EQ(snack(host)->message(), QStringLiteral("At least one security zone must be active"));

    report(R"([{"id":60,"zones":[{"id":70,"status":1},{"id":71,"status":1},{"id":72,"status":0}],"faults":[6]}])");
    ASSERT_EQ(zones->rows().size(), 3u);
    EXPECT_EQ(zones->rows()[0].fault, nullptr);
    EXPECT_NE(zones->rows()[1].fault, nullptr);
    tap(zones->rows()[1].toggle);  // two on: this one goes off
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":60,"com":4,"status":0,"enableDelay":0,"alarmOff":0,"guardTime":0,"alarm":false,)"
                             R"("delayCounter":0,"voice":"","zones":[{"id":70,"status":1},{"id":71,"status":0},)"
                             R"({"id":72,"status":0}]})"}));
    EXPECT_TRUE(zones->rows()[1].toggle->isChecked());  // until the board reports
    report(R"([{"id":60,"zones":[{"id":70,"status":1},{"id":71,"status":0},{"id":72,"status":0}]}])");
    sender.sent.clear();
    tap(zones->rows()[0].button);  // the last one on
    EXPECT_TRUE(packets().empty());
    tap(zones->rows()[2].button);  // the zone of no motion sensor can be switched
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_NE(packets()[0].find(R"({"id":72,"status":1})"), std::string::npos);

    // Closed, the panel's reports no longer reach it.
    host.stack().closeAll();
    DialogHost::settle();
    DialogHost::flushDeletes();
    report(R"([{"id":60,"status":1}])");
    EXPECT_EQ(item<Security>(60)->status, 1);
}

// A users page standing in for the real one: its button says it changed
// the panel on the account server.
class ChangingPage : public SecurityPage {
public:
    ChangingPage(const SecurityPageArgs& args, QWidget* parent) : SecurityPage(parent) {
        auto* b = new QPushButton(QStringLiteral("change"), this);
        b->setObjectName(QStringLiteral("standInChange"));
        b->resize(100, 40);
        connect(b, &QPushButton::clicked, this, [f = args.onChanged] { f(true); });
    }
};

TEST_F(SecurityScreens, ClosingAfterAChangeOpensTheBuildingPageAnew) {
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        enter({});
        DialogHost host({1024, 700}, Language::En);
        host.app->context().openers.securityPages[SecurityPageKind::Users] =
            [](ShellContext&, const SecurityPageArgs& a, QWidget* parent) { return new ChangingPage(a, parent); };
        auto* dialog = openPanel(host);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->pageKinds().size(), 5u);
        EXPECT_EQ(dialog->pageKinds()[3], SecurityPageKind::Users);
        EXPECT_EQ(dialog->page(1)->objectName(), QStringLiteral("securitySettingsTab"));
        dialog->tabBar()->setCurrentIndex(3);
        DialogHost::settle();
        if (change) tap(dialog->page(3)->findChild<QPushButton*>(QStringLiteral("standInChange")));
        EXPECT_EQ(dialog->changed(), change);
        tap(dialog->closeButton());
        DialogHost::settle();
        EXPECT_EQ(host.app->router().currentRoute(), change ? QStringLiteral("/building") : QStringLiteral("/dashboard"));
        if (change) {
            EXPECT_EQ(mahal::test::engine().auth().selectedBuildingId, std::optional<std::int64_t>(5));
        }
    }
}

TEST_F(SecurityScreens, APageTheShellHasNoScreenForHasNoTab) {
    enter({});
    DialogHost host({1024, 700}, Language::En);
    host.app->context().openers.securityPages.erase(SecurityPageKind::Numbers);
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    using K = SecurityPageKind;
    EXPECT_EQ(dialog->pageKinds(), (std::vector<K>{K::Zones, K::Settings, K::Remotes, K::Users}));
    ASSERT_NE(dialog->tabBar(), nullptr);
    EXPECT_EQ(dialog->tabBar()->count(), 4);
    EXPECT_EQ(dialog->page(3)->property("securityPage").toString(), QStringLiteral("users"));
    EXPECT_EQ(dialog->page(4), nullptr);
}

}  // namespace
