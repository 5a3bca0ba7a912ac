// The Wi-Fi tab and the manual connection dialog with real presses and keys:
// the tab's query on both roads, the replies of its main board only (an
// "append" continues the list, a full reply replaces it), the default
// network card, the status card, the signal indicator, the password prompt
// of a secure network and the question of an open one, refresh, disconnect
// only while connected on the local road; the dialog's confirm rule, the
// no-password question, the main board's settings, the password reveal,
// the network name remembered and the password never, a board's own
// password replaced by what is typed, the 2 s wait on the program's clock
// and the board's confirmation.
#include "ui/settings/settings_support.h"

#include "core/clock.h"
#include "services/service_manager.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/settings/wifi_tab.h"
#include "ui/widgets/busy_indicator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mahal::test {
namespace {

// The body of a main board's Wi-Fi reply. The "append" key is written only when asked for, so a
// full reply is one without the key. The password is the same in each reply, and the edit of the
// default network is expected to show up with it.
Json wifiReply(bool connected, const std::string& ssid, Json list, bool append = false) {
    Json j = {{"mac", "24:0A:C4:00:00:01"}, {"connected", connected}, {"ssid", ssid}, {"pass", "secret-pass"},
              {"list", std::move(list)}};
    if (append) j["append"] = true;
    return j;
}

// One entry of a reply's list. isSecure decides whether a press asks for a password or only for a
// confirmation; the signal is a negative number that is stronger the nearer it is to 0.
Json net(const std::string& ssid, bool secure, int signal) {
    return Json{{"isSecure", secure}, {"ssid", ssid}, {"signal", signal}};
}

// The names in the order of the page's entries, so a comparison checks the order and the number of
// networks together.
std::vector<QString> shownNames(WifiStatePage* p) {
    std::vector<QString> out;
    for (WifiItemView* v : p->entries()) out.push_back(v->item().ssid);
    return out;
}

// Types at the cursor and clears nothing first: "1234567" followed by a second call with "8"
// leaves "12345678", which the tests use to step over the length limit. Text that is selected is
// replaced by the first key.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
    DialogHost::settle();
}

// Empties the field with a key press. QLineEdit::clear() would change the text without the
// textEdited signal that a user's own edit gives.
void clearField(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    DialogHost::settle();
}

// Opens the settings on the home building and speaks to the tab as its main board, board 7, would.
// The sender records the commands and routeReply brings the answers, so no device is needed.
class WifiTabTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(w.ok); }
    // The record is emptied after the dialog is open and before the tab is pressed, so it holds
    // only what the tab itself sends. A function that returns a value cannot use ASSERT, hence the
    // EXPECT.
    WifiTab* openWifi() {
        d = w.open(w.home());
        w.sender.sent.clear();
        SettingsWorld::pressTab(d, SettingPages::Wifi);
        auto* tab = qobject_cast<WifiTab*>(d->selectedTab());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // Asked for again at each use instead of being stored, as the dialog can be rebuilt during a
    // test. Null when another page is shown.
    WifiStatePage* page() const { return qobject_cast<WifiStatePage*>(d->currentPage()); }
    // Null when the button is absent, which is how the tests see that an action is not offered.
    QPushButton* bar(const char* name) const {
        return d->surface()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The commands of type sent, as (board, road) pairs.
    std::vector<std::pair<KnxDevice*, std::optional<ConnectionMode>>> roads(CommandTypes type) const {
        // Keeps the order of sending, so a comparison also fixes which road comes first.
        std::vector<std::pair<KnxDevice*, std::optional<ConnectionMode>>> out;
        for (const auto& s : w.sender.ofType(type)) out.emplace_back(s.board, s.road);
        return out;
    }

    // Declared before the world, so the clock is set when the dialogs' parts are built and given
    // back only after they are gone.
    ClockGuard clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0, 0))};
    SettingsWorld w;
    BuildingSettingsDialog* d = nullptr;
};

// Goes through the replies in turn on one open page: none yet, one from another board, a full one,
// an appended part and an empty full one. Each step builds on the state the step before has left.
TEST_F(WifiTabTest, StartsWithItsTextsAndTakesOnlyTheMainBoardsReplies) {
    WifiTab* tab = openWifi();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Wifi"));
    KnxDevice* main = &w.mainBoard();
    using Road = std::pair<KnxDevice*, std::optional<ConnectionMode>>;
    // The query goes out once over the local network and once over the internet, in that order.
    EXPECT_EQ(roads(CommandTypes::COMM_SYS_WIFI_INFO),
              (std::vector<Road>{{main, ConnectionMode::Local}, {main, ConnectionMode::Internet}}));
    EXPECT_EQ(page()->statusText()->text(), QStringLiteral("Wifi name"));
    EXPECT_EQ(page()->connectedNetwork()->text(), QStringLiteral("Not connected"));
    EXPECT_TRUE(page()->entries().empty());
    EXPECT_NE(bar("wifiRefresh"), nullptr);
    // No reply has come, so no connection is known that could be ended.
    EXPECT_EQ(bar("wifiDisconnect"), nullptr);

    // Another board's reply changes nothing.
    SettingsWorld::routeReply(*w.home().findDevice(8), CommandTypes::COMM_SYS_WIFI_INFO,
                              wifiReply(true, "Other", Json::array({net("Other", true, -40)})));
    // Board 8 is in the same building but is not the main board, so the page must look at the
    // sender of a reply and not merely at its type.
    EXPECT_TRUE(page()->entries().empty());
    EXPECT_EQ(page()->connectedNetwork()->text(), QStringLiteral("Not connected"));

    // A full reply, then an appended part, then a full one that replaces.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO,
                              wifiReply(true, "Home", Json::array({net("Home", true, -40), net("Cafe", false, -120)})));
    EXPECT_EQ(shownNames(page()), (std::vector<QString>{"Home", "Cafe"}));
    EXPECT_EQ(page()->defaultName()->text(), QStringLiteral("Home"));
    // This line showed the placeholder "Wifi name" before; the first reply puts the board's MAC
    // address in its place.
    EXPECT_EQ(page()->statusText()->text(), QStringLiteral("24:0A:C4:00:00:01"));
    EXPECT_EQ(page()->connectedNetwork()->text(), QStringLiteral("Home"));
    EXPECT_TRUE(page()->connectedIcon()->property("connected").toBool());
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE,
                              wifiReply(false, "Changed", Json::array({net("Office", true, 0)}), /*append=*/true));
    // Only the list of an appended part is used. The reply also says "not connected" and names the
    // network "Changed", and neither may reach the page.
    EXPECT_EQ(shownNames(page()), (std::vector<QString>{"Home", "Cafe", "Office"}));
    EXPECT_EQ(page()->connectedNetwork()->text(), QStringLiteral("Home"));  // the status stays
    // The signal: -120 is drawn empty and held as -100; 0 is full.
    const auto entries = page()->entries();
    // The reply said -120. The value is limited when it is taken in, so the stored item already
    // has -100.
    EXPECT_EQ(entries[1]->item().signal, -100);
    EXPECT_EQ(entries[1]->indicator()->level(), 0);
    EXPECT_EQ(entries[2]->indicator()->level(), 4);
    // A value between the two ends: -100 gives level 0, -60 gives 2 and 0 gives 4.
    EXPECT_EQ(WifiSignalIndicator::levelOf(-60), 2);
    // The lock marks the secure networks only: "Home" has it and "Cafe" does not.
    EXPECT_NE(entries[0]->findChild<QLabel*>(QStringLiteral("wifiItemLock")), nullptr);
    EXPECT_EQ(entries[1]->findChild<QLabel*>(QStringLiteral("wifiItemLock")), nullptr);
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO, wifiReply(false, "", Json::array()));
    // An empty list without "append" is a full reply too, so it clears the three entries instead
    // of adding nothing to them.
    EXPECT_TRUE(page()->entries().empty());
    // The MAC address comes with the reply whether or not the board is connected, so this line
    // does not fall back to the placeholder.
    EXPECT_EQ(page()->statusText()->text(), QStringLiteral("24:0A:C4:00:00:01"));

    // Refresh asks again on both roads.
    w.sender.sent.clear();
    // With the record emptied just before, the two commands counted next are those of this press.
    SettingsWorld::press(bar("wifiRefresh"));
    EXPECT_EQ(roads(CommandTypes::COMM_SYS_WIFI_INFO).size(), 2u);
}

// Presses a secure and an open network of the same list. The first leads to a password prompt, the
// second to a yes-or-no question, and both end in the same connect command.
TEST_F(WifiTabTest, ANetworkEntryAsksForThePasswordOrConfirmsAndConnects) {
    openWifi();
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO,
                              wifiReply(true, "Home", Json::array({net("Home", true, -40), net("Cafe", false, -70)})));
    w.sender.sent.clear();
    SettingsWorld::press(page()->entries()[0]);
    auto* prompt = w.top<RenameDialog>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("Enter the modem password"));
    typeInto(prompt->nameController(), QStringLiteral("1234567"));
    // Seven characters are one short. The eighth, typed into the same field, enables the button.
    EXPECT_FALSE(prompt->confirmButton()->isEnabled());
    typeInto(prompt->nameController(), QStringLiteral("8"));
    EXPECT_TRUE(prompt->confirmButton()->isEnabled());
    SettingsWorld::press(prompt->confirmButton());
    auto sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    // A fatal check, because the lines below read both elements.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_EQ(sent[1].road, ConnectionMode::Internet);
    EXPECT_EQ(sent[0].json["ssid"], "Home");
    EXPECT_EQ(sent[0].json["pass"], "12345678");
    // The uid names the board that is to join the network, here the main board itself. It matters
    // when a command for another board travels through the main one.
    EXPECT_EQ(sent[0].json["uid"], "A0B1C2D3E4F5");
    EXPECT_EQ(sent[0].json["auth"], 0);
    EXPECT_EQ(sent[0].json["sameAsMain"], 0);

    w.sender.sent.clear();
    SettingsWorld::press(page()->entries()[1]);
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    // The question names the network, so the user sees which open network is about to be joined.
    EXPECT_EQ(ask->question()->text(), QStringLiteral("آیا از اتصال به شبکه Cafe اطمینان دارید؟"));
    SettingsWorld::press(ask->confirmButton());
    sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    ASSERT_EQ(sent.size(), 2u);
    // The key is sent with an empty value; it is not left out.
    EXPECT_EQ(sent[0].json["pass"], "");
}

// The button needs two things at once: a reply that says "connected" and a board reached on the
// local network. The first is given from the start and the second is added halfway.
TEST_F(WifiTabTest, DisconnectOnlyWhileConnectedOnTheLocalRoadAndTheDefaultCard) {
    openWifi();
    w.mainBoard().setServerConnected(true);  // reached through the broker only
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO,
                              wifiReply(true, "Home", Json::array({net("Home", true, -40)})));
    EXPECT_EQ(bar("wifiDisconnect"), nullptr);
    w.mainBoard().setNetworkConnected(true);
    // Checks the precondition of the next part. If the mode were another, the missing button would
    // say nothing about the tab.
    ASSERT_EQ(w.mainBoard().connectionMode(), ConnectionMode::Local);
    // The connection was changed on the board by hand, so the dialog is rebuilt to have its
    // buttons made anew for the new mode.
    d->rebuild();
    DialogHost::settle();
    ASSERT_NE(bar("wifiDisconnect"), nullptr);
    w.sender.sent.clear();
    SettingsWorld::press(bar("wifiDisconnect"));
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure you're disconnecting from Wi-Fi?"));
    SettingsWorld::press(ask->confirmButton());
    const auto sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_DISCONNECT);
    // The local road decides only whether the button is offered. The command itself goes out on
    // both roads, as the connect command does.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json["uid"], "A0B1C2D3E4F5");
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_EQ(sent[1].road, ConnectionMode::Internet);

    SettingsWorld::press(page()->infoButton());
    auto* info = w.top<DetailsDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("Default network"));
    // Closes the details first, so the lookup after the next press finds the connection dialog on
    // top.
    SettingsWorld::press(info->acknowledgeButton());
    // Edit opens the connection dialog with the reply's default network.
    SettingsWorld::press(page()->editButton());
    auto* manual = w.top<ManualConnectionDialog>();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->ssidField()->text(), QStringLiteral("Home"));
    EXPECT_EQ(manual->passwordField()->text(), QStringLiteral("secret-pass"));
    // The board being edited is the main board, so there are no other settings it could take over.
    EXPECT_EQ(manual->useMainBox(), nullptr);
}

// Opens the connection dialog directly, without the settings or the Wi-Fi tab, so a test can
// choose the board, the main board and the starting values itself.
class ManualDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        // The dialog fills in the building's remembered network name when it is given none. A name
        // left here would enable the confirm button in the tests that start from an empty field.
        w.home().lastWifiSsid.clear();
    }
    // A null main stands for a dialog that knows of no main board, and its command then goes to
    // the board alone. ssid and pass are the values the dialog starts with. The record is emptied
    // at the end, so it holds what the test's own presses send.
    ManualConnectionDialog* open(KnxDevice& board, KnxDevice* main, const QString& ssid = {},
                                 const QString& pass = {}) {
        auto* dlg =
            w.host->open<ManualConnectionDialog>(*test::parts().auth, engine().messages(),
                                                 test::parts().services->wifiModuleManager, ssid, pass, board, main);
        DialogHost::settle();
        w.sender.sent.clear();
        return dlg;
    }
    // Board 8, which stands for a board that is not the main one.
    KnxDevice& other() const { return *w.home().findDevice(8); }

    ClockGuard clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0, 0))};
    SettingsWorld w;
};

// Checks the rule behind the confirm button without a window. Taking over the main board's
// settings passes whatever the fields hold; otherwise a name is needed, and then the kind of
// security decides about the password.
TEST(ManualConnectionRule, CanContinueOverSecurityAndPasswordLength) {
    struct Case {
        bool useMain;
        const char* ssid;
        WifiSecurity security;
        const char* pass;
        bool expected;
    };
    // With Auto any password passes, even "abc" or none, and Open needs none. Wpa2Psk refuses the
    // seven characters of "1234567" and takes the eight of "12345678". Without a name even a long
    // password does not help, unless the main board's settings are used, as in the last row.
    const Case cases[] = {
        {false, "Home", WifiSecurity::Auto, "abc", true},
        {false, "Home", WifiSecurity::Auto, "", true},
        {false, "Home", WifiSecurity::Open, "", true},
        {false, "Home", WifiSecurity::Wpa2Psk, "1234567", false},
        {false, "Home", WifiSecurity::Wpa2Psk, "12345678", true},
        {false, "Home", WifiSecurity::Wep, "", false},
        {false, "Home", WifiSecurity::Wpa3Ent192, "123456789", true},
        {false, "", WifiSecurity::Auto, "12345678", false},
        {false, "", WifiSecurity::Open, "", false},
        {true, "", WifiSecurity::Wpa2Psk, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualConnectionDialog::canContinue(c.useMain, QString::fromLatin1(c.ssid), c.security,
                                                      QString::fromLatin1(c.pass)),
                  c.expected)
            << c.ssid << " " << wifiSecurityText(c.security).toStdString() << " " << c.pass;
}

// Runs the same rule through the real fields, so it also shows that the button is worked out again
// after each change of the name, the security or the password.
TEST_F(ManualDialogTest, TheConfirmButtonFollowsTheFieldsAndNoneSendsNoPassword) {
    auto* dlg = open(w.mainBoard(), nullptr);
    EXPECT_EQ(dlg->titleLabel()->text(), QStringLiteral("Default network"));
    EXPECT_EQ(dlg->confirmButton()->text(), QStringLiteral("تایید"));
    EXPECT_FALSE(dlg->confirmButton()->isEnabled());
    typeInto(dlg->ssidField(), QStringLiteral("Home"));
    // The security is still Auto, for which a name without a password is enough.
    EXPECT_TRUE(dlg->confirmButton()->isEnabled());
    // The enum value is used as the index, so the entries of the box must stand in the order of
    // WifiSecurity.
    dlg->securityBox()->setCurrentIndex(int(WifiSecurity::Wpa2Psk));
    DialogHost::settle();
    EXPECT_FALSE(dlg->confirmButton()->isEnabled());
    typeInto(dlg->passwordField(), QStringLiteral("1234567"));
    EXPECT_FALSE(dlg->confirmButton()->isEnabled());
    typeInto(dlg->passwordField(), QStringLiteral("8"));
    EXPECT_TRUE(dlg->confirmButton()->isEnabled());

    // "None" hides the password row; what the field holds is not sent, and
    // nothing is asked.
    dlg->securityBox()->setCurrentIndex(int(WifiSecurity::Open));
    DialogHost::settle();
    EXPECT_FALSE(dlg->passwordField()->isVisible());
    SettingsWorld::press(dlg->confirmButton());
    // The question about a missing password belongs to Auto, where it may be an oversight.
    // Choosing "None" has already answered it.
    EXPECT_EQ(w.top<ConfirmationDialog>(), nullptr);
    const auto sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    ASSERT_EQ(sent.size(), 2u);  // the board alone: no main board was given
    EXPECT_EQ(sent[0].board, &w.mainBoard());
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_EQ(sent[1].road, ConnectionMode::Internet);
    // The hidden field still holds "12345678"; the chosen security, not the field, decides what is
    // sent.
    EXPECT_EQ(sent[0].json["pass"], "");
    EXPECT_EQ(sent[0].json["auth"], 1);
    EXPECT_EQ(sent[0].json["ssid"], "Home");
    EXPECT_EQ(sent[0].json["sameAsMain"], 0);
    EXPECT_TRUE(dlg->waiting());
    // While the dialog waits, the progress sign stands in for the button, so the command cannot be
    // confirmed a second time.
    EXPECT_FALSE(dlg->confirmButton()->isVisible());
    EXPECT_TRUE(dlg->progress()->isVisible());
}

// The security stays on Auto with the password left empty. Cancelling must leave the dialog as it
// was, so the second press asks the same question again and only its confirmation sends the two
// commands.
TEST_F(ManualDialogTest, AnEmptyPasswordIsAskedAboutAndCancelSendsNothing) {
    auto* dlg = open(w.mainBoard(), nullptr);
    typeInto(dlg->ssidField(), QStringLiteral("Open Cafe"));
    SettingsWorld::press(dlg->confirmButton());
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("آیا از اتصال به شبکه Open Cafe بدون پسورد اطمینان دارید؟"));
    SettingsWorld::press(ask->cancelButton());
    EXPECT_TRUE(w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT).empty());
    EXPECT_FALSE(dlg->waiting());
    SettingsWorld::press(dlg->confirmButton());
    SettingsWorld::press(w.top<ConfirmationDialog>()->confirmButton());
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT).size(), 2u);
}

// Opens three dialogs one after the other, for the three ways the commands are divided between a
// board and the main board. Each is closed before the next, as a new one starts with its own flag
// and values.
TEST_F(ManualDialogTest, UseMainSendsOnlyToTheMainBoardAndTheMainBoardItselfGetsItOnce) {
    auto* dlg = open(other(), &w.mainBoard(), QStringLiteral("Home"), QStringLiteral("secret-pass"));
    ASSERT_NE(dlg->useMainBox(), nullptr);
    EXPECT_EQ(dlg->useMainBox()->text(), QStringLiteral("Use main device settings"));
    // Space on the focused box toggles it as a keyboard user would.
    dlg->useMainBox()->setFocus();
    QTest::keyClick(dlg->useMainBox(), Qt::Key_Space);
    DialogHost::settle();
    EXPECT_TRUE(dlg->useMain());
    EXPECT_FALSE(dlg->ssidField()->isVisible());
    EXPECT_FALSE(dlg->passwordField()->isVisible());
    EXPECT_FALSE(dlg->securityBox()->isVisible());
    EXPECT_TRUE(dlg->confirmButton()->isEnabled());
    SettingsWorld::press(dlg->confirmButton());
    auto sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
        EXPECT_EQ(s.board, &w.mainBoard());
        EXPECT_EQ(s.json["sameAsMain"], 1);
        // The command is received by the main board, but the uid is that of board 8. This is how
        // the main board learns which board is to get its settings.
        EXPECT_EQ(s.json["uid"], "A0B1C2D3E4F6");
        // The name is still sent, although its field is hidden and the main board's settings are
        // to be used.
        EXPECT_EQ(s.json["ssid"], "Home");
    }
    w.host->stack().close(dlg);
    DialogHost::settle();

    // Without the flag: to the board, then to the main board, each on both
    // roads.
    dlg = open(other(), &w.mainBoard(), QStringLiteral("Home"), QStringLiteral("secret-pass"));
    SettingsWorld::press(dlg->confirmButton());
    sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    // Two boards on two roads: elements 0 and 1 go to board 8, elements 2 and 3 to the main board.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].board, &other());
    EXPECT_EQ(sent[2].board, &w.mainBoard());
    EXPECT_EQ(sent[2].json["uid"], "A0B1C2D3E4F6");
    EXPECT_EQ(sent[2].json["sameAsMain"], 0);
    w.host->stack().close(dlg);
    DialogHost::settle();

    // The main board as its own main board: no check box, one command a road.
    dlg = open(w.mainBoard(), &w.mainBoard(), QStringLiteral("Home"), QStringLiteral("secret-pass"));
    // The board and the main board are the same object here. Treated as two, it would get four
    // commands, each one twice.
    EXPECT_EQ(dlg->useMainBox(), nullptr);
    SettingsWorld::press(dlg->confirmButton());
    sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_EQ(sent[1].road, ConnectionMode::Internet);
}

// Takes the waiting state through its ends: a foreign confirmation, a refusal, the time running
// out, a late confirmation and the right one. Time moves only through the test's clock, so nothing
// here really waits two seconds.
TEST_F(ManualDialogTest, TheWaitEndsAfterTwoSecondsOrWithTheRightBoardsConfirmation) {
    auto* dlg = open(other(), &w.mainBoard(), QStringLiteral("Home"), QStringLiteral("secret-pass"));
    // Becomes null when the dialog is deleted, so the checks after a possible closing need not
    // touch a dead object.
    QPointer<ManualConnectionDialog> alive(dlg);
    SettingsWorld::press(dlg->confirmButton());
    ASSERT_TRUE(dlg->waiting());
    // A confirmation from a board of no concern to the dialog is not its.
    SettingsWorld::routeReply(*w.home().findDevice(9), CommandTypes::COMM_SYS_WIFI_CONNECT, Json{{"r", 0}});
    // Board 9 is neither the board being set up nor its main board.
    EXPECT_TRUE(alive && alive->waiting());
    SettingsWorld::routeReply(other(), CommandTypes::COMM_SYS_WIFI_CONNECT, Json{{"r", 1}});
    // The right board, but with "r" at 1. Only 0 counts as a confirmation, so the wait goes on.
    EXPECT_TRUE(alive && alive->waiting());
    // 1900 ms is still inside the 2 s. The further 200 ms make 2100 and end the wait. tick() is
    // called by hand each time to have the dialog look at the clock.
    Clock::advanceForTest(1900);
    dlg->tick();
    EXPECT_TRUE(dlg->waiting());
    Clock::advanceForTest(200);
    dlg->tick();
    DialogHost::settle();
    EXPECT_FALSE(dlg->waiting());
    EXPECT_TRUE(dlg->confirmButton()->isVisible());
    // Late: the dialog stays.
    SettingsWorld::routeReply(other(), CommandTypes::COMM_SYS_WIFI_CONNECT, Json{{"r", 0}});
    ASSERT_TRUE(alive);
    // Confirm again; the main board's confirmation closes it.
    SettingsWorld::press(dlg->confirmButton());
    // The dialog was opened for board 8 but also sent to the main board, so a confirmation from
    // either one may end it. The clock has not moved since the press, so the closing is not due to
    // the time.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_WIFI_CONNECT, Json{{"r", 0}});
    EXPECT_TRUE(waitFor([&] {
        DialogHost::settle();
        // Deleted and merely hidden both count as closed; the order of the conditions keeps a
        // deleted dialog from being asked.
        return !alive || !alive->isVisible();
    }));
}

// Two dialogs on the same building, with the first one's input as the only source for the second.
// What crosses over is the name in lastWifiSsid.
TEST_F(ManualDialogTest, TheNetworkNameIsRememberedAndNoPasswordEver) {
    auto* dlg = open(w.mainBoard(), nullptr);
    EXPECT_TRUE(dlg->passwordHidden());
    typeInto(dlg->passwordField(), QStringLiteral("home-pass-1"));
    SettingsWorld::press(dlg->revealButton());  // started empty: may be shown
    EXPECT_FALSE(dlg->passwordHidden());
    EXPECT_EQ(dlg->passwordField()->echoMode(), QLineEdit::Normal);
    typeInto(dlg->ssidField(), QStringLiteral("Home"));
    SettingsWorld::press(dlg->confirmButton());
    ASSERT_FALSE(w.sender.sent.empty());
    EXPECT_EQ(w.sender.sent.back().json["pass"], "home-pass-1");
    EXPECT_EQ(w.home().lastWifiSsid, QStringLiteral("Home"));
    w.host->stack().close(dlg);
    DialogHost::settle();

    // The second time: the name is there, the password field empty and
    // masked; what is typed is sent as typed, nothing before it.
    dlg = open(w.mainBoard(), nullptr);
    EXPECT_EQ(dlg->ssidField()->text(), QStringLiteral("Home"));
    EXPECT_TRUE(dlg->passwordField()->text().isEmpty());
    EXPECT_TRUE(dlg->passwordHidden());
    EXPECT_EQ(dlg->passwordField()->echoMode(), QLineEdit::Password);
    typeInto(dlg->passwordField(), QStringLiteral("S3cretWifiPass!"));
    SettingsWorld::press(dlg->confirmButton());
    ASSERT_FALSE(w.sender.sent.empty());
    // Every command is checked, so an old password on just one of the roads would show up too.
    for (const auto& sent : w.sender.sent) EXPECT_EQ(sent.json["pass"], "S3cretWifiPass!");
}

// Here the password comes from the board and not from the user, so the reveal button has no effect
// at first. Compare the test before, where the field starts empty and the same button works.
TEST_F(ManualDialogTest, ABoardsOwnPasswordStaysHiddenAndWhatIsTypedReplacesIt) {
    auto* dlg = open(w.mainBoard(), nullptr, QStringLiteral("Home"), QStringLiteral("board-pass"));
    QLineEdit* field = dlg->passwordField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // The whole text is selected from the start, so the first key typed replaces it and no part of
    // the old password is mixed into the new one.
    EXPECT_EQ(field->selectedText(), QStringLiteral("board-pass"));
    SettingsWorld::press(dlg->revealButton());
    EXPECT_TRUE(dlg->passwordHidden()) << "a password it did not type is not shown";
    // A click inside it selects it whole; the typed password replaces it.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
    QTest::keyClicks(field, QStringLiteral("new-pass-22"));
    DialogHost::settle();
    EXPECT_EQ(field->text(), QStringLiteral("new-pass-22"));
    SettingsWorld::press(dlg->confirmButton());
    ASSERT_FALSE(w.sender.sent.empty());
    EXPECT_EQ(w.sender.sent.back().json["pass"], "new-pass-22");
    // Once the field is empty nothing of the board's password is left in it, and the reveal button
    // works again.
    clearField(field);
    SettingsWorld::press(dlg->revealButton());
    EXPECT_FALSE(dlg->passwordHidden()) << "once cleared, what is typed may be shown";
}

}  // namespace
}  // namespace mahal::test
