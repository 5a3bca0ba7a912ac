// The start-up login and the check-phone page against the HTTPS
// account-server peer: a stored user lands on the dashboard, no stored user
// on check-phone, and a typed number and code log in.
#include "unit/services/account_fixture.h"
#include "support/world.h"

#include "services/auth_login_port.h"
#include "support/log_capture.h"
#include "ui/pages/check_phone_page.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/widgets/otp_field.h"
#include "support/world.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

class LoginFlow : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        server->account.code = "48215";  // the page takes five digits
    }
    void TearDown() override {
        app.reset();
        AccountFixture::TearDown();
    }
    // A new application, as a new process starts it, on the splash page.
    void launch() {
        app.reset();
        test::engine().auth().resetForTest();
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &port;
        o.initReceiver = [this] { ++receiverStarts; };
        app = std::make_unique<MyApp>(o);
        Router* router = &app->router();
        QObject::connect(&test::engine().auth(), &Auth::navigateTo, router,
                         [router](const QString& r) { router->offAllNamed(r); });
        app->resize(800, 700);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        app->start();
    }
    bool waitForRoute(const QString& route) {
        return waitFor([&] { return app->router().currentRoute() == route; });
    }
    CheckPhonePage* checkPhone() { return qobject_cast<CheckPhonePage*>(app->router().currentPage()); }

    void typeNumber(CheckPhonePage* page) {
        page->mobileField()->setFocus();
        QTest::keyClicks(page->mobileField(), QString::fromStdString(server->account.mobile));
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->loginState() == LoginStates::authenticate && !page->isLoading(); }));
    }

    AuthLoginPort port{test::engine().auth()};
    int receiverStarts = 0;
    std::unique_ptr<MyApp> app;
};

TEST_F(LoginFlow, NoStoredUserGoesToCheckPhoneThenLogsInToTheDashboard) {
    launch();
    ASSERT_TRUE(waitForRoute(QStringLiteral("/checkPhone")));
    EXPECT_EQ(receiverStarts, 1);  // the splash starts it after the start decision
    CheckPhonePage* page = checkPhone();
    ASSERT_NE(page, nullptr);
    typeNumber(page);
    EXPECT_EQ(page->remainingSeconds(), 120);
    EXPECT_FALSE(page->isNewUser());
    EXPECT_TRUE(page->emailNote()->text().contains(QStringLiteral("ab***ef@example.com")));
    page->codeField()->setFocus();
    QTest::keyClicks(page->codeField(), QString::fromStdString(server->account.code));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/dashboard")));
    EXPECT_EQ(receiverStarts, 2);  // and a completed login starts it again
    ASSERT_NE(test::engine().auth().user(), nullptr);
    const auto check = server->requestsTo("/api/newCheckPhone");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].queryValue("mobile").value_or(""), server->account.mobile);

    // The next start finds the stored user and goes straight to the dashboard.
    launch();
    ASSERT_TRUE(waitForRoute(QStringLiteral("/dashboard")));
    EXPECT_EQ(server->requestsTo("/api/mobileLogin").size(), 1u);
}

TEST_F(LoginFlow, WrongCodeFromTheServerShowsTheLineAndStays) {
    launch();
    ASSERT_TRUE(waitForRoute(QStringLiteral("/checkPhone")));
    CheckPhonePage* page = checkPhone();
    typeNumber(page);
    page->codeField()->setFocus();
    QTest::keyClicks(page->codeField(), QStringLiteral("11111"));
    ASSERT_TRUE(waitFor([&] { return page->showCodeError() && !page->isLoading(); }));
    EXPECT_TRUE(page->codeErrorLine()->isVisible());
    EXPECT_EQ(page->codeField()->code(), QString());
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/checkPhone"));
    EXPECT_EQ(test::engine().auth().user(), nullptr);
}

}  // namespace
