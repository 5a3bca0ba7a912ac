// The splash page: its staged reveal, the start-up login it runs, the retry,
// and its elements made after its first frame.
#include "support/fake_login.h"
#include "support/wait.h"
#include "support/world.h"
#include "core/l10n/localization.h"
#include "ui/context/router.h"
#include "ui/pages/splash_page.h"
#include "ui/shell/my_app.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace mahal;

namespace {

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.initReceiver = [this] { ++receiverStarts; };
        app = std::make_unique<MyApp>(o);
        app->resize(800, 600);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    SplashPage* open(const QVariantMap& params = {}) {
        app->router().offAllNamed(QStringLiteral("/"), params);
        return qobject_cast<SplashPage*>(app->router().currentPage());
    }
    test::FakeLogin login;
    int receiverStarts = 0;
    std::unique_ptr<MyApp> app;
};

TEST_F(Splash, StagedReveal) {
    SplashPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(page->revealTimer().interval(), 1000);
    EXPECT_TRUE(page->revealTimer().isActive());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page->elementOpacity(i), 0.0);
    Q_EMIT page->revealTimer().timeout({});
    EXPECT_FALSE(page->isHidden());
    page->revealAnimation()->pause();
    page->revealAnimation()->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(page->elementOpacity(0), 1.0);  // logo
    EXPECT_LT(page->elementOpacity(3), 1.0);         // version row
    page->revealAnimation()->setCurrentTime(950);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(page->elementOpacity(i), 1.0);
}

// The logo is hidden until the reveal: it is drawn once the page has
// painted its first frame, or at the reveal if that comes first.
TEST_F(Splash, TheLogoIsDrawnAfterTheFirstFrameOrAtTheReveal) {
    SplashPage* page = open();
    EXPECT_FALSE(page->logoDrawn());
    ASSERT_TRUE(mahal::test::waitFor([&] { return page->logoDrawn(); }));
    auto* logo = page->findChildren<QLabel*>().value(0);
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());

    // A page revealed before it ever painted has its logo all the same.
    auto* hidden = new SplashPage(app->context(), {}, nullptr);
    std::unique_ptr<SplashPage> owner(hidden);
    EXPECT_FALSE(hidden->logoDrawn());
    hidden->reveal();
    EXPECT_TRUE(hidden->logoDrawn());
    EXPECT_FALSE(hidden->findChildren<QLabel*>().value(0)->pixmap().isNull());
}

// The elements show nothing until the reveal: they are made after the
// page's first frame, shown and laid out as if made with the page; a page
// revealed or retried before it painted makes them then.
TEST_F(Splash, TheElementsAreMadeAfterTheFirstFrame) {
    SplashPage* page = open();
    EXPECT_FALSE(page->elementsBuilt());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("versionWord")), nullptr);
    ASSERT_TRUE(mahal::test::waitFor([&] { return page->elementsBuilt(); }));
    auto* word = page->findChild<QLabel*>(QStringLiteral("versionWord"));
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->isVisible());
    EXPECT_FALSE(page->retryButton()->isVisible());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page->elementOpacity(i), 0.0);

    // The same places as the elements of a page made at its reveal, before
    // it was ever shown.
    auto* other = new SplashPage(app->context(), {}, nullptr);
    std::unique_ptr<SplashPage> owner(other);
    EXPECT_FALSE(other->elementsBuilt());
    other->reveal();
    EXPECT_TRUE(other->elementsBuilt());
    other->resize(page->size());
    other->show();
    const QList<QWidget*> made = page->findChildren<QWidget*>();
    const QList<QWidget*> same = other->findChildren<QWidget*>();
    ASSERT_EQ(made.size(), same.size());
    for (qsizetype k = 0; k < made.size(); ++k) {
        EXPECT_EQ(made[k]->geometry(), same[k]->geometry()) << k;
        EXPECT_EQ(made[k]->isVisible(), same[k]->isVisible()) << k;
    }

    // A retry due before the first frame makes them too.
    auto* early = new SplashPage(app->context(), {}, nullptr);
    std::unique_ptr<SplashPage> earlyOwner(early);
    early->retryDue();
    EXPECT_TRUE(early->elementsBuilt());
    EXPECT_TRUE(early->showRetry());
    EXPECT_FALSE(early->retryButton()->isHidden());
}

TEST_F(Splash, LoginThenReceiverAndRetryAfterTwentySeconds) {
    SplashPage* page = open();
    EXPECT_EQ(login.calls, QStringList{QStringLiteral("auth")});
    EXPECT_EQ(receiverStarts, 0);
    login.finishAuth();
    EXPECT_EQ(receiverStarts, 1);
    EXPECT_FALSE(page->showRetry());
    EXPECT_FALSE(page->retryButton()->isVisible());
    page->retryDue();
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("تلاش مجدد"));
    QPointer<SplashPage> old(page);
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    auto* fresh = qobject_cast<SplashPage*>(app->router().currentPage());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_EQ(login.calls, (QStringList{QStringLiteral("auth"), QStringLiteral("auth")}));
}

TEST_F(Splash, GuestParameterRunsTheGuestLogin) {
    SplashPage* page = open({{QStringLiteral("guest"), QStringLiteral("a1b2c3")}});
    EXPECT_EQ(login.calls, QStringList{QStringLiteral("authGuest:a1b2c3")});
    page->retryDue();
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    EXPECT_EQ(login.calls.last(), QStringLiteral("authGuest:a1b2c3"));
}

TEST_F(Splash, VersionWordPerLanguage) {
    struct {
        Language l;
        const char* word;
        const char* retry;
    } cases[] = {{Language::Fa, "نسخه ", "تلاش مجدد"}, {Language::En, "Version ", "Retry"}, {Language::Ar, "روشتة ", "أعد المحاولة"}};
    for (const auto& c : cases) {
        app->applyLanguage(c.l);
        SplashPage* page = open();
        ASSERT_TRUE(mahal::test::waitFor([&] { return page->elementsBuilt(); }));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("versionWord"))->text(), QString::fromUtf8(c.word));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("versionNumber"))->text(), QStringLiteral("10.0.9"));
        EXPECT_EQ(page->retryButton()->text(), QString::fromUtf8(c.retry));
    }
    app->applyLanguage(Language::Fa);
}

}  // namespace
