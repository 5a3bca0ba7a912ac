// The guest pages as a guest link reaches them: the splash page with the
// link's code, the real guest login against the account-server peer, and the
// page it lands on, which neither keys nor clicks lead away from.
#include "unit/services/account_fixture.h"
#include "support/world.h"

#include "services/auth_login_port.h"
#include "ui/pages/guest_pages.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/widgets/busy_indicator.h"
#include "support/world.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

using namespace mahal;
using namespace mahal::test;

namespace {

// Runs the whole application against the account server peer. A test sets the peer's reply to the
// guest login first, then calls openLink(), and waits for the route that the reply leads to.
class GuestPages : public AccountFixture {
protected:
    void TearDown() override {
        // The application goes before the base fixture takes down what it talks to.
        app.reset();
        AccountFixture::TearDown();
    }
    // The application opened by a guest link carrying code.
    void openLink(const QString& code, QSize size = {800, 700}) {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &port;
        app = std::make_unique<MyApp>(o);
        Router* router = &app->router();
        // The login's outcome arrives as a route from Auth, so this must be connected before the
        // link is opened. With router as the context object the connection ends with it, and the
        // captured pointer is not used after the application is gone.
        QObject::connect(test::parts().auth, &Auth::navigateTo, router,
                         [router](const QString& r) { router->offAllNamed(r); });
        app->resize(size);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // The code travels as the splash route's "guest" argument, which starts the login.
        router->offAllNamed(QStringLiteral("/"), {{QStringLiteral("guest"), code}});
    }
    bool waitForRoute(const QString& route) {
        return waitFor([&] { return app->router().currentRoute() == route; });
    }
    QString shownText(const char* name) const {
        auto* l = app->router().currentPage()->findChild<QLabel*>(QLatin1String(name));
        // The marker keeps a missing label apart from one whose text is empty.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Keys and clicks a person might try to leave the page with.
    void tryToLeave(const QString& route) {
        // Kept to compare at the end: the same object must still be shown, not a new page on the
        // same route.
        QWidget* page = app->router().currentPage();
        for (int key : {Qt::Key_Escape, Qt::Key_Back, Qt::Key_Backspace, Qt::Key_Return})
            QTest::keyClick(page, Qt::Key(key));
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
        QTest::mouseClick(page, Qt::BackButton, {}, page->rect().center());
        // Gives a navigation that was queued rather than immediate the time to show up.
        QTest::qWait(50);
        EXPECT_EQ(app->router().currentRoute(), route);
        // A depth of one means that nothing was put on top and there is no page beneath to go back
        // to.
        EXPECT_EQ(app->router().depth(), 1);
        EXPECT_EQ(app->router().currentPage(), page);
    }

    // Declared before app, because members are destroyed in reverse order and the application
    // holds a pointer to it.
    AuthLoginPort port{test::engine().auth()};
    std::unique_ptr<MyApp> app;
};

TEST_F(GuestPages, AnExpiredLinkShowsTheBlockedPictureAndStays) {
    // A successful status with a JSON null as its body is the answer that leads to the expired
    // page.
    server->setReply("/api/guest/login", 200, "null");
    openLink(QStringLiteral("expired-code"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/guestExpired")));
    auto* page = qobject_cast<GuestExpirePage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(server->requestsTo("/api/guest/login").at(0).queryValue("uuid").value_or(""), "expired-code");
    EXPECT_EQ(shownText("guestExpiredText"),
              QStringLiteral("حساب کاربری شما منقضی شده است.\nلطفا کد ورود را مجددا اسکن نمایید"));
    // With no button and no input field, the page itself offers no way on.
    EXPECT_TRUE(page->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_TRUE(page->findChildren<QLineEdit*>().isEmpty());
    tryToLeave(QStringLiteral("/guestExpired"));

    // The picture: half the window each way, at most 400.
    for (const auto& [window, picture] :
         {std::pair{QSize(1200, 700), QSize(400, 350)}, std::pair{QSize(600, 1000), QSize(300, 400)}}) {
        app->resize(window);
        QTest::qWait(20);
        auto* shown = page->findChild<QLabel*>(QStringLiteral("guestExpiredPicture"));
        ASSERT_NE(shown, nullptr);
        // At 1200 by 700 half the width is 600, cut to 400, and half the height is 350. At 600 by
        // 1000 it is 300, and 500 cut to 400.
        EXPECT_EQ(shown->size(), picture) << window.width() << "x" << window.height();
        EXPECT_FALSE(shown->pixmap().isNull());
    }
    EXPECT_EQ(GuestExpirePage::pictureSize({1200, 700}), QSize(400, 350));
}

TEST_F(GuestPages, AGuestAwaitingApprovalSeesTheWaitingPage) {
    // Here the guest login does yield an account and a building, yet the guest lands on the
    // waiting page.
    server->setReply("/api/guest/login", 200, R"({"token":"t","building_id":11,"login":"L-5"})");
    openLink(QStringLiteral("new-code"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/guestWaiting")));
    auto* page = qobject_cast<GuestWaitingPage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownText("guestWaitingText"), QStringLiteral("لطفا تا تایید مدیر شکیبا باشید ..."));
    auto* busy = page->findChild<BusyIndicator*>(QStringLiteral("guestWaitingBusy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(page->findChildren<QAbstractButton*>().isEmpty());
    tryToLeave(QStringLiteral("/guestWaiting"));
}

}  // namespace
