// The code pad, the mobile pad and the security password dialog, driven by
// mouse presses on their pads and by the keyboard: sizes, what they report
// and when, which panel user's password a person is checked against, and
// that neither the typed code nor the deciphered password stays behind; a
// password's digits shown as dots as they are typed, a code's as digits.
#include "ui/dialogs/dialog_host.h"
#include "support/world.h"

#include "core/cipher.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/mobile_pad_dialog.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <vector>

using namespace mahal;
using test::DialogHost;
using test::typeText;

namespace {

// Sends the click straight to the button without settling afterwards. Tests that depend on later
// events settle themselves.
void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
// The string may hold only the characters 0 to 9, since each is turned into a button index by
// subtracting '0': '7' gives 7.
void typeOn(Keypad* pad, const char* digits) {
    for (const char* c = digits; *c; ++c) tap(pad->digitButton(*c - '0'));
}

TEST(CodePadDialogTest, ReportsTheCodeOnceCompleteAndClosesFirst) {
    for (const Language language : {Language::Fa, Language::En, Language::Ar}) {
        DialogHost host({1024, 700}, language);
        std::vector<QString> got;
        // Starts as true, so the check at the end passes only if the callback ran and found the
        // dialog already closed.
        bool openWhenCalled = true;
        // Declared before opening because the callback reads it by reference; it has its value by
        // the time a code is submitted.
        CodePadDialog* d = nullptr;
        d = host.open<CodePadDialog>(
            [&](const QString& code) {
                got.push_back(code);
                openWhenCalled = d->isOpen();
            },
            5);
        EXPECT_EQ(d->surface()->size(), QSize(400, 600));
        EXPECT_TRUE(d->titleLabel()->text().trimmed().isEmpty());  // a blank header
        EXPECT_TRUE(d->closeButton()->isVisible());
        EXPECT_EQ(d->instruction()->text(), pick(Tr{"کد ارسال شده را وارد کنید", "Enter sent code", "أدخل الرمز المرسل"}, language));
        EXPECT_TRUE(d->keypad()->hasFocus());
        // Four of the five digits: the submit button has to stay hidden until the code is
        // complete.
        typeOn(d->keypad(), "1234");
        EXPECT_FALSE(d->keypad()->submitButton()->isVisible());
        typeOn(d->keypad(), "56");  // the sixth is not taken
        EXPECT_TRUE(d->keypad()->submitButton()->isVisible());
        tap(d->keypad()->submitButton());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], QStringLiteral("12345"));
        EXPECT_FALSE(openWhenCalled);
    }
}

TEST(CodePadDialogTest, TheFirstDigitCanBeDeletedAndTheCallersTitleIsShown) {
    DialogHost host({480, 800});
    // Left empty until the callback runs, which tells a missing report apart from an empty code.
    std::optional<QString> got;
    auto* d = host.open<CodePadDialog>([&](const QString& c) { got = c; }, 4,
                                       QStringLiteral("رمز امنیتی کاربر جدید را وارد کنید"));
    EXPECT_EQ(d->instruction()->text(), QStringLiteral("رمز امنیتی کاربر جدید را وارد کنید"));
    QTest::keyClicks(d->keypad(), QStringLiteral("7"));
    QTest::keyClick(d->keypad(), Qt::Key_Backspace);
    EXPECT_EQ(d->keypad()->text(), QString());  // the first digit went too
    typeText(d->keypad(), QStringLiteral("۴۳۲۱"));  // Persian digits from the keyboard
    QTest::keyClick(d->keypad(), Qt::Key_Return);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, QStringLiteral("4321"));
}

TEST(CodePadDialogTest, TheCloseButtonReportsNothing) {
    DialogHost host({1024, 700});
    int calls = 0;
    auto* d = host.open<CodePadDialog>([&](const QString&) { ++calls; }, 5);
    // The code is complete, so submitting would have reported it. Closing must not do so even
    // then.
    typeOn(d->keypad(), "12345");
    tap(d->closeButton());
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(calls, 0);
}

TEST(MobilePadDialogTest, ReportsElevenDigitsAndStaysOpenForTheCaller) {
    DialogHost host({1024, 700}, Language::En);
    std::vector<QString> got;
    MobilePadDialog* d = nullptr;
    // Lets one callback play both callers: the first report leaves the dialog open, the second
    // closes it from inside the callback.
    bool closeIt = false;
    d = host.open<MobilePadDialog>([&](const QString& n) {
        got.push_back(n);
        if (closeIt) d->dismiss();
    });
    EXPECT_EQ(d->surface()->size(), QSize(500, 600));
    EXPECT_EQ(d->instruction()->text(), QStringLiteral("Enter the mobile number"));
    EXPECT_EQ(d->keypad()->display()->text(), QStringLiteral("09"));
    // The keyboard: Enter on an incomplete number is not taken.
    QTest::keyClicks(d->keypad(), QStringLiteral("12345678"));
    // The prefix 09 and eight digits make 10 of the 11 needed, so Enter does nothing yet.
    QTest::keyClick(d->keypad(), Qt::Key_Return);
    EXPECT_TRUE(got.empty());
    typeOn(d->keypad(), "9");
    // The 9 before it completed the number, so this twelfth digit is dropped.
    typeOn(d->keypad(), "0");
    EXPECT_EQ(d->keypad()->text(), QStringLiteral("09123456789"));
    tap(d->keypad()->submitButton());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], QStringLiteral("09123456789"));
    EXPECT_TRUE(d->isOpen());  // left to the callback
    closeIt = true;
    // Uses the keypad's Enter key, a different key code from the Return pressed above; both must
    // submit.
    QTest::keyClick(d->keypad(), Qt::Key_Enter);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(d->isOpen());
    // Deleting stops at the prefix.
    auto* again = host.open<MobilePadDialog>(nullptr);
    // The field holds only the prefix from the start, so none of the four presses may remove
    // anything.
    for (int i = 0; i < 4; ++i) tap(again->keypad()->deleteButton());
    EXPECT_EQ(again->keypad()->text(), QStringLiteral("09"));
    tap(again->closeButton());
    EXPECT_EQ(got.size(), 2u);
}

// User 12 and user 30 of building 5; the panel's users are 12 (password
// "1234") and 30, its administrator (password "9876"), each enciphered under
// the key of the user's own mobile number.
Json panelUsers() {
    // The key comes from the mobile number, so a password can be read only with the number of the
    // user it was enciphered for. The numbers here must therefore match those in userWithPanel.
    const auto enc = [](const char* mobile, const char* pass) {
        return Cipher(User::userKey(QString::fromLatin1(mobile)))
            .encryptStringWithZeroPadding(QString::fromLatin1(pass))
            .value()
            .toStdString();
    };
    Json users = Json::array();
    users.push_back({{"user_id", 12}, {"is_admin", 0}, {"password", enc("09120000012", "1234")}, {"call", 1}});
    users.push_back({{"user_id", 30}, {"is_admin", 1}, {"password", enc("09350000030", "9876")}, {"call", 0}});
    return users;
}

// The id is that of the person logged in; the building, its users and the panel stay the same. 12
// and 30 are both panel users, while any other id, such as 44, has no panel entry. The employee
// record is always for 12, so employee only makes sense with the default id.
std::shared_ptr<User> userWithPanel(bool employee, std::int64_t id = 12) {
    Json j = Json::parse(R"({"mobile": "09120000012",
      "itemTypes": [{"id": 19, "name": "sec", "persian_name": "sec", "dt": 19, "ot": 19, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353}],
        "users": [{"id": 12, "mobile": "09120000012"}, {"id": 30, "mobile": "09350000030"}],
        "items": [{"id": 60, "name": "Alarm", "building_id": 5, "device_id": 7, "item_type_id": 19}]}]})");
    j["id"] = id;
    j["buildings"][0]["items"][0]["options"] = Json{{"users", panelUsers()}};
    if (employee) j["employees"] = Json::parse(R"([{"building_id": 5, "employee_id": 12, "active": 1}])");
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

// The login is declared first because building points into its user and is valid only as long as
// the login lives. The panel is null if the item was not built as a Security.
struct PanelFixture {
    explicit PanelFixture(bool employee, std::int64_t id = 12) : login(userWithPanel(employee, id)) {
        building = login.user().buildings[0].get();
        panel = std::dynamic_pointer_cast<Security>(building->items[0]);
    }
    test::LoggedIn login;
    Building* building = nullptr;
    std::shared_ptr<Security> panel;
};

TEST(SecurityUserTest, DeciphersUnderTheBuildingUsersKey) {
    PanelFixture f(false);
    ASSERT_NE(f.panel, nullptr);
    // The panel's users come from the item's options, so these are read in before the list is
    // looked at.
    f.panel->fillOptions();
    ASSERT_EQ(f.panel->users.size(), 2u);
    EXPECT_EQ(f.panel->users[0].decryptedPassword(*f.building), QStringLiteral("1234"));
    EXPECT_EQ(f.panel->users[1].decryptedPassword(*f.building), QStringLiteral("9876"));
    // Each variant is a copy with one field changed, so every failure has a single cause and the
    // panel's own entries stay intact.
    SecurityUser stranger = f.panel->users[0];
    stranger.user_id = 99;  // no such building user
    EXPECT_EQ(stranger.decryptedPassword(*f.building), std::nullopt);
    SecurityUser broken = f.panel->users[0];
    broken.password = QStringLiteral("not base64!");
    EXPECT_EQ(broken.decryptedPassword(*f.building), std::nullopt);
    SecurityUser wrongKey = f.panel->users[0];
    wrongKey.user_id = 30;  // another user's key gives noise, not a password
    // Only inequality is checked: deciphering with the wrong key may fail or give arbitrary text,
    // and both are acceptable.
    EXPECT_NE(wrongKey.decryptedPassword(*f.building), QStringLiteral("1234"));
}

// Acceptance and warning are separate columns because refusal does not always warn: with no panel
// user to check against, both are false.
struct LoginCase {
    const char* what;
    bool employee;
    std::int64_t userId;
    const char* typed;
    bool accepted;
    bool warned;
};

TEST(LoginDialogTest, ChecksAgainstThePanelUserOfThePersonLoggedIn) {
    const LoginCase cases[] = {
        {"own password", false, 12, "1234", true, false},
        {"the admin's password is not the user's", false, 12, "9876", false, true},
        {"wrong", false, 12, "1111", false, true},
        {"an employee is checked against the admin", true, 12, "9876", true, false},
        {"an employee's own panel entry does not count", true, 12, "1234", false, true},
        {"the admin user himself", false, 30, "9876", true, false},
        {"no panel user: nothing accepted, nothing said", false, 44, "1234", false, false},
    };
    for (const LoginCase& c : cases) {
        PanelFixture f(c.employee, c.userId);
        DialogHost host({1024, 700});
        // Capturing starts before the dialog opens, so anything logged while it is set up is
        // searched as well.
        test::LogCapture log;
        std::vector<bool> got;
        auto* d = host.open<LoginDialog>(
            *test::parts().session, mahal::test::engine().messages(), [&](bool ok) { got.push_back(ok); }, f.panel,
            *f.building, QStringLiteral("Enter Security Password"), false);
        EXPECT_EQ(d->surface()->size(), QSize(400, 600));
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Enter Security Password"));
        // Three digits of four: the submit button must not show yet. The field is then reset so
        // that the case's own code starts from nothing.
        typeOn(d->keypad(), "123");
        EXPECT_FALSE(d->keypad()->submitButton()->isVisible()) << c.what;
        d->keypad()->reset();
        typeOn(d->keypad(), c.typed);
        EXPECT_TRUE(d->keypad()->submitButton()->isVisible()) << c.what;
        tap(d->keypad()->submitButton());
        test::DialogHost::settle();
        EXPECT_EQ(!d->isOpen(), c.accepted) << c.what;
        // The callback is called only for an accepted password. A refusal leaves the list empty
        // and does not report false.
        EXPECT_EQ(got, c.accepted ? std::vector<bool>{true} : std::vector<bool>{}) << c.what;
        SnackbarView* bar = host.app->snackbars().current();
        EXPECT_EQ(bar != nullptr, c.warned) << c.what;
        if (bar) {
            EXPECT_EQ(bar->title(), QStringLiteral("اخطار"));
            EXPECT_EQ(bar->message(), QStringLiteral("کلمه عبور صحیح نمی باشد"));
            EXPECT_EQ(d->keypad()->text(), QString::fromLatin1(c.typed));  // left to be corrected
        }
        // Neither the typed code nor any password reaches the log.
        for (const char* secret : {"1234", "9876", c.typed})
            EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << c.what;
    }
}

TEST(LoginDialogTest, TheKeyboardWorksAndNothingTypedStaysAfterClosing) {
    // One panel serves both dialogs below, so the second opening also shows that the first left
    // nothing behind in its pad.
    PanelFixture f(false);
    DialogHost host({480, 800}, Language::Ar);
    int calls = 0;
    auto* d = host.open<LoginDialog>(
        *test::parts().session, mahal::test::engine().messages(), [&](bool) { ++calls; }, f.panel, *f.building,
        QStringLiteral("أدخل كلمة المرور الأمنية"), false);
    // The pad turns these into the digits 1234, the form in which user 12's password is stored.
    typeText(d->keypad(), QStringLiteral("١٢٣٤"));  // Arabic-Indic digits
    EXPECT_EQ(d->keypad()->text(), QStringLiteral("1234"));
    QTest::keyClick(d->keypad(), Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    // Read directly after the key press with no settling in between, so the dialog object is still
    // there to be asked.
    EXPECT_NE(d->keypad()->text(), QStringLiteral("1234"));  // forgotten as it closed
    // Closing by the close button calls nothing and forgets too.
    auto* again = host.open<LoginDialog>(
        *test::parts().session, mahal::test::engine().messages(), [&](bool) { ++calls; }, f.panel, *f.building,
        QStringLiteral("t"), false);
    typeOn(again->keypad(), "12");
    tap(again->closeButton());
    // Still the one call from the first dialog.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again->keypad()->text().trimmed(), QString());
}

TEST(PadDialogsTest, APasswordShowsDotsAsItIsTypedAndACodeItsDigits) {
    PanelFixture f(false);
    DialogHost host({1024, 700}, Language::En);
    struct Pad {
        const char* what;
        // Kept as a function so that each dialog is opened in its own turn and closed before the
        // next one.
        std::function<PadDialog*()> open;
        bool masked;
    };
    const Pad pads[] = {
        {"the security password",
         [&]() -> PadDialog* {
             return host.open<LoginDialog>(
                 *test::parts().session, mahal::test::engine().messages(), [](bool) {}, f.panel, *f.building,
                 QStringLiteral("t"), false);
         },
         true},
        {"a new security password",
         [&]() -> PadDialog* { return host.open<CodePadDialog>(nullptr, 4, QStringLiteral("t"), true); }, true},
        {"a code sent by SMS", [&]() -> PadDialog* { return host.open<CodePadDialog>(nullptr, 5); }, false},
    };
    for (const Pad& p : pads) {
        SCOPED_TRACE(p.what);
        PadDialog* d = p.open();
        ASSERT_NE(d, nullptr);
        typeOn(d->keypad(), "12");
        QTest::keyClicks(d->keypad(), QStringLiteral("3"));
        // Masking affects the display only: text() still returns the digits, which is what gets
        // checked or reported.
        EXPECT_EQ(d->keypad()->text(), QStringLiteral("123"));
        const QString shown = d->keypad()->display()->text();
        if (p.masked) {
            // One dot (U+25CF) for each digit typed, so the length stays visible; three digits
            // give three dots, including the last one typed.
            EXPECT_EQ(shown, QString(3, QChar(0x25CF)));
        } else {
            EXPECT_EQ(shown, QStringLiteral("123"));
        }
        tap(d->keypad()->deleteButton());
        // Deleting takes one character off the display, whether it shows a dot or a digit.
        EXPECT_EQ(d->keypad()->display()->text().size(), 2);
        host.stack().closeAll();
        DialogHost::settle();
    }
}

TEST(LoginDialogTest, TheChangeButtonIsOfferedToUsersButNeverToEmployees) {
    // The button needs both the offer flag and a person who is not an employee. Each round opens
    // one dialog with the flag set and one without.
    for (const bool employee : {false, true}) {
        PanelFixture f(employee);
        DialogHost host({1024, 700}, Language::En);
        int changes = 0, results = 0;
        auto* offered = host.open<LoginDialog>(
            *test::parts().session, mahal::test::engine().messages(), [&](bool) { ++results; }, f.panel, *f.building,
            QStringLiteral("t"), true, [&] { ++changes; });
        if (employee) {
            EXPECT_EQ(offered->changeButton(), nullptr);
        } else {
            ASSERT_NE(offered->changeButton(), nullptr);
            EXPECT_EQ(offered->changeButton()->text(), QStringLiteral("Change Password"));
            // Both positions are converted to the surface's coordinates, since the two widgets
            // need not share a parent. The button has to start lower than the keypad does.
            EXPECT_GT(offered->changeButton()->mapTo(offered->surface(), QPoint()).y(),
                      offered->keypad()->mapTo(offered->surface(), QPoint()).y());
            tap(offered->changeButton());
            // Pressing it runs only the change callback; the result callback stays silent because
            // no password was checked.
            EXPECT_EQ(changes, 1);
            EXPECT_TRUE(offered->isOpen());  // it stays
            EXPECT_EQ(results, 0);
        }
        host.stack().closeAll();
        auto* notOffered = host.open<LoginDialog>(
            *test::parts().session, mahal::test::engine().messages(), [&](bool) {}, f.panel, *f.building,
            QStringLiteral("t"), false, [&] { ++changes; });
        // A change callback alone is not enough: with the flag false, there is no button for
        // either kind of person.
        EXPECT_EQ(notOffered->changeButton(), nullptr);
    }
}

}  // namespace
