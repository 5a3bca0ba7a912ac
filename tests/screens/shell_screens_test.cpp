// Renders the shell's pages in Persian, English and Arabic at two window
// sizes, for people to look at.
#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/log/logger_controller.h"
#include "support/fake_login.h"
#include "ui/dialogs/dialog_stack.h"
#include "ui/dialogs/logger_dialog.h"
#include "ui/pages/check_phone_page.h"
#include "ui/pages/splash_page.h"
#include "ui/shell/my_app.h"
#include "ui/shell/router.h"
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

struct Lang {
    const char* code;
    Language language;
};
const Lang kLangs[] = {{"fa", Language::Fa}, {"en", Language::En}, {"ar", Language::Ar}};
const QSize kSizes[] = {{1024, 700}, {480, 800}};

QString outDir() {
    const QString d = qEnvironmentVariable("MAHAL_SCREENS_DIR", QStringLiteral(MAHAL_SCREENS_DIR));
    QDir().mkpath(d);
    return d;
}

void save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull());
    ASSERT_TRUE(img.save(outDir() + u'/' + name + QStringLiteral(".png")));
}

class ShellScreens : public ::testing::Test {
protected:
    void open(const Lang& lang, QSize size) {
        MyApp::Options o;
        o.login = &login;
        o.openUrl = [](const QUrl&) {};
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(lang.language);
        app->resize(size);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    void TearDown() override {
        app.reset();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    QString name(const char* page, const Lang& l, QSize s) {
        return QStringLiteral("shell_%1_%2_%3x%4").arg(QLatin1String(page), QLatin1String(l.code)).arg(s.width()).arg(s.height());
    }
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
};

TEST_F(ShellScreens, Splash) {
    for (const Lang& l : kLangs)
        for (QSize s : kSizes) {
            open(l, s);
            app->router().offAllNamed(QStringLiteral("/"));
            auto* page = qobject_cast<SplashPage*>(app->router().currentPage());
            ASSERT_NE(page, nullptr);
            page->reveal();
            page->revealAnimation()->setCurrentTime(1000);
            save(app.get(), name("splash", l, s));
            page->retryDue();
            save(app.get(), name("splash_retry", l, s));
            app.reset();
        }
}

TEST_F(ShellScreens, CheckPhone) {
    for (const Lang& l : kLangs)
        for (QSize s : kSizes) {
            open(l, s);
            app->router().offAllNamed(QStringLiteral("/checkPhone"));
            auto* page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
            ASSERT_NE(page, nullptr);
            save(app.get(), name("checkphone_empty", l, s));
            QTest::keyClicks(page->mobileField(), QStringLiteral("09123456789"));
            save(app.get(), name("checkphone_number", l, s));
            QTest::mouseClick(page->continueButton(), Qt::LeftButton);
            login.answerCheck(Json{{"response", "sent"}, {"content", {{"user_id", 7}}}});
            for (int i = 0; i < 30; ++i) page->countdownTick();
            QTest::keyClicks(page->codeField(), QStringLiteral("12"));
            save(app.get(), name("checkphone_code", l, s));
            QTest::keyClicks(page->codeField(), QStringLiteral("345"));
            login.answerLogin(false);
            save(app.get(), name("checkphone_wrongcode", l, s));
            page->backToCheckAuth();
            QTest::mouseClick(page->continueButton(), Qt::LeftButton);
            login.answerCheck(Json{{"response", "sent"}, {"content", Json::object()}});
            QTest::keyClicks(page->nameField(), QStringLiteral("Sara Ahmadi"));
            save(app.get(), name("checkphone_newuser", l, s));
            app.reset();
        }
}

TEST_F(ShellScreens, UpdatePage) {
    for (const Lang& l : kLangs)
        for (QSize s : kSizes) {
            open(l, s);
            app->router().offAllNamed(QStringLiteral("/update"));
            save(app.get(), name("update", l, s));
            app.reset();
        }
}

TEST_F(ShellScreens, LoggerDialog) {
    for (const Lang& l : kLangs)
        for (QSize s : kSizes) {
            open(l, s);
            // A fixed time: the renders stay the same from one run to the next.
            Clock::setForTest(QDateTime(QDate(2024, 1, 2), QTime(14, 3, 9)));
            LoggerController logs;
            logs.add(5, QStringLiteral("Board 3F2A connected locally"));
            logs.add(7, QStringLiteral("other building"));
            logs.add(5, QStringLiteral("چراغ پذیرایی روشن شد"));
            logs.add(5, QStringLiteral("<b>not markup</b> and a rather long line that has to wrap inside the row"));
            app->router().offAllNamed(QStringLiteral("/update"));
            ASSERT_NE(openDialog<LoggerDialog>(app.get(), logs, 5), nullptr);
            save(app.get(), name("logdialog", l, s));
            Clock::useSystemClock();
            app.reset();
        }
}

}  // namespace
