// The Users tab with real presses and keys against the account-server peer:
// the rows by viewer (badges, masked numbers, delete buttons, the admin's
// call link), the add flow through the mobile pad, the server's check, the
// code pad and the user dialog, the edit that leaves the settings open, the
// delete with its reload, and the admin change with both codes and the new
// administrator's name; a new user without a name refused, and one the
// server took listed at once.
#include "ui/settings/settings_support.h"

#include "core/l10n/texts_settings.h"
#include "services/guest_profiles.h"
#include "services/user_messages.h"
#include "support/log_capture.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/mobile_pad_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/settings/users_tab.h"
#include "ui/context/router.h"
#include "ui/widgets/keypad.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

namespace mahal::test {
namespace {

// Builds an entry that a test pushes straight into a building's user list, without the server
// taking part. The caller gets ownership. The role is a plain "user" unless given; the other value
// used here is "guest", which the tab leaves out of its rows.
std::unique_ptr<User> listedUser(std::int64_t id, const char* name, const char* mobile, bool admin,
                                 const char* role = "user") {
    auto u = std::make_unique<User>();
    u->id = id;
    u->name = QString::fromUtf8(name);
    u->mobile = QString::fromUtf8(mobile);
    u->isAdmin = admin;
    u->role = QString::fromUtf8(role);
    return u;
}

// Each test gets a fresh fixture, and with it a fresh SettingsWorld with its own server, user and
// window. The helpers read the dialog through d, so openUsers must run before rows, rowOf, bar or
// pageChild; until then d is null.
class UsersTabTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a world
    // whose server did not start, whose window was not exposed or whose user lacks the two
    // buildings.
    void SetUp() override { ASSERT_TRUE(w.ok); }
    // Opens the settings on b and presses the tab's button as a user would. The result is null
    // when the selected tab is of another type. A failed check inside pressTab returns only from
    // pressTab, so a test that needs the tab checks the pointer itself.
    UserTab* openUsers(Building& b) {
        d = w.open(b);
        SettingsWorld::pressTab(d, SettingPages::Users);
        return qobject_cast<UserTab*>(d->selectedTab());
    }
    // Collects the rows afresh at each call, leaving out those that exist but are not visible.
    // After a reload the callers ask again instead of keeping earlier pointers.
    QList<QPushButton*> rows() const {
        QList<QPushButton*> out;
        for (auto* r : d->currentPage()->findChildren<QPushButton*>(QStringLiteral("userRow")))
            if (r->isVisible()) out << r;
        // findChildren gives the order of the object tree, so the rows are sorted from top to
        // bottom to let a test speak of the first one. y() is relative to the parent widget, which
        // makes the order meaningful for rows that share a parent.
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return out;
    }
    // Null when no visible row carries the id. The tests use that as a result of its own, for the
    // guest who must not be listed and for the user who was deleted.
    QPushButton* rowOf(std::int64_t id) const {
        for (QPushButton* r : rows())
            if (r->property("userId").toLongLong() == id) return r;
        return nullptr;
    }
    // Reads the label as shown, so a masked number comes back as its asterisks. The row must not
    // be null and must hold the label, as neither is checked here; nameOf is the same.
    static QString mobileOf(QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("userMobile"))->text(); }
    static QString nameOf(QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("userName"))->text(); }
    // Searches the dialog's whole surface, which takes in the buttons outside the page, such as
    // add and refresh. It gives null when the button is not offered.
    QWidget* bar(const char* name) const { return d->surface()->findChild<QWidget*>(QString::fromLatin1(name)); }
    // Searches the current page alone, for the cards and buttons that belong to the tab's content.
    QWidget* pageChild(const char* name) const { return d->currentPage()->findChild<QWidget*>(QString::fromLatin1(name)); }
    // n is the number of getUsers requests the server has had in total, not those of this press,
    // so a second refresh in one test would pass 2. A failed check ends this helper only; the test
    // goes on after it.
    void refresh(std::size_t n, int expectedRows) {
        SettingsWorld::press(bar("refreshUsersButton"));
        ASSERT_TRUE(w.served("/api/building/getUsers", n));
        // The request reaching the server does not mean that its answer is drawn yet, so the row
        // count is waited for separately.
        ASSERT_TRUE(waitFor([&] {
            DialogHost::settle();
            return rows().size() == expectedRows;
        }));
    }
    // The tests' way to ask for the edit of a row. CreateUserDialog comes up when the viewer may
    // change that user and nothing happens otherwise, so one helper serves both kinds of check.
    static void rightClick(QWidget* row) {
        QTest::mouseClick(row, Qt::RightButton, {}, row->rect().center());
        DialogHost::settle();
    }
    // The keys go to the pad itself and Return confirms the number. Confirming may close the pad,
    // so callers look up the next dialog with top() and do not use the old pointer again.
    void typeOnPad(Keypad* pad, const QString& digits) {
        QTest::keyClicks(pad, digits);
        QTest::keyClick(pad, Qt::Key_Return);
        DialogHost::settle();
    }
    // Looks for the pointer in the stack without following it, so it can be asked after steps that
    // might have closed the dialog.
    bool stillOpen() const { return w.host->stack().dialogs().contains(d); }

    SettingsWorld w;
    BuildingSettingsDialog* d = nullptr;
};

// The home building is both owned and administered by the viewer, the case with the full set of
// rights. The tests after this one take away one condition at a time and expect the matching
// buttons to go.
TEST_F(UsersTabTest, TheOwningAdminSeesEveryNumberTheBadgeAndTheActions) {
    openUsers(w.home());
    // Two rows are expected: the viewer as administrator, and Reza.
    refresh(1, 2);
    const auto list = rows();
    ASSERT_EQ(list.size(), 2);
    // The admin first, the viewer's own row marked.
    EXPECT_EQ(list[0]->property("userId").toLongLong(), w.user->id);
    // U+2068 and U+2069 are Unicode's first strong isolate and its closing mark. They keep the
    // direction of the name, which may be Persian, from reordering the "(You)" behind it.
    EXPECT_EQ(nameOf(list[0]), QChar(0x2068) + w.user->name + QChar(0x2069) + QStringLiteral(" (You)"));
    EXPECT_NE(list[0]->findChild<QLabel*>(QStringLiteral("adminBadge")), nullptr);
    EXPECT_EQ(list[0]->findChild<QLabel*>(QStringLiteral("adminBadge"))->text(), QStringLiteral("Admin"));
    EXPECT_TRUE(nameOf(list[1]).contains(QStringLiteral("Reza")));
    EXPECT_EQ(mobileOf(list[1]), QStringLiteral("09350000000"));
    EXPECT_EQ(list[1]->findChild<QLabel*>(QStringLiteral("adminBadge")), nullptr);
    // Every row has the delete button here, the viewer's own included.
    for (QPushButton* r : list) EXPECT_NE(r->findChild<QPushButton*>(QStringLiteral("deleteUserButton")), nullptr);
    EXPECT_NE(pageChild("changeAdminButton"), nullptr);
    EXPECT_EQ(pageChild("anotherManagerCard"), nullptr);
    EXPECT_NE(bar("addUserButton"), nullptr);
}

// The viewer is neither the administrator nor on the list of those who may change the villa. The
// entries are added to the building before the dialog opens, so the page is built with them.
TEST_F(UsersTabTest, AnotherManagersBuildingMasksNumbersAndOffersNoChanges) {
    Building& villa = w.villa();
    // Each entry stands for one case: 61 is an administrator with a plain number, 62 an ordinary
    // user, 63 a guest, and 64 an administrator whose number holds a space, letters and a
    // semicolon.
    villa.users.push_back(listedUser(61, "Mina", "09121112222", true));
    villa.users.push_back(listedUser(62, "Ali", "09125556666", false));
    villa.users.push_back(listedUser(63, "Visitor", "09127778888", false, "guest"));
    villa.users.push_back(listedUser(64, "Odd", "0912 111;x", true));
    QUrl opened;
    // Takes the place of the program's way to open links, so the address is recorded for the check
    // below and no calling program is started.
    w.host->app->context().openUrl = [&opened](const QUrl& u) { opened = u; };
    openUsers(villa);
    EXPECT_NE(pageChild("anotherManagerCard"), nullptr);
    EXPECT_EQ(pageChild("changeAdminButton"), nullptr);
    EXPECT_EQ(bar("addUserButton"), nullptr);
    EXPECT_NE(bar("refreshUsersButton"), nullptr);
    // The guest is never listed.
    EXPECT_EQ(rowOf(63), nullptr);
    // Four entries were added and the guest is left out, which makes three; the viewer's own row
    // is the fourth.
    ASSERT_EQ(rows().size(), 4);
    // The three rules for numbers in one list: an ordinary user's is masked, an administrator's is
    // readable so that it can be called, and the viewer always reads their own.
    EXPECT_EQ(mobileOf(rowOf(62)), QStringLiteral("***********"));
    EXPECT_EQ(mobileOf(rowOf(61)), QStringLiteral("09121112222"));
    EXPECT_EQ(mobileOf(rowOf(w.user->id)), w.user->mobile);
    for (QPushButton* r : rows()) EXPECT_EQ(r->findChild<QPushButton*>(QStringLiteral("deleteUserButton")), nullptr);
    // The admin's call opens a tel link of its digits; a number with other
    // characters gets no button.
    SettingsWorld::press(rowOf(61)->findChild<QPushButton*>(QStringLiteral("callButton")));
    EXPECT_EQ(opened, QUrl(QStringLiteral("tel://09121112222")));
    EXPECT_EQ(rowOf(64)->findChild<QPushButton*>(QStringLiteral("callButton")), nullptr);
    // The number of 62 has only digits and could be dialled, so here it is the missing
    // administrator role that keeps the button away.
    EXPECT_EQ(rowOf(62)->findChild<QPushButton*>(QStringLiteral("callButton")), nullptr);
    // No edit on a long press.
    rightClick(rowOf(62));
    EXPECT_EQ(w.top<CreateUserDialog>(), nullptr);
}

// The same building and viewer as in the first test, with one thing added: an active employee link
// between the two. It takes the change, delete and edit actions away while the numbers stay
// readable.
TEST_F(UsersTabTest, AnAdminOnSupportAccessSeesNumbersButChangesNothing) {
    auto link = std::make_shared<Employee>();
    link->building_id = w.home().id;
    link->employee_id = w.user->id;
    link->active = true;
    w.user->employees.push_back(link);
    openUsers(w.home());
    EXPECT_EQ(pageChild("changeAdminButton"), nullptr);
    ASSERT_NE(rowOf(44), nullptr);
    EXPECT_EQ(mobileOf(rowOf(44)), QStringLiteral("09350000000"));
    EXPECT_EQ(rowOf(44)->findChild<QPushButton*>(QStringLiteral("deleteUserButton")), nullptr);
    rightClick(rowOf(44));
    EXPECT_EQ(w.top<CreateUserDialog>(), nullptr);
    // An admin who is not the owner adds nobody.
    w.host->stack().closeAll();
    // The link is removed before the owner is changed, so the missing add button below can come
    // only from the ownership. 99 is an id other than the viewer's.
    w.user->employees.clear();
    w.home().user_id = 99;
    openUsers(w.home());
    EXPECT_EQ(bar("addUserButton"), nullptr);
}

// Follows one add from the mobile pad over the server's check and the code pad to the editor, then
// starts another on the same tab. The second run shows that nothing of the first person is carried
// over.
TEST_F(UsersTabTest, TwoAddsInARowTheNewPersonThenAKnownOne) {
    UserTab* tab = openUsers(w.home());
    ASSERT_NE(tab, nullptr);
    SettingsWorld::press(bar("addUserButton"));
    auto* mobile = w.top<MobilePadDialog>();
    ASSERT_NE(mobile, nullptr);
    // Nine digits are typed because the pad already holds the leading "09": 351112233 becomes
    // 09351112233, as the check of the edited user below confirms.
    typeOnPad(mobile->keypad(), QStringLiteral("351112233"));
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    // The same address serves the add and the change of administrator; this flag tells them apart
    // and is "false" in the other flow.
    EXPECT_EQ(w.server->requestsTo("/api/newCheckPhone").back().queryValue("addNewUser"), std::string("true"));
    EXPECT_EQ(w.top<CodePadDialog>()->keypad()->length(), 5);
    typeOnPad(w.top<CodePadDialog>()->keypad(), QString::fromStdString(w.server->userCode));
    auto* editor = w.top<CreateUserDialog>();
    ASSERT_NE(editor, nullptr);
    // A number the server does not know: a new user, no name.
    EXPECT_EQ(tab->editedUser()->id, 0);
    EXPECT_EQ(tab->editedUser()->mobile, QStringLiteral("09351112233"));
    // The code typed on the pad becomes the password of the edited user.
    EXPECT_EQ(tab->editedUser()->password, QString::fromStdString(w.server->userCode));
    ASSERT_NE(editor->nameField(), nullptr);
    EXPECT_EQ(editor->nameField()->text(), QString());
    // Without a name, or with blanks only, nothing is sent: the editor
    // says so and stays for the name.
    std::vector<QString> said;
    // Messages are collected as "title|text" so that one comparison covers both parts and shows
    // that there was exactly one message.
    engine().messages().setSnackbarSink([&](const QString& title, const QString& text) {
        said.push_back(title + u'|' + text);
        return true;
    });
    // The empty string covers a missing name and the three spaces a name that is blank once
    // trimmed. Both must lead to the same refusal, so the record is emptied before each round.
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        said.clear();
        editor->nameField()->clear();
        typeText(editor->nameField(), QString::fromLatin1(blank));
        SettingsWorld::press(editor->doneButton());
        DialogHost::settle();
        EXPECT_EQ(w.server->requestsTo("/api/building/addUser").size(), 0u);
        EXPECT_EQ(w.top<CreateUserDialog>(), editor);
        EXPECT_EQ(said, std::vector<QString>{QStringLiteral("Warning|The name cannot be empty")});
        EXPECT_TRUE(editor->nameField()->hasFocus());
    }
    // The sink refers to the local vector, so it is taken out before the test ends. The loop above
    // uses only EXPECT checks, which do not return, so a failed one still leads here.
    engine().messages().setSnackbarSink({});
    editor->nameField()->clear();
    typeText(editor->nameField(), QStringLiteral("Nima"));
    SettingsWorld::press(editor->doneButton());
    ASSERT_TRUE(w.served("/api/building/addUser"));
    ASSERT_TRUE(w.served("/api/building/getUsers"));
    // The server took it: the new user is listed without a refresh pressed.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        for (QPushButton* r : rows())
            if (nameOf(r).contains(QStringLiteral("Nima"))) return true;
        return false;
    }));
    // The editor closed the mobile pad beneath it; the settings stay.
    EXPECT_EQ(w.top<MobilePadDialog>(), nullptr);
    EXPECT_TRUE(stillOpen());

    // The second add starts empty and takes the known person's id and name.
    SettingsWorld::press(bar("addUserButton"));
    // Checked before a number is typed: an id or name left from Nima would otherwise travel into
    // the next person's request.
    EXPECT_EQ(tab->editedUser()->id, 0);
    EXPECT_EQ(tab->editedUser()->name, QString());
    // With the leading "09" this is 09350000000, the number of Reza, whom the server knows. The id
    // 44 and the name therefore come from its answer and not from anything typed.
    typeOnPad(w.top<MobilePadDialog>()->keypad(), QStringLiteral("350000000"));
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    typeOnPad(w.top<CodePadDialog>()->keypad(), QString::fromStdString(w.server->userCode));
    editor = w.top<CreateUserDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(tab->editedUser()->id, 44);
    EXPECT_EQ(tab->editedUser()->name, QStringLiteral("Reza"));
    EXPECT_EQ(editor->parameters().value("user_id", std::string()), "44");
}

// Edit and delete run one after the other on the same open settings. Unlike the add, the edit has
// no pad beneath it, so closing the editor must bring the settings back to the top.
TEST_F(UsersTabTest, AnEditClosesOnlyItselfAndADeleteReloadsTheList) {
    // Each change pauses the server's forced synchronisation.
    std::vector<bool> paused;
    mahal::test::engine().guestCodes().setForceSyncSwitch([&paused](bool on) { paused.push_back(on); });
    // Removes the switch on every way out, including the early return of a failed ASSERT. It is
    // declared after the vector and so destroyed before it, which keeps the switch from outliving
    // what it writes to.
    struct Unset {
        ~Unset() { mahal::test::engine().guestCodes().setForceSyncSwitch(nullptr); }
    } unset;
    openUsers(w.home());
    ASSERT_NE(rowOf(44), nullptr);
    rightClick(rowOf(44));
    auto* editor = w.top<CreateUserDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parameters().value("user_id", std::string()), "44");
    // Nothing was altered in the editor, yet confirming still sends the user to the server.
    SettingsWorld::press(editor->doneButton());
    ASSERT_TRUE(w.served("/api/building/addUser"));
    ASSERT_TRUE(waitFor([&] { return w.top<CreateUserDialog>() == nullptr; }));
    DialogHost::settle();
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(w.host->stack().top(), d);
    EXPECT_EQ(paused, std::vector<bool>{true});

    SettingsWorld::press(rowOf(44)->findChild<QPushButton*>(QStringLiteral("deleteUserButton")));
    auto* ask = w.top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure you want to delete the user?"));
    SettingsWorld::press(ask->confirmButton());
    ASSERT_TRUE(w.served("/api/building/removeUser"));
    EXPECT_EQ(w.server->requestsTo("/api/building/removeUser").back().queryValue("user_id"), std::string("44"));
    // The viewer's row is asked for as well, because a list that is empty for a moment during the
    // reload would satisfy the second condition alone.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return rowOf(w.user->id) != nullptr && rowOf(44) == nullptr;
    }));
    // The server's array is empty although the viewer is still shown, so it held only Reza; the
    // administrator is not part of it.
    EXPECT_TRUE(w.server->userRecord()["buildings"][0]["users"].empty());
    // The edit gave the first true and the delete the second. No false is recorded in between.
    EXPECT_EQ(paused, (std::vector<bool>{true, true}));
}

// The order is fixed: the new administrator's number, their code, the old administrator's code,
// and a name only because the server knows no one with this number. The request that makes the
// change goes out last and carries all of it.
TEST_F(UsersTabTest, TheAdminChangeTakesBothCodesAndAsksTheNameTheServerLacks) {
    LogCapture logs;
    // The world has already synchronised while it was built, so the count is taken first. Waiting
    // for one more than this proves a new synchronisation; waiting for one would pass at once.
    const std::size_t syncs = w.server->requestsTo("/api/synchronization").size();
    openUsers(w.home());
    SettingsWorld::press(pageChild("changeAdminButton"));
    auto* mobile = w.top<MobilePadDialog>();
    ASSERT_NE(mobile, nullptr);
    QTest::keyClicks(mobile->keypad(), QStringLiteral("361112233"));
    EXPECT_EQ(mobile->keypad()->text(), QStringLiteral("09361112233"));
    QTest::keyClick(mobile->keypad(), Qt::Key_Return);
    DialogHost::settle();
    EXPECT_EQ(w.top<MobilePadDialog>(), nullptr);
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    EXPECT_EQ(w.server->requestsTo("/api/newCheckPhone").back().queryValue("addNewUser"), std::string("false"));
    EXPECT_EQ(w.top<CodePadDialog>()->instruction()->text(), QStringLiteral("Verification code sent to new administrator"));
    typeOnPad(w.top<CodePadDialog>()->keypad(), QString::fromStdString(w.server->newAdminCode));
    ASSERT_TRUE(w.served("/api/building/changeBuildingAdminConfirmation/5"));
    const auto confirm = w.server->requestsTo("/api/building/changeBuildingAdminConfirmation/5").back();
    EXPECT_EQ(confirm.queryValue("newAdminNumber"), std::string("09361112233"));
    // The second pad opens only after the server has answered the first code, hence the wait. The
    // instruction checked next tells the two pads apart, as both are of the same type.
    ASSERT_TRUE(waitFor([&] { return w.top<CodePadDialog>() != nullptr; }));
    EXPECT_EQ(w.top<CodePadDialog>()->instruction()->text(), QStringLiteral("Verification code sent to old administrator"));
    typeOnPad(w.top<CodePadDialog>()->keypad(), QString::fromStdString(w.server->oldAdminCode));
    auto* name = w.top<RenameDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("Enter the name of the new administrator"));
    typeText(name->nameController(), QStringLiteral("Ali"));
    QTest::keyClick(name->nameController(), Qt::Key_Return);
    ASSERT_TRUE(w.served("/api/building/changeBuildingAdmin"));
    const auto change = w.server->requestsTo("/api/building/changeBuildingAdmin").back();
    // queryValue is empty when the parameter is absent. With no known person there is no id to
    // send, so the name and the mobile number describe the new administrator.
    EXPECT_FALSE(change.queryValue("user_id"));
    EXPECT_EQ(change.queryValue("name"), std::string("Ali"));
    EXPECT_EQ(change.queryValue("mobile"), std::string("09361112233"));
    // "code" belongs to the new administrator and "adminCode" to the old one; this pair of checks
    // catches the two being exchanged.
    EXPECT_EQ(change.queryValue("code"), w.server->newAdminCode);
    EXPECT_EQ(change.queryValue("adminCode"), w.server->oldAdminCode);
    EXPECT_EQ(change.queryValue("building_id"), std::string("5"));
    // Synchronised, the user lands on the dashboard, no longer the admin.
    ASSERT_TRUE(w.served("/api/synchronization", syncs + 1));
    // Both conditions are needed: the route shows that the dashboard was reached, and the depth of
    // 0 that no dialog, the settings included, is left over it.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return w.host->app->router().currentRoute() == QStringLiteral("/dashboard") && w.host->stack().depth() == 0;
    }));
    // The log says how it went, never with a code.
    EXPECT_TRUE(logs.contains(QStringLiteral("admin change: accepted")));
    EXPECT_FALSE(logs.contains(QString::fromStdString(w.server->newAdminCode)));
    EXPECT_FALSE(logs.contains(QString::fromStdString(w.server->oldAdminCode)));
}

// Needs no window or server, as the rule is a plain function of the text. "++98" has one plus too
// many, "98+12" has it in the wrong place, and an empty number has nothing to dial.
TEST(UsersTabNumbers, OnlyDigitsWithOneLeadingPlusAreDialable) {
    struct Case {
        const char* number;
        bool dialable;
    };
    for (const Case& c : {Case{"09121234567", true}, Case{"+989121234567", true}, Case{"", false},
                          Case{"0912 123", false}, Case{"++98", false}, Case{"0912;reboot", false},
                          Case{"0912/../x", false}, Case{"98+12", false}})
        EXPECT_EQ(isDialableNumber(QString::fromLatin1(c.number)), c.dialable) << c.number;
}

}  // namespace
}  // namespace mahal::test
