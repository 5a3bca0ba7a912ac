// Renders the shell's pages in Persian, English and Arabic at two window
// sizes, for people to look at.
#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/log/logger_controller.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/logger_dialog.h"
#include "ui/pages/check_phone_page.h"
#include "ui/pages/splash_page.h"
#include "ui/shell/my_app.h"
#include "services/user_messages.h"
#include "ui/context/router.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/otp_field.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mahal;

namespace {

// Takes the shell's splash, sign-in, update and log views through their states and saves a picture
// of each. Where a page has several states, the test drives it inside forEachWindow and calls save
// itself, each state building on the one before; the update page needs no driving and goes through
// renderAll. Countdown ticks, animation times and the answers to the login are supplied by hand,
// so the pictures do not hang on real time or a server.
class ShellScreens : public test::ScreenRenders {};

TEST_F(ShellScreens, Splash) {
    forEachWindow(QStringLiteral("/"), [&] {
        auto* page = qobject_cast<SplashPage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        page->reveal();
        // Puts the animation at 1000 ms directly, so the picture shows the same moment in each
        // window.
        page->revealAnimation()->setCurrentTime(1000);
        save("shell", "splash");
        page->retryDue();
        save("shell", "splash_retry");
    });
}

TEST_F(ShellScreens, CheckPhone) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        save("shell", "checkphone_empty");
        QTest::keyClicks(page->mobileField(), QStringLiteral("09123456789"));
        save("shell", "checkphone_number");
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        // The answer carries a user_id, which leads to the code field. The later answer with an
        // empty content object leads to the name field of a new user instead.
        login.answerCheck(Json{{"response", "sent"}, {"content", {{"user_id", 7}}}});
        for (int i = 0; i < 30; ++i) page->countdownTick();
        QTest::keyClicks(page->codeField(), QStringLiteral("12"));
        save("shell", "checkphone_code");
        // Completes the code 12345. No button is clicked: the login is answered right after the
        // fifth digit.
        QTest::keyClicks(page->codeField(), QStringLiteral("345"));
        login.answerLogin(false);
        save("shell", "checkphone_wrongcode");
        // The login's own message over the page: the cells stay clear of it.
        mahal::test::engine().messages().display(QStringLiteral("خطا"), QStringLiteral("کد وارد شده صحیح نیست"));
        QApplication::processEvents();
        // The snackbar is on screen only once the events have run; its animations are then set to
        // their end, so that it is saved in its final place.
        for (auto* a : app->snackbars().current()->findChildren<QAbstractAnimation*>()) a->setCurrentTime(a->duration());
        save("shell", "checkphone_wrongcode_message");
        // Takes the message away before the page goes back, or it would still lie over the new
        // user's picture.
        app->snackbars().expire();
        QApplication::processEvents();
        page->backToCheckAuth();
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        login.answerCheck(Json{{"response", "sent"}, {"content", Json::object()}});
        QTest::keyClicks(page->nameField(), QStringLiteral("Sara Ahmadi"));
        save("shell", "checkphone_newuser");
    });
}

TEST_F(ShellScreens, UpdatePage) {
    renderAll("shell", "update", QStringLiteral("/update"), [](MyApp&) {});
}

TEST_F(ShellScreens, LoggerDialog) {
    forEachWindow(QStringLiteral("/update"), [&] {
        // A fixed time: the renders stay the same from one run to the next.
        Clock::setForTest(QDateTime(QDate(2024, 1, 2), QTime(14, 3, 9)));
        LoggerController logs;
        logs.add(5, QStringLiteral("Board 3F2A connected locally"));
        // Logged under 7 while the dialog is opened for 5, so this line should not appear in the
        // picture.
        logs.add(7, QStringLiteral("other building"));
        logs.add(5, QStringLiteral("چراغ پذیرایی روشن شد"));
        // Tags in a message should show as plain text, and the length makes the row wrap.
        logs.add(5, QStringLiteral("<b>not markup</b> and a rather long line that has to wrap inside the row"));
        ASSERT_NE(openDialog<LoggerDialog>(app.get(), logs, 5), nullptr);
        save("shell", "logdialog");
        Clock::useSystemClock();
    });
}

}  // namespace
