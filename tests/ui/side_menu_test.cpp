// The dashboard's side menu (its rows by touch-panel mode, guest status,
// role, stored setting and messages; the profile edits against the
// account-server peer), the application settings (the language for the
// whole window, the logout setting) and the help button; driven with real
// mouse and key events.
#include "dashboard_support.h"
#include "support/world.h"

#include "core/statics.h"
#include "peers/account_server.h"
#include "ui/dialogs/application_settings_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/settings/package_manager_dialog.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/widgets/keypad.h"
#include "ui/pages/dashboard_page.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "ui/pages/side_menu.h"
#include "support/account_settings.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace {

// The fixture drives the menu as a user does: a test sets a user on the shared engine, opens the
// window, presses the menu button and reads or clicks rows by their names. Window pointers are
// looked up again through page() and top(), because tests replace the window, and a change of
// language draws the page anew. The touch-panel flag and the server version live on the engine and
// not on the window, so they are put back after each test.
class SideMenuTest : public ::testing::Test, public DashboardWindow {
protected:
    void TearDown() override {
        test::engine().auth().setTouchPanel(false);
        // The test of the download row sets 10.1.0; left in place it would add a downloadVersion
        // row to the exact row lists that other tests compare.
        test::engine().serverVersion().set(QStringLiteral("0.0.0"));
    }
    // Null when the current page is not the dashboard. Ask again after a step that may redraw the
    // page instead of keeping the pointer.
    DashboardPage* page() const { return qobject_cast<DashboardPage*>(app->router().currentPage()); }
    DialogOverlay* top() const { return app->dialogs().top(); }
    // Needs the dashboard as current page, since page() is used unchecked. The returned menu
    // belongs to that page and is gone once the window is reset.
    SideMenu* openMenu() {
        QTest::mouseClick(page()->menuButton(), Qt::LeftButton);
        settle();
        return page()->sideMenu();
    }
    void click(MenuRow* row) {
        // An ASSERT returns only from the function it stands in: a null row is reported and not
        // clicked, but the calling test runs on.
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
    }
};

TEST_F(SideMenuTest, RowsByTouchPanelModeGuestStatusAndRole) {
    struct Case {
        const char* what;
        bool touchPanel;
        const char* role;
        bool guest;
        bool messages;
        // Without a value the key is absent from the store, which is a different case from a
        // stored text such as "yes".
        std::optional<QString> showLogout;
        QStringList rows;
    };
    // The order counts as well as the names, since rowNames() is compared as a whole list. The
    // cases that differ from this plain user spell out their own list.
    const QStringList user = {"name", "email", "mobile", "synchronize", "addDevice", "version", "settings", "logout"};
    // Each case isolates one rule. The touch panel wins over the role: its user is an admin, yet
    // packageManager, email, mobile, addDevice and logout are all absent. A guest keeps logout but
    // loses the account rows. Messages add inbox in each mode tried. Of the stored settings only
    // the text "false" takes logout away; "yes" and "true" leave the plain user's list as it was.
    const Case cases[] = {
        {"a user", false, "user", false, false, std::nullopt, user},
        {"an admin with messages", false, "admin", false, true, std::nullopt,
         {"name", "email", "mobile", "synchronize", "addDevice", "packageManager", "version", "settings", "inbox",
          "logout"}},
        {"an employee of the devices", false, "employee_devices", false, false, std::nullopt,
         {"name", "email", "mobile", "synchronize", "addDevice", "packageManager", "version", "settings", "logout"}},
        {"a guest with messages", false, "guest", true, true, std::nullopt,
         {"name", "version", "settings", "inbox", "logout"}},
        {"a touch panel with messages", true, "admin", false, true, std::nullopt,
         {"name", "synchronize", "version", "settings", "inbox"}},
        {"logout hidden by the setting", false, "user", false, false, QStringLiteral("false"),
         {"name", "email", "mobile", "synchronize", "addDevice", "version", "settings"}},
        {"a setting that is no boolean", false, "user", false, false, QStringLiteral("yes"), user},
        {"the setting true", false, "user", false, false, QStringLiteral("true"), user},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh user for each case, so the guest flag and messages of one case can't reach the
        // next.
        auto u = userWith({{101, QStringLiteral("خانه")}, {102, QStringLiteral("ویلا")}}, QLatin1String(c.role));
        u->guest = c.guest;
        if (c.messages) u->messages = {serverMessage(1, QStringLiteral("خبر"))};
        test::engine().auth().setUser(u);
        test::engine().auth().setTouchPanel(c.touchPanel);
        // Cleared before the optional write, or the "false" of one case would still hide logout in
        // the case after it. All state is set before open(), so the window is built from it.
        stored.clear();
        if (c.showLogout) stored[QStringLiteral("showLogout")] = *c.showLogout;
        open();
        SideMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->rowNames(), c.rows);
        // A touch panel shows a fixed word in place of the user's name, although a user is set
        // there too.
        EXPECT_EQ(menu->row(QStringLiteral("name"))->label()->text(),
                  c.touchPanel ? QStringLiteral("تاچ پنل") : u->name);
        // The window goes before the flag is turned back, so no page is alive while the mode
        // changes.
        app.reset();
        test::engine().auth().setTouchPanel(false);
    }
}

// Both reading directions are tried with both ways of closing, a tap beside the menu and the
// Escape key. The start edge is the right one in Persian and the left one in English.
TEST_F(SideMenuTest, TheDrawerOpensAtTheStartEdgeAndATapOutsideClosesIt) {
    test::engine().auth().setUser(userWith({{101, QStringLiteral("خانه")}}));
    for (Language lang : {Language::Fa, Language::En}) {
        open({1024, 700}, lang);
        SideMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        // At the left edge x is 0, at the right edge of a 1024-pixel window it is above 0. The
        // comparison thus has to be true for Persian and false for English.
        EXPECT_EQ(menu->geometry().x() > 0, lang == Language::Fa) << "the start edge";
        // The version reads left to right after its word.
        EXPECT_TRUE(menu->row(QStringLiteral("version"))->label()->text().contains(Statics::appVersion()));
        // The point has to lie on the side away from the menu: 20 pixels from the left when the
        // menu is on the right, and x = 1000 of 1024 when it is on the left.
        const QPoint outside = lang == Language::Fa ? QPoint(20, 300) : QPoint(1000, 300);
        // The click goes to the drawer widget and not to the menu, so the point is in the drawer's
        // coordinates.
        QTest::mouseClick(page()->findChild<QWidget*>(QStringLiteral("menuDrawer")), Qt::LeftButton, {}, outside);
        settle();
        EXPECT_FALSE(page()->isMenuOpen());
        // The tap has closed the menu, so it is opened again to give Escape something to close.
        openMenu();
        QTest::keyClick(page()->sideMenu(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(page()->isMenuOpen());
    }
}

TEST_F(SideMenuTest, EmailLabelsAndTheNewerVersionsDownloadRow) {
    struct Case {
        QString email;
        int verified;
        QString label;
    };
    // The three states of an email: confirmed shows the address itself, none asks to register one,
    // and an address with verified 0 asks to confirm it.
    const Case cases[] = {{QStringLiteral("sara@example.com"), 1, QStringLiteral("sara@example.com")},
                          {QString(), 0, QStringLiteral("Register Email")},
                          {QStringLiteral("sara@example.com"), 0, QStringLiteral("Confirm Email")}};
    // Higher than the app's own version, which the splash page's test reads as 10.0.9: the second
    // part decides, 1 over 0. Set before the windows open and kept for all cases, the Persian one
    // below included.
    test::engine().serverVersion().set(QStringLiteral("10.1.0"));
    for (const Case& c : cases) {
        auto u = userWith({{101, QStringLiteral("خانه")}});
        u->email = c.email;
        u->email_verified = c.verified;
        test::engine().auth().setUser(u);
        open({1024, 700}, Language::En);
        SideMenu* menu = openMenu();
        EXPECT_EQ(menu->row(QStringLiteral("email"))->label()->text(), c.label);
        // English: the version right after the label; Persian: after a blank.
        MenuRow* download = menu->row(QStringLiteral("downloadVersion"));
        ASSERT_NE(download, nullptr);
        // U+2066 starts a left-to-right isolate, which keeps the number's parts in order inside
        // right-to-left text. Only the start is compared, so what follows the number is left open.
        EXPECT_TRUE(download->label()->text().startsWith(QStringLiteral("Download Version\u206610.1.0")));
        click(download);
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last().scheme(), QStringLiteral("https"));
        app.reset();
    }
    // The user of the last case and the server version are still set on the engine; only the
    // window is new.
    open({1024, 700}, Language::Fa);
    EXPECT_TRUE(openMenu()->row(QStringLiteral("downloadVersion"))->label()->text().startsWith(
        QStringLiteral("دانلود نسخه \u206610.1.0")));
}

TEST_F(SideMenuTest, LogoutAsksFirstAndSettingsOpenInNormalOrAdvancedMode) {
    test::engine().auth().setUser(userWith({{101, QStringLiteral("خانه")}}));
    open();
    SideMenu* menu = openMenu();
    click(menu->row(QStringLiteral("logout")));
    auto* question = qobject_cast<ConfirmationDialog*>(top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("خروج از حساب کاربری"));
    // The question has to be answered before the test goes on, as the dialog lies over the menu.
    // Cancelling must leave the user set.
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_NE(test::engine().auth().user(), nullptr) << "cancelled: still logged in";

    // The same menu pointer serves on: neither the cancelled question nor the settings dialog
    // takes the menu away.
    click(menu->row(QStringLiteral("settings")));
    auto* normal = qobject_cast<ApplicationSettingsDialog*>(top());
    ASSERT_NE(normal, nullptr);
    // The logout row is what tells the two modes apart: null after a click, present after a long
    // press.
    EXPECT_EQ(normal->logoutRow(), nullptr);
    EXPECT_EQ(normal->titleLabel()->text(), QStringLiteral("تنظیمات"));
    // Either form is accepted, a dialog without the button or one that keeps it hidden.
    EXPECT_TRUE(!normal->closeButton() || !normal->closeButton()->isVisible()) << "no close button";
    QTest::mouseClick(normal->doneButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(app->dialogs().depth(), 0);

    // A long press: held past the long-press time, then let go.
    MenuRow* settings = menu->row(QStringLiteral("settings"));
    // With an interval of 0 the hold timer fires as soon as events are processed, so the long
    // press needs no real waiting.
    settings->holdTimer().setInterval(0);
    QTest::mousePress(settings, Qt::LeftButton);
    // Events have to run between press and release. Without this step the release would come
    // before the timer had fired, and the gesture would be a plain click.
    settle();
    QTest::mouseRelease(settings, Qt::LeftButton);
    settle();
    // Depth 1 shows that the release after the hold did not open a second dialog on top of the
    // first.
    ASSERT_EQ(app->dialogs().depth(), 1) << "a long press is no click";
    auto* advanced = qobject_cast<ApplicationSettingsDialog*>(top());
    ASSERT_NE(advanced, nullptr);
    ASSERT_NE(advanced->logoutRow(), nullptr);
    EXPECT_EQ(advanced->titleLabel()->text(), QStringLiteral("تنظیمات پیشرفته"));
}

TEST_F(SideMenuTest, TheLogoutSettingTurnsOnEachPressOfItsRowOnly) {
    struct Case {
        std::optional<QString> stored;
        bool ticked;
        QString afterOne, afterTwo;
    };
    // Only "false" unticks the box; no value and "yes" both count as true. Presses write plain
    // booleans, so "yes" goes to "false" and then to "true" and never comes back.
    const Case cases[] = {{std::nullopt, true, QStringLiteral("false"), QStringLiteral("true")},
                          {QStringLiteral("yes"), true, QStringLiteral("false"), QStringLiteral("true")},
                          {QStringLiteral("false"), false, QStringLiteral("true"), QStringLiteral("false")}};
    test::engine().auth().setUser(userWith({{101, QStringLiteral("خانه")}}));
    for (const Case& c : cases) {
        stored.clear();
        if (c.stored) stored[QStringLiteral("showLogout")] = *c.stored;
        open();
        // The last argument asks for the advanced mode, the one that has the logout row and its
        // box.
        auto* d = openDialog<ApplicationSettingsDialog>(page(), app->context(), true);
        settle();
        EXPECT_EQ(d->logoutBox()->isChecked(), c.ticked);
        QTest::mouseClick(d->logoutBox(), Qt::LeftButton);
        // "-" stands for an absent key on both sides. With nothing stored, the check therefore
        // proves that the click wrote no value at all, not even the default.
        EXPECT_EQ(stored.value(QStringLiteral("showLogout"), QStringLiteral("-")), c.stored.value_or(QStringLiteral("-")))
            << "the box itself changes nothing";
        // This press goes to the row itself, halfway along and ten pixels down, and it is the row
        // that writes the setting. The box then follows the stored value.
        QTest::mouseClick(d->logoutRow(), Qt::LeftButton, {}, QPoint(d->logoutRow()->width() / 2, 10));
        EXPECT_EQ(stored.value(QStringLiteral("showLogout")), c.afterOne);
        EXPECT_EQ(d->logoutBox()->isChecked(), c.afterOne == QLatin1String("true"));
        QTest::mouseClick(d->logoutRow(), Qt::LeftButton, {}, QPoint(d->logoutRow()->width() / 2, 10));
        EXPECT_EQ(stored.value(QStringLiteral("showLogout")), c.afterTwo);
        app.reset();
    }
}

// Goes from Persian to English and back, so each direction of the change is seen once and the
// second round starts from a window that was already redrawn.
TEST_F(SideMenuTest, ChoosingALanguageRedrawsTheWholeWindowWithoutARestart) {
    test::engine().auth().setUser(userWith({{101, QStringLiteral("خانه")}, {102, QStringLiteral("ویلا")}}));
    open();
    click(openMenu()->row(QStringLiteral("settings")));
    // This pointer is kept through both rounds on purpose: the settings dialog has to survive the
    // redraw, while the page is fetched again each time.
    auto* settings = qobject_cast<ApplicationSettingsDialog*>(top());
    ASSERT_NE(settings, nullptr);
    struct Step {
        const char* choice;
        const char* code;
        Qt::LayoutDirection dir;
        const char* title;
        const char* dialogTitle;
        const char* language;
    };
    const Step steps[] = {{"English", "en", Qt::LeftToRight, "Dashboard", "Settings", "English"},
                          {"فارسی", "fa", Qt::RightToLeft, "داشبورد", "تنظیمات", "فارسی"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        QTest::mouseClick(settings->languageRow(), Qt::LeftButton);
        settle();
        auto* picker = qobject_cast<LanguageDialog*>(top());
        ASSERT_NE(picker, nullptr);
        QPushButton* choice = nullptr;
        // The name may be the button's own text or stand in a label inside it, so both are tried;
        // findChild() is checked for null before its text is read.
        for (QPushButton* b : picker->choices())
            if (b->text() == QString::fromUtf8(s.choice) ||
                (b->findChild<QLabel*>() && b->findChild<QLabel*>()->text() == QString::fromUtf8(s.choice)))
                choice = b;
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
        settle();
        EXPECT_EQ(stored.value(QStringLiteral("locale")), QLatin1String(s.code));
        // The window and the application are checked apart: new top-level widgets take their
        // direction from the application, not from this window.
        EXPECT_EQ(app->layoutDirection(), s.dir);
        EXPECT_EQ(QApplication::layoutDirection(), s.dir);
        // The page was drawn again in the language, the dialog stayed and
        // redrew itself.
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->title()->text(), QString::fromUtf8(s.title));
        EXPECT_EQ(page()->layoutDirection(), s.dir);
        // Compared before the dialog is used again: had it been replaced, the old pointer would be
        // dangling, and the ASSERT stops the test here.
        ASSERT_EQ(top(), settings);
        EXPECT_EQ(settings->layoutDirection(), s.dir);
        EXPECT_EQ(settings->titleLabel()->text(), QString::fromUtf8(s.dialogTitle));
        // The row holds more than one label. The language's name may be the first or the last of
        // them, so the check doesn't depend on their order.
        EXPECT_TRUE(settings->languageRow()->findChildren<QLabel*>().last()->text() == QString::fromUtf8(s.language) ||
                    settings->languageRow()->findChildren<QLabel*>().first()->text() == QString::fromUtf8(s.language));
    }
}

// The help button against the account-server peer.
class HelpTest : public SideMenuTest {
protected:
    // The peer runs before the settings are pointed at it, and the user carries a token sealed
    // from the peer's own account, so requests from the window are made as that account.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(settings, *server);
        // Ends in a slash, while the links expected below have a single slash before "helps": the
        // address and the path must be joined without doubling it.
        settings.set("help.siteAddress", "https://help.corvello.example/");
        auto u = userWith({{101, QStringLiteral("خانه")}});
        u->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().setUser(u);
        test::engine().auth().mobile = u->mobile;
    }
    void TearDown() override {
        // The window goes first, so nothing in it is still talking to the peer when that stops;
        // the base class then resets the engine.
        app.reset();
        server->stop();
        SideMenuTest::TearDown();
    }
    // Presses the help button and waits for the server's answer.
    void pressHelp() {
        // Tests press more than once, so the wait is for one request more than before; an older
        // one can't satisfy it.
        const auto before = server->requestsTo("/api/Helps/tagSearch").size();
        QTest::mouseClick(page()->helpButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/Helps/tagSearch").size() > before; }));
        // The peer counts a request before the page has handled the answer. A fixed wait is used
        // because some answers must change nothing, which leaves no event to wait for.
        QTest::qWait(200);  // the answer's way back to the page
        settle();
    }
    // Declared before the server, so it is destroyed after it: the folder outlasts the peer that
    // was given its path.
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
};

TEST_F(HelpTest, ThePeerAnswersATagsEntriesAndTheListOpens) {
    open();
    // Entries are stored under the tag that the dashboard asks for. This goes through the peer's
    // own lookup, where the next test sets whole replies with setReply().
    server->helpEntries["dashboard"] =
        nlohmann::ordered_json::parse(R"([{"title": "شروع", "uuid": "u1"}, {"title": "داشبورد", "uuid": "u2"}])");
    pressHelp();
    auto* help = qobject_cast<HelpDialog*>(top());
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->entryButtons().size(), 2);
    EXPECT_EQ(help->entryButtons()[1]->text(), QStringLiteral("داشبورد"));
}

TEST_F(HelpTest, NoEntrySaysSoOneOpensTheBrowserSeveralOpenTheList) {
    // None: the list opens with its notice, in the user's language.
    struct Notice {
        Language language;
        const char* text;
    };
    for (const Notice& n : {Notice{Language::Fa, "اطلاعاتی جهت نمایش وجود ندارد"},
                            Notice{Language::En, "There is no information to show"},
                            Notice{Language::Ar, "لا توجد معلومات لعرضها"}}) {
        open({1024, 700}, n.language);
        server->setReply("/api/Helps/tagSearch", 200, "[]");
        pressHelp();
        auto* empty = qobject_cast<HelpDialog*>(top());
        ASSERT_NE(empty, nullptr) << n.text;
        EXPECT_TRUE(empty->entryButtons().isEmpty());
        // Hidden labels are left out, so the notice has to be on show. The joined texts appear in
        // the message if the check fails.
        QStringList texts;
        for (const QLabel* l : empty->findChildren<QLabel*>())
            if (l->isVisible()) texts << l->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(n.text))) << texts.join(u'|').toStdString();
        // Closed before the next language, so that top() can't return the list of the round
        // before.
        app->dialogs().closeAll();
        settle();
    }
    // An answer that is no list: nothing.
    for (const char* body : {"{\"msg\": \"ok\"}", "not json"}) {
        server->setReply("/api/Helps/tagSearch", 200, body);
        pressHelp();
        EXPECT_EQ(app->dialogs().depth(), 0) << body;
        EXPECT_TRUE(opened.isEmpty()) << body;
    }
    // The newest request is read for its tag, the same "dashboard" that ends the links below.
    const auto asked = server->requestsTo("/api/Helps/tagSearch");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().queryValue("tag").value_or(""), "dashboard");

    // One: its page at once, its uuid encoded, and no token anywhere in it.
    server->setReply("/api/Helps/tagSearch", 200, R"([{"title": "شروع", "uuid": "a/b c?d#e"}])");
    pressHelp();
    EXPECT_EQ(app->dialogs().depth(), 0);
    ASSERT_EQ(opened.size(), 1);
    // Inside the uuid "/" becomes %2F, the blank %20, "?" %3F and "#" %23; left plain they would
    // split the path or start the query or fragment. FullyEncoded is needed because toString()
    // alone would show the blank decoded.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://help.corvello.example/helps/a%2Fb%20c%3Fd%23e?limitationTag=dashboard"));
    EXPECT_FALSE(opened[0].toString().contains(QString::fromStdString(server->account.token)));

    // Several: the list; each press opens its page and the list stays.
    opened.clear();
    server->setReply("/api/Helps/tagSearch", 200,
                     R"([{"title": "شروع", "uuid": "u1"}, {"title": "ساختمان ها", "uuid": "u2"}, {"title": 5}])");
    pressHelp();
    auto* help = qobject_cast<HelpDialog*>(top());
    ASSERT_NE(help, nullptr);
    // The third entry has a number as title and no uuid. It still gets a button, so the count is
    // 3, but a disabled one.
    ASSERT_EQ(help->entryButtons().size(), 3);
    EXPECT_EQ(help->entryButtons()[1]->text(), QStringLiteral("ساختمان ها"));
    EXPECT_FALSE(help->entryButtons()[2]->isEnabled()) << "an entry without a uuid opens nothing";
    // Pressed in reverse order, so u2 before u1 in the opened addresses shows that each button
    // opens its own entry.
    QTest::mouseClick(help->entryButtons()[1], Qt::LeftButton);
    QTest::mouseClick(help->entryButtons()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(top(), help);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://help.corvello.example/helps/u2?limitationTag=dashboard"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://help.corvello.example/helps/u1?limitationTag=dashboard"));
}

TEST_F(HelpTest, TheProfileNameAndEmailChangeOnlyOnOk) {
    open();
    // A refused name leaves it; an accepted one is taken and stored.
    for (const char* reply : {R"({"msg": "error"})", R"({"msg": "ok"})"}) {
        server->setReply("/api/user/editProfile", 200, reply);
        // The second round finds the menu still there and uses it; pressing the menu button again
        // is needed only when there is none.
        SideMenu* menu = page()->sideMenu() ? page()->sideMenu() : openMenu();
        click(menu->row(QStringLiteral("name")));
        auto* rename = qobject_cast<RenameDialog*>(top());
        ASSERT_NE(rename, nullptr);
        // The field starts with the present name; selecting it makes the typed text replace it
        // instead of adding to it.
        rename->nameController()->selectAll();
        QTest::keyClicks(rename->nameController(), QStringLiteral("Sara"));
        const auto before = server->requestsTo("/api/user/editProfile").size();
        QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/user/editProfile").size() > before; }));
        // A refusal changes nothing that could be waited for, so both rounds wait a fixed time
        // after the request has arrived.
        QTest::qWait(300);
        settle();
        const bool ok = QByteArray(reply).contains("ok");
        EXPECT_EQ(test::engine().auth().user()->name, ok ? QStringLiteral("Sara") : QStringLiteral("سارا احمدی"));
        EXPECT_EQ(menu->row(QStringLiteral("name"))->label()->text(), test::engine().auth().user()->name);
    }
    EXPECT_EQ(server->requestsTo("/api/user/editProfile").back().queryValue("name").value_or(""), "Sara");
}

// Answered by the peer as the server does: the address kept unconfirmed, a
// code sent to it, and that code confirming it.
TEST_F(HelpTest, TheNewEmailIsConfirmedByTheCodeSentToIt) {
    open({1024, 700}, Language::En);
    SideMenu* menu = openMenu();
    click(menu->row(QStringLiteral("email")));
    auto* address = qobject_cast<RenameDialog*>(top());
    ASSERT_NE(address, nullptr);
    address->nameController()->selectAll();
    QTest::keyClicks(address->nameController(), QStringLiteral("new@example.com"));
    QTest::mouseClick(address->confirmButton(), Qt::LeftButton);
    // The address is taken, unconfirmed, and the code is asked for.
    auto codePad = [&]() -> CodePadDialog* {
        auto* d = qobject_cast<CodePadDialog*>(top());
        return d && d->instruction()->text() == QStringLiteral("کد ارسال شده به ایمیل را وارد نمایید") ? d : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return codePad() != nullptr; }));
    const auto edit = server->requestsTo("/api/user/editProfile");
    // One request carries both the address and the wish for a code; a second one would mean that
    // the edit was sent twice.
    ASSERT_EQ(edit.size(), 1u);
    EXPECT_EQ(edit[0].queryValue("email").value_or(""), "new@example.com");
    EXPECT_EQ(edit[0].queryValue("sendVerification").value_or(""), "1");
    EXPECT_EQ(test::engine().auth().user()->email, QStringLiteral("new@example.com"));
    EXPECT_EQ(test::engine().auth().user()->email_verified, 0);
    // The open menu's row changes in place, without the menu being opened again.
    EXPECT_EQ(menu->row(QStringLiteral("email"))->label()->text(), QStringLiteral("Confirm Email"));
    EXPECT_EQ(server->emailCodesSent, 1);
    CodePadDialog* code = codePad();
    // The code is read from the peer, so the step passes only with the one it really issued.
    QTest::keyClicks(code->keypad(), QString::fromStdString(server->emailCode));
    QTest::keyClick(code->keypad(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return test::engine().auth().user()->email_verified == 1; }));
    EXPECT_EQ(server->requestsTo("/api/user/verifyEmail").at(0).queryValue("code").value_or(""), server->emailCode);
    // Checked at the peer as well, so the confirmation is not merely a flag set in the app.
    EXPECT_EQ(server->userRecord().value("email_verified", 0), 1);
    EXPECT_EQ(menu->row(QStringLiteral("email"))->label()->text(), QStringLiteral("new@example.com"));
}

TEST_F(HelpTest, SynchronizeSaysSoAndAsksTheServer) {
    open();
    click(openMenu()->row(QStringLiteral("synchronize")));
    ASSERT_NE(app->snackbars().current(), nullptr);
    EXPECT_EQ(app->snackbars().current()->title(), QStringLiteral("لطفا شکیبا باشید"));
    EXPECT_EQ(app->snackbars().current()->message(), QStringLiteral("دستگاه در حال دریافت اطلاعات شما از سرور می باشد"));
    // The request is awaited before the end of the sync, so the second wait can't pass on a sync
    // that never reached the server. Waiting for the end also keeps it from running into the
    // teardown.
    EXPECT_TRUE(waitFor([&] { return !server->requestsTo("/api/synchronization").empty(); }));
    EXPECT_TRUE(waitFor([&] { return !test::engine().auth().isSyncing(); }));
}


TEST_F(SideMenuTest, ThePackageManagerRowOpensItsDialog) {
    // The role matters: a plain user has no packageManager row, and an employee of the devices
    // does.
    test::engine().auth().setUser(userWith({{101, QStringLiteral("خانه")}}, QStringLiteral("employee_devices")));
    open();
    SideMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QWidget* row = menu->row(QStringLiteral("packageManager"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    settle();
    auto* dialog = qobject_cast<PackageManagerDialog*>(app->dialogs().top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("مدیریت پکیج"));
}

}  // namespace
