// The check-phone page driven with real key and mouse events.
#include "support/world.h"
#include "core/l10n/localization.h"
#include "core/json.h"
#include "support/fake_login.h"
#include "support/log_capture.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/pages/check_phone_page.h"
#include "ui/shell/my_app.h"
#include "services/user_messages.h"
#include "ui/context/router.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/otp_field.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace mahal;

namespace {

// Runs the phone login page in a shown MyApp window against a fake login service that answers only
// when the test tells it to. A test types and clicks, then hands over the reply with answerCheck
// or answerLogin, and looks at the page in between, so the loading state can be seen too. A check
// reply moves the page from number entry (checkAuth) to code entry (authenticate), and the
// countdown or the change button moves it back. Time is not waited for: ticks and timeouts are
// called directly. Navigating replaces the page, so its raw pointer must be fetched again
// afterwards.
class CheckPhone : public ::testing::Test {
protected:
    void SetUp() override {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        // Counts the starts, so a test can tell that an accepted code starts the receiver once and
        // a wrong code does not.
        o.initReceiver = [this] { ++receiverStarts; };
        o.writeStored = [this](const QString& k, const QString& v) { stored[k] = v; };
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(Language::Fa);
        app->resize(800, 700);
        app->show();
        // A child's isVisible() is true only when its window is shown as well, so the visibility
        // checks in the tests depend on this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        app->router().offAllNamed(QStringLiteral("/checkPhone"));
        page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        page->mobileField()->setFocus();
    }
    // The window holds a pointer to login and callbacks that capture this fixture, so it ends here
    // while those members still live.
    void TearDown() override { app.reset(); }

    // Expects number entry with an empty field: the field stops at eleven digits, so leftover text
    // would crowd out the typed number. The reply is given in the same call, hence the page is
    // already past loading on return. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    void typeNumberAndContinue(const Json& reply) {
        QTest::keyClicks(page->mobileField(), QStringLiteral("09123456789"));
        ASSERT_TRUE(page->continueButton()->isVisible());
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        login.answerCheck(reply);
    }
    // The window active (so the keyboard goes where a person's would) and
    // the page opened anew in it.
    void reopenActive() {
        app->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so tests
        // that ask where the keyboard goes must come through here first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        app->router().offAllNamed(QStringLiteral("/checkPhone"));
        page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
    }
    // Filled content leads to the email note and straight to the code cells. The new-user test
    // sends empty content instead, which brings up the name field.
    static Json sentKnown() { return Json{{"response", "sent"}, {"content", {{"user_id", 3}, {"email", "x"}}}}; }

    // Declared before app, so it is destroyed after the window that points to it.
    test::FakeLogin login;
    int receiverStarts = 0;
    QMap<QString, QString> stored;
    std::unique_ptr<MyApp> app;
    // Not owned: the page goes away with its route, and the pointer then dangles until it is read
    // from the router again.
    CheckPhonePage* page = nullptr;
};

// Types one character as a key press carrying its text (any script).
void typeChar(QWidget* w, QChar c) {
    // QTest::keyClicks works with Latin characters that have a key code; a digit such as "۹" has
    // to go the longer way below.
    if (c.unicode() < 0x80) {
        QTest::keyClicks(w, QString(c));
        return;
    }
    // The character travels in the event's text, which is what a line edit inserts, so the unknown
    // key code does not matter. sendEvent delivers at once, which lets both events live on the
    // stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// One row: what is typed (\b = Backspace), the text left, and whether the
// Continue button shows.
struct KeyRow {
    const char* keys;
    const char* text;
    bool continueShown;
};

// Each character is judged as it arrives. In "08" the 8 is refused because the text must go on as
// "09", leaving "0"; in "0x9" the letter is dropped and the 9 still fits. The twelfth digit of
// "091234567890" is dropped too. The button needs the full eleven digits: one Backspace from there
// leaves ten and hides it. Persian digits end up as Latin ones.
TEST_F(CheckPhone, NumberFieldRulesAsKeystrokes) {
    const KeyRow rows[] = {
        {"1", "", false},
        {"08", "0", false},
        {"a0", "0", false},
        {"0912345678", "0912345678", false},
        {"09123456789", "09123456789", true},
        {"091234567890", "09123456789", true},
        {"09123456789\b", "0912345678", false},
        {"091\b\b", "", false},  // "0" after "09" no longer begins with "09"
        {"0x9", "09", false},
        {"۰۹۱۲", "0912", false},
    };
    for (const KeyRow& r : rows) {
        // The rows share one page, so the text of the row before has to go first.
        page->mobileField()->clear();
        page->mobileField()->setFocus();
        // Decoding comes before the loop, because a Persian digit is two bytes in UTF-8 but a
        // single QChar.
        for (QChar c : QString::fromUtf8(r.keys)) {
            if (c == u'\b')
                QTest::keyClick(page->mobileField(), Qt::Key_Backspace);
            else
                typeChar(page->mobileField(), c);
        }
        EXPECT_EQ(page->mobileField()->text(), QString::fromUtf8(r.text)) << r.keys;
        EXPECT_EQ(page->continueButton()->isVisible(), r.continueShown) << r.keys;
    }
}

// Enter does not ask for the eleven digits that the Continue button waits for. The field is locked
// while the request runs, and a failed request unlocks it with the number kept, so the user can
// correct it.
TEST_F(CheckPhone, EnterSendsAShortNumberAsTyped) {
    QTest::keyClicks(page->mobileField(), QStringLiteral("0912"));
    QTest::keyClick(page->mobileField(), Qt::Key_Return);
    // Comparing the whole list also shows that Enter sent one request and not two.
    EXPECT_EQ(login.calls, QStringList{QStringLiteral("checkPhone:0912")});
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(page->mobileField()->isReadOnly());
    login.answerCheck(std::nullopt);  // the request failed
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->loginState(), LoginStates::checkAuth);
    EXPECT_EQ(page->mobileField()->text(), QStringLiteral("0912"));
    EXPECT_FALSE(page->mobileField()->isReadOnly());
}

TEST_F(CheckPhone, CountdownRunsOnItsTickAndReturnsToNumberEntry) {
    typeNumberAndContinue(sentKnown());
    EXPECT_EQ(page->loginState(), LoginStates::authenticate);
    EXPECT_EQ(page->remainingSeconds(), 120);
    EXPECT_TRUE(page->countdownBar()->isVisible());
    EXPECT_EQ(page->countdownBar()->value(), page->countdownBar()->maximum());
    EXPECT_TRUE(page->countdownTimer().isActive());
    EXPECT_EQ(page->countdownTimer().interval(), 1000);
    EXPECT_TRUE(page->changeButton()->isVisible());
    EXPECT_FALSE(page->continueButton()->isVisible());
    EXPECT_TRUE(page->mobileField()->isReadOnly());
    EXPECT_TRUE(page->emailNote()->isVisible());
    // The address shown is the login service's own, not the "x" in the reply's content.
    EXPECT_TRUE(page->emailNote()->text().contains(login.email));
    page->codeField()->setFocus();
    // Two of the five digits are left in the cells on purpose: the check further down shows that
    // running out of time clears them.
    QTest::keyClicks(page->codeField(), QStringLiteral("12"));
    // Ticks are called by hand instead of waiting two minutes. From 120, sixty ticks leave the bar
    // at 60, and sixty more reach 0, which closes code entry but keeps the number.
    for (int i = 0; i < 60; ++i) page->countdownTick();
    EXPECT_EQ(page->countdownBar()->value(), 60);
    for (int i = 0; i < 60; ++i) page->countdownTick();
    EXPECT_EQ(page->loginState(), LoginStates::checkAuth);
    EXPECT_EQ(page->remainingSeconds(), 0);
    EXPECT_FALSE(page->countdownBar()->isVisible());
    EXPECT_FALSE(page->countdownTimer().isActive());
    EXPECT_EQ(page->mobileField()->text(), QStringLiteral("09123456789"));
    EXPECT_EQ(page->codeField()->code(), QString());
    EXPECT_FALSE(page->codeSection()->isVisible());
}

// The seconds come from the reply's "message" when it is an integer: 45 gives 45. A text such as
// "soon", or no message, gives 0 and a log line. Code entry opens even with 0, and the first tick
// then ends it.
TEST_F(CheckPhone, CountdownLengthFromTheReply) {
    struct {
        Json reply;
        int seconds;
    } cases[] = {
        {Json{{"response", "wait"}, {"message", 45}, {"content", {{"user_id", 1}}}}, 45},
        {Json{{"response", "wait"}, {"message", "soon"}, {"content", {{"user_id", 1}}}}, 0},
        {Json{{"content", {{"user_id", 1}}}}, 0},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so a line logged by an earlier row cannot satisfy this one.
        test::LogCapture log;
        typeNumberAndContinue(c.reply);
        EXPECT_EQ(page->loginState(), LoginStates::authenticate);
        EXPECT_EQ(page->remainingSeconds(), c.seconds);
        if (c.seconds == 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("not an integer")));
            page->countdownTick();  // one second later: back to number entry
            EXPECT_EQ(page->loginState(), LoginStates::checkAuth);
        }
        page->backToCheckAuth();
        page->mobileField()->clear();
        QTest::keyClick(page->mobileField(), Qt::Key_Backspace);
    }
}

// After one tick 119 seconds are left. Change throws that rest away, and the next reply starts
// from 120 again. The number stays in the field, so Continue can be pressed without typing it
// anew.
TEST_F(CheckPhone, ChangeStopsTheCountdownAndANewContinueStartsAFreshOne) {
    typeNumberAndContinue(sentKnown());
    page->countdownTick();
    QTest::mouseClick(page->changeButton(), Qt::LeftButton);
    EXPECT_EQ(page->loginState(), LoginStates::checkAuth);
    EXPECT_FALSE(page->countdownTimer().isActive());
    EXPECT_EQ(page->remainingSeconds(), 0);
    QTest::mouseClick(page->continueButton(), Qt::LeftButton);
    login.answerCheck(sentKnown());
    EXPECT_EQ(page->remainingSeconds(), 120);
    EXPECT_TRUE(page->countdownTimer().isActive());
}

// A new user's cells stay disabled until there is a name, because the code is sent together with
// it. The fifth digit sends the login by itself, without a button.
TEST_F(CheckPhone, NewUserTypesANameBeforeTheCode) {
    typeNumberAndContinue(Json{{"response", "sent"}, {"content", Json::object()}});
    EXPECT_TRUE(page->isNewUser());
    EXPECT_TRUE(page->nameField()->isVisible());
    EXPECT_FALSE(page->emailNote()->isVisible());
    EXPECT_FALSE(page->codeField()->isEnabled());
    QTest::keyClicks(page->nameField(), QStringLiteral("Sara"));
    EXPECT_TRUE(page->codeField()->isEnabled());
    page->codeField()->setFocus();
    QTest::keyClicks(page->codeField(), QStringLiteral("54321"));
    EXPECT_EQ(login.calls.last(), QStringLiteral("login:54321:Sara"));
    login.answerLogin(true);
    EXPECT_EQ(receiverStarts, 1);
}

TEST_F(CheckPhone, WrongCodeShowsTheLineForTenSeconds) {
    reopenActive();
    typeNumberAndContinue(sentKnown());
    page->codeField()->setFocus();
    // The letter is ignored, so these five keys make four digits and nothing is sent yet; the 5
    // typed next completes the code. The "-" in the recorded call stands where a new user's name
    // would be.
    QTest::keyClicks(page->codeField(), QStringLiteral("12a34"));
    EXPECT_EQ(page->codeField()->code(), QStringLiteral("1234"));
    QTest::keyClicks(page->codeField(), QStringLiteral("5"));
    EXPECT_EQ(login.calls.last(), QStringLiteral("login:12345:-"));
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->codeField()->isEnabled());
    login.answerLogin(false);
    EXPECT_TRUE(page->showCodeError());
    EXPECT_TRUE(page->codeErrorLine()->isVisible());
    EXPECT_EQ(page->codeErrorLine()->text(), QStringLiteral("کد وارد شده معتبر نمی باشد. لطفا دوباره تلاش کنید."));
    EXPECT_EQ(page->codeField()->code(), QString());
    EXPECT_TRUE(page->codeField()->isEnabled());
    // The cells are empty and have the keyboard: the code is typed again at once.
    ASSERT_EQ(QApplication::focusWidget(), page->codeField());
    // Sent to whatever has the focus, not to the cells by name, so the test fails if the cells
    // lost the keyboard while they were disabled.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("48215"));
    EXPECT_EQ(login.calls.last(), QStringLiteral("login:48215:-"));
    login.answerLogin(false);
    EXPECT_EQ(page->codeErrorTimer().interval(), 10000);
    EXPECT_TRUE(page->codeErrorTimer().isActive());
    EXPECT_EQ(receiverStarts, 0);
    // QTimer::timeout takes a private argument type that outside code cannot name; the empty
    // braces make one. Emitting it spares the ten-second wait.
    Q_EMIT page->codeErrorTimer().timeout({});
    EXPECT_FALSE(page->codeErrorLine()->isVisible());
}

TEST_F(CheckPhone, LanguageButtonOffersTheTwoLanguagesAndSwitches) {
    EXPECT_EQ(page->languageButton()->text().trimmed(), QStringLiteral("فارسی"));
    QTest::mouseClick(page->languageButton(), Qt::LeftButton);
    // The dialog is drawn over the window, on its stack.
    auto* dialog = qobject_cast<LanguageDialog*>(app->dialogs().top());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->choices().size(), 2);
    EXPECT_EQ(dialog->choices()[0]->text(), QStringLiteral("English"));
    EXPECT_EQ(dialog->choices()[1]->text(), QStringLiteral("فارسی"));
    QTest::mouseClick(dialog->choices()[0], Qt::LeftButton);
    ASSERT_TRUE(mahal::test::waitFor([&] { return AppLocalizations::current().language() == Language::En; }));
    EXPECT_EQ(stored.value(QStringLiteral("locale")), QStringLiteral("en"));
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    auto* fresh = qobject_cast<CheckPhonePage*>(app->router().currentPage());
    // The page is read from the router again at each poll, because a change of language may put
    // another page object in place of the one clicked.
    ASSERT_TRUE(mahal::test::waitFor([&] {
        fresh = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        return fresh && fresh->languageButton()->text().trimmed() == QStringLiteral("English");
    }));
    // The current language is shared by the whole process, so it is set back for the tests that
    // run after this one.
    AppLocalizations::setCurrent(Language::Fa);
}

TEST_F(CheckPhone, AReplyThatIsNotAnObjectKeepsNumberEntry) {
    test::LogCapture log;
    typeNumberAndContinue(Json::array({1, 2}));
    EXPECT_EQ(page->loginState(), LoginStates::checkAuth);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(CheckPhone, PageGoneBeforeTheReplyIsSafe) {
    QTest::keyClicks(page->mobileField(), QStringLiteral("09123456789"));
    QTest::mouseClick(page->continueButton(), Qt::LeftButton);
    app->router().offAllNamed(QStringLiteral("/dashboard"));
    // Deferred deletions do not run in plain processEvents() calls made from here, so they are
    // forced; otherwise the page would still exist when the reply comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    login.answerCheck(sentKnown());  // must not touch the deleted page
    QCoreApplication::processEvents();
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/dashboard"));
}


// A message over a low window never covers the field being typed: the page
// is laid out above it while it shows, and as before once it has gone.
TEST_F(CheckPhone, ASnackbarNeverCoversTheCodeCells) {
    for (const QSize window : {QSize(480, 520), QSize(480, 800), QSize(1280, 600)}) {
        app->resize(window);
        reopenActive();
        typeNumberAndContinue(sentKnown());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), page->codeField());
        // Room for the message is made through the window's contents margins, so equal margins
        // afterwards show that the layout went back.
        const QMargins before = app->contentsMargins();
        mahal::test::engine().messages().display(
            QStringLiteral("خطا"), QStringLiteral("کد وارد شده صحیح نیست. لطفا کد تایید پیامک شده را دوباره "
                                                  "وارد کنید تا وارد حساب کاربری خود شوید."));
        QApplication::processEvents();
        QApplication::processEvents();
        SnackbarView* snack = app->snackbars().current();
        ASSERT_NE(snack, nullptr);
        // Where it comes to rest: 20 above the window's bottom edge.
        const QRect rest(10, app->height() - 20 - snack->height(), snack->width(), snack->height());
        // Mapped into window coordinates, the same ones the message's resting place is given in;
        // otherwise the two rectangles could not be compared.
        const QRect cells(page->codeField()->mapTo(app.get(), QPoint(0, 0)), page->codeField()->size());
        EXPECT_FALSE(rest.intersects(cells)) << window.width() << "x" << window.height();
        // The part inside the window must be as high as the cells themselves, which rules out
        // cells pushed partly over an edge.
        EXPECT_GE(app->rect().intersected(cells).height(), cells.height()) << "the cells are in view";
        EXPECT_EQ(QApplication::focusWidget(), page->codeField());
        app->snackbars().expire();
        QApplication::processEvents();
        EXPECT_EQ(app->contentsMargins(), before);
        page->backToCheckAuth();
        page->mobileField()->clear();
    }
}

// Typing goes to QApplication::focusWidget() throughout, so the final login call is recorded only
// if the focus moved from the number field to the cells without a click there.
TEST_F(CheckPhone, TheKeyboardGoesToTheFieldTheUserTypesIntoNext) {
    // A page that opens has its number field focused, without a click.
    reopenActive();
    EXPECT_EQ(QApplication::focusWidget(), page->mobileField());

    // After "continue", the digits typed go into the code cells.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("09123456789"));
    QTest::mouseClick(page->continueButton(), Qt::LeftButton);
    login.answerCheck(sentKnown());
    ASSERT_EQ(QApplication::focusWidget(), page->codeField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("54321"));
    EXPECT_TRUE(login.calls.contains(QStringLiteral("login:54321:-"))) << login.calls.join(u' ').toStdString();
}

}  // namespace
