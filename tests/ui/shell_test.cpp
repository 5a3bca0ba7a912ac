// The shell: start-up order, routes, snackbars, themes, log dialog.
#include "support/world.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "core/storage_manager.h"
#include "model/session.h"
#include "support/temp_store.h"
#include "core/log/logger_controller.h"
#include "services/shell_controllers.h"
#include "services/touch_panel_manager.h"
#include "services/user_messages.h"
#include "support/fake_login.h"
#include "support/log_capture.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/logger_dialog.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/images_list.h"
#include "ui/images/icon_font.h"
#include "ui/pages/placeholder_page.h"
#include "ui/pages/touch_panel_registration_page.h"
#include "ui/pages/update_page.h"
#include "ui/shell/desktop_notifier.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/shell/snackbar_host.h"
#include "ui/shell/startup.h"
#include "ui/theme/theme_manager.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

using namespace mahal;

namespace {

// deleteLater() only posts an event, so a widget dropped that way lives on until the event loop
// handles it. Sending the posted DeferredDelete events here, with a null receiver for all objects,
// carries the deletions out at once. A QPointer to such a widget turns null only after this call.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The callbacks built in start() capture the fixture and write into steps, reads and storeOpen.
// Those members are declared after startup and so would be destroyed before it, which is why
// TearDown drops startup first, while all of them still exist.
class StartupTest : public ::testing::Test {
protected:
    void TearDown() override {
        startup.reset();
        // Language and layout direction belong to the whole process, and a start-up with a stored
        // locale changes both. They go back to Persian and right-to-left so that the next test
        // does not inherit, say, the English left-to-right case.
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    // Runs a whole start-up without a window, with the given value as the stored locale; nullopt
    // means that nothing is stored. run() has returned when this returns, but work it left for the
    // event loop has not been done yet.
    void start(std::optional<QString> locale) {
        StartupOptions o;
        o.engine = test::parts();
        o.login = &login;
        o.showWindow = false;
        o.trace = [this](const char* s) { steps << QString::fromLatin1(s); };
        // No store is opened here, only a flag is raised, so the reads below can tell whether they
        // came before or after this step.
        o.openStore = [this] { storeOpen = true; };
        o.readStored = [this, locale](const QString& key) -> std::optional<QString> {
            // Each read is noted together with the state of the store at that moment, for example
            // "locale@open". A setting read too early would show up as "@closed".
            reads << key + (storeOpen ? QStringLiteral("@open") : QStringLiteral("@closed"));
            // Only the locale is answered. Every other key reads as not stored, so the rest of the
            // start-up runs on its defaults.
            if (key == QLatin1String("locale")) return locale;
            return std::nullopt;
        };
        // The assignment destroys an earlier Startup only after the new one has been built. Tests
        // that start twice therefore reset startup first, so that two are never alive together.
        startup = std::make_unique<Startup>();
        startup->run(std::move(o));
    }
    test::FakeLogin login;
    std::unique_ptr<Startup> startup;
    QStringList steps, reads;
    bool storeOpen = false;
};

TEST_F(StartupTest, RunsItsStepsInOrder) {
    start(std::nullopt);
    // The whole list is compared, so a missing, extra or moved step fails. A new start-up step has
    // to be added here at its place in the order.
    EXPECT_EQ(steps, (QStringList{"errorHandler", "uiBinding", "updateTimer", "httpFactory", "store", "notifications",
                                  "touchPanel", "ui", "systemUi", "employeeTimer"}));
    for (const QString& r : reads) EXPECT_TRUE(r.endsWith(QStringLiteral("@open"))) << r.toStdString();
    // The start-up's panel finder, handed to the window through its context.
    ASSERT_NE(startup->touchPanel(), nullptr);
    EXPECT_EQ(startup->app()->context().engine.touchPanel, startup->touchPanel());
    EXPECT_EQ(startup->touchPanel()->findAddress(), QStringLiteral("255.255.255.255"));
    // The two timers differ in kind: the update timer fires once, 5 seconds after it is started,
    // while the employee timer repeats every 60 seconds.
    EXPECT_TRUE(startup->updateTimer().isSingleShot());
    EXPECT_EQ(startup->updateTimer().interval(), 5000);
    EXPECT_FALSE(startup->employeeTimer().isSingleShot());
    EXPECT_EQ(startup->employeeTimer().interval(), 60000);
    EXPECT_EQ(startup->app()->router().currentRoute(), QStringLiteral("/"));
    EXPECT_EQ(startup->app()->windowTitle(), QStringLiteral("Corvello"));
    // Comparing the full list of calls also proves that the login was asked exactly once.
    EXPECT_EQ(login.calls, QStringList{QStringLiteral("auth")});
}

// What the first frame does not need comes after it: the notification
// service is looked up once the loop runs (no window here: at once). A
// notification before that sets the service up.
TEST_F(StartupTest, TheNotifierIsSetUpAfterTheFirstFrameOrAtTheFirstNotification) {
    start(std::nullopt);
    ASSERT_NE(startup->notifier(), nullptr);
    // Checked straight after run(), before the event loop has had a turn: the set-up must not be
    // part of run() itself.
    EXPECT_FALSE(startup->notifier()->isSetUp());
    ASSERT_TRUE(mahal::test::waitFor([&] { return startup->notifier()->isSetUp(); }));

    // The first notifier is already set up, so the second half needs a fresh Startup to see the
    // other way there.
    startup.reset();
    start(std::nullopt);
    EXPECT_FALSE(startup->notifier()->isSetUp());
    // No event loop runs between start() and this call, so the set-up seen on the next line can
    // only come from notify() itself.
    startup->notifier()->notify(QStringLiteral("t"), QStringLiteral("b"));
    EXPECT_TRUE(startup->notifier()->isSetUp());
}

// Each case is a full start-up with another stored value. Nothing stored gives Persian, right to
// left. "ar" is a value of Language, yet it ends up as English, left to right, because it is not
// among the offered languages.
TEST_F(StartupTest, StoredLocaleChoosesLanguageAndDirection) {
    struct {
        std::optional<QString> stored;
        Language language;
        Qt::LayoutDirection dir;
    } cases[] = {
        {std::nullopt, Language::Fa, Qt::RightToLeft},
        {QStringLiteral("fa"), Language::Fa, Qt::RightToLeft},
        {QStringLiteral("en"), Language::En, Qt::LeftToRight},
        {QStringLiteral("ar"), Language::En, Qt::LeftToRight},  // not offered: the first offered
        {QStringLiteral(""), Language::Fa, Qt::RightToLeft},
    };
    for (const auto& c : cases) {
        // The trace appends to steps, so without this the list would grow with each case.
        steps.clear();
        start(c.stored);
        EXPECT_EQ(AppLocalizations::current().language(), c.language);
        EXPECT_EQ(QApplication::layoutDirection(), c.dir);
        startup.reset();
    }
}

// A store file that does not read is set aside at start-up; the program
// starts on an empty store and tells the user so once its window is up.
TEST_F(StartupTest, ADamagedStoreIsToldOnceTheWindowIsUp) {
    test::TempStore store;
    // The store is closed before its file is overwritten below, so the damage is not done
    // underneath an open database.
    test::engine().store().close();
    {
        // The inner scope closes the file, and so flushes it, before the start-up opens the same
        // path.
        QFile f(store.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. It counts 15 characters, the zero, 10 more characters and the closing terminator:
        // 27 bytes. The file thus begins with the 16-byte SQLite signature but has no valid
        // database after it.
        f.write("SQLite format 3\0 cut short", 27);
    }
    StartupOptions o;
    o.engine = test::parts();
    o.login = &login;
    o.showWindow = false;
    // Unlike in start(), a real open happens here, on the damaged file.
    o.openStore = [&store] { store.store().open(StoreOptions{store.path(), false}); };
    startup = std::make_unique<Startup>();
    startup->run(std::move(o));
    // Being writable shows that the start-up did not merely survive the bad file but has a working
    // store again.
    EXPECT_TRUE(store.store().isWritable());
    // Looked up after run(), because the start-up chooses the language and the message must match
    // the one it was shown in.
    const QString told = AppLocalizations::current().text(texts::storeDamaged);
    // The message arrives only once the loop runs, and until then current() may be null, hence the
    // check before the view is read.
    ASSERT_TRUE(mahal::test::waitFor([&] {
        auto* view = startup->app()->snackbars().current();
        return view && view->message() == told;
    }));
    EXPECT_EQ(startup->app()->snackbars().current()->title(), AppLocalizations::current().text(texts::warning));
}

TEST_F(StartupTest, TimersRunTheirJobs) {
    int updates = 0, passes = 0;
    StartupOptions o;
    o.engine = test::parts();
    o.showWindow = false;
    // The jobs are replaced by counters, so a timer that runs the wrong job shows up in the
    // totals.
    o.updateCheck = [&] { ++updates; };
    o.employeePass = [&] { ++passes; };
    startup = std::make_unique<Startup>();
    startup->run(std::move(o));
    // Emitting timeout by hand runs the connected job at once instead of after 5 or 60 seconds.
    // The empty braces fill the private argument that QTimer gives this signal. One update and two
    // employee timeouts must give exactly 1 and 2.
    Q_EMIT startup->updateTimer().timeout({});
    Q_EMIT startup->employeeTimer().timeout({});
    Q_EMIT startup->employeeTimer().timeout({});
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(passes, 2);
}

// A wall panel's window fills its screen from the first page it shows as a
// panel; every page shown is named in the log.
TEST_F(StartupTest, APanelsWindowFillsTheScreenFromItsNextPage) {
    StartupOptions o;
    o.engine = test::parts();
    o.login = &login;
    // showWindow keeps its default here, unlike in the other start-up tests, since full screen and
    // geometry need a window that is really shown.
    startup = std::make_unique<Startup>();
    startup->run(std::move(o));
    MyApp* app = startup->app();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app));
    // The session belongs to the engine shared by the tests. A destructor switches panel mode off
    // even when an ASSERT leaves the test early; otherwise later windows would go full screen too.
    struct NoPanel {
        ~NoPanel() { test::engine().session().setTouchPanel(false); }
    } noPanel;
    test::LogCapture log;
    // The counter-check: the same kind of page change without panel mode must leave the window at
    // its normal size.
    app->router().offAllNamed(QStringLiteral("/guestWaiting"));
    EXPECT_TRUE(log.contains(QStringLiteral("route /guestWaiting"))) << log.joined().toStdString();
    EXPECT_FALSE(app->isFullScreen()) << "no panel: the window keeps its size";
    EXPECT_EQ(app->size(), QSize(1024, 700));

    test::engine().session().setTouchPanel(true);
    app->router().offAllNamed(QStringLiteral("/guestExpired"));
    EXPECT_TRUE(app->isFullScreen());
    ASSERT_NE(app->screen(), nullptr);
    // The full-screen state is set at once, but the window system may apply the new geometry
    // later, so the size is waited for rather than read directly.
    EXPECT_TRUE(mahal::test::waitFor([&] { return app->geometry() == app->screen()->geometry(); }))
        << app->geometry().width() << "x" << app->geometry().height();
    EXPECT_TRUE(log.contains(QStringLiteral("touch-panel mode: the window fills the screen")));
    // Once: the next page finds it so.
    log.clear();
    app->router().offAllNamed(QStringLiteral("/guestWaiting"));
    EXPECT_FALSE(log.contains(QStringLiteral("fills the screen")));
    EXPECT_TRUE(app->isFullScreen());
}

TEST(DefaultBinding, RegistersTheShellControllers) {
    MyApp::Options o;
    o.engine = test::parts();
    MyApp app(o);
    app.start();
    const auto& order = app.controllers().registrationOrder();
    // An ASSERT, because the lines below index the first three entries.
    ASSERT_GE(order.size(), 3u);
    EXPECT_STREQ(order[0], "BuildingController");
    EXPECT_STREQ(order[1], "RegionController");
    EXPECT_STREQ(order[2], "LoggerController");
    auto* logs = app.controllers().find<LoggerController>();
    ASSERT_NE(logs, nullptr);
    // The controller starts with one entry of its own, the "Initialized" row that the log dialog
    // tests see as their first.
    EXPECT_EQ(logs->logs().size(), 1);
    EXPECT_EQ(app.controllers().find<BuildingController>()->selectedBuildingId(), 0);
}

TEST(Routes, EightNamedRoutesAndStackReplacement) {
    MyApp::Options o;
    o.engine = test::parts();
    MyApp app(o);
    EXPECT_EQ(MyApp::routeTable(),
              (QStringList{"/", "/dashboard", "/building", "/update", "/checkPhone", "/guestWaiting", "/guestExpired",
                           "/tpRegistration"}));
    // The router must know the same routes in the same order as the static table; a route added to
    // only one of them fails here.
    EXPECT_EQ(app.router().routeNames(), MyApp::routeTable());
    Router& r = app.router();
    // offAllNamed replaces the whole stack, while toNamed puts a page on top. The depth therefore
    // goes from 1 to 2 and, after back(), the very page object kept in first must show again, not
    // a rebuilt one.
    r.offAllNamed(QStringLiteral("/dashboard"));
    QPointer<QWidget> first = r.currentPage();
    // Parameters a page does not take are ignored.
    r.toNamed(QStringLiteral("/tpRegistration"), {{QStringLiteral("id"), 4}});
    EXPECT_EQ(r.depth(), 2);
    EXPECT_NE(qobject_cast<TouchPanelRegistrationPage*>(r.currentPage()), nullptr);
    r.back();
    EXPECT_EQ(r.currentRoute(), QStringLiteral("/dashboard"));
    EXPECT_EQ(r.currentPage(), first.data());
    r.offAllNamed(QStringLiteral("/update"));
    EXPECT_EQ(r.depth(), 1);
    EXPECT_NE(qobject_cast<UpdatePage*>(r.currentPage()), nullptr);
    // Replaced pages are deleted through deferred deletion, so the pointer can be expected to be
    // null only after the flush.
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    // Every opening builds a new page.
    QPointer<QWidget> update = r.currentPage();
    // Nothing is flushed between the two openings, so the old page still occupies its address and
    // a different pointer really means a different page.
    r.offAllNamed(QStringLiteral("/update"));
    EXPECT_NE(r.currentPage(), update.data());
    // Every route has to open without parameters, as none are passed here.
    for (const QString& route : MyApp::routeTable()) {
        r.offAllNamed(route);
        EXPECT_EQ(r.currentRoute(), route);
        EXPECT_NE(r.currentPage(), nullptr);
    }
}

TEST(Snackbar, ANewOneReplacesTheShownOneAndEachStaysThreeSeconds) {
    MyApp::Options o;
    o.engine = test::parts();
    MyApp app(o);
    app.resize(600, 400);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    SnackbarHost& host = app.snackbars();
    struct Step {
        const char* title;
        const char* message;
    } steps[] = {{"", "لطفا شکیبا باشید"}, {"اخطار", "قطع ارتباط"}, {"<b>t</b>", "<i>plain</i>"}};
    // Null in the first round, so the checks on the replaced snackbar hold there too; from the
    // second round on it points to the one shown before.
    QPointer<SnackbarView> previous;
    for (const Step& s : steps) {
        // The message goes in through the engine, not through the host, so the link between the
        // two is tested as well. It comes while the previous snackbar is still up.
        test::engine().messages().display(QString::fromUtf8(s.title), QString::fromUtf8(s.message));
        ASSERT_NE(host.current(), nullptr);
        EXPECT_NE(host.current(), previous.data());
        flushDeletes();
        EXPECT_TRUE(previous.isNull());
        EXPECT_EQ(host.current()->title(), QString::fromUtf8(s.title));
        EXPECT_EQ(host.current()->message(), QString::fromUtf8(s.message));
        EXPECT_TRUE(host.timer().isActive());
        EXPECT_EQ(host.timer().interval(), 3000);
        // Exactly one view may remain in the window. If the old one was not deleted, it has
        // already been reported above and is subtracted here, so the same failure is not counted
        // twice.
        EXPECT_EQ(app.findChildren<SnackbarView*>().size() - (previous ? 1 : 0), 1);
        previous = host.current();
    }
    // The last message holds markup; plain-text labels show "<b>t</b>" literally instead of
    // rendering it.
    for (QLabel* l : host.current()->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
    // Fires the 3-second timer by hand. The snackbar must stop being the current one at once,
    // without waiting for the loop.
    Q_EMIT host.timer().timeout({});
    EXPECT_EQ(host.current(), nullptr);
}

TEST(Snackbar, EngineMessagesBecomeSnackbars) {
    MyApp::Options o;
    o.engine = test::parts();
    MyApp app(o);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    test::parts().messages->show(QStringLiteral("اخطار"), QStringLiteral("قطع ارتباط"));
    ASSERT_NE(app.snackbars().current(), nullptr);
    EXPECT_EQ(app.snackbars().current()->message(), QStringLiteral("قطع ارتباط"));
}

TEST(Snackbar, WithoutAWindowItIsReportedOnTheConsole) {
    // The engine is shared, so a sink from an earlier window could still be set. Clearing it makes
    // the outcome independent of the order of the tests.
    test::engine().messages().setSnackbarSink({});
    test::LogCapture log;
    test::engine().messages().display(QStringLiteral("T"), QStringLiteral("M"));
    EXPECT_TRUE(log.contains(QStringLiteral("Snackbar completely failed: T - M")));
}

// Only the exact text "false" selects the light set: "False" and "0" leave the theme dark, as does
// nothing stored. The colours are written as alpha, red, green, blue, so the light text 0xC0151515
// is partly see-through (alpha 192 of 255) and the dark one is solid.
TEST(Themes, StoredChoiceAndColours) {
    struct {
        std::optional<QString> stored;
        bool dark;
        QRgb text;
    } cases[] = {
        {std::nullopt, true, 0xFFF5F5F5},          {QStringLiteral("false"), false, 0xC0151515},
        {QStringLiteral("False"), true, 0xFFF5F5F5}, {QStringLiteral("0"), true, 0xFFF5F5F5},
        {QStringLiteral("true"), true, 0xFFF5F5F5},
    };
    for (const auto& c : cases) {
        ThemeManager t(c.stored);
        EXPECT_EQ(t.isDark, c.dark);
        EXPECT_EQ(t.textColor.rgba(), c.text);
        EXPECT_EQ(t.simpleButtonStyle.foreground, t.textColor);
        EXPECT_EQ(t.groupButtonStyle.whiteBorder, true);
    }
    ThemeManager dark;
    EXPECT_EQ(dark.groupButtonStyle.background.rgba(), 0xFF3F51B5u);
    EXPECT_EQ(dark.accentButtonStyle.foreground.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dark.infoButtonStyle.foreground.rgba(), 0xFF448AFFu);
    EXPECT_EQ(dark.zeroPaddingButtonStyle.padding, 0);
    // The 36 is the alpha in hexadecimal, not a percentage: 0x36 is 54 of 255, about 21 percent
    // white.
    EXPECT_EQ(dark.textColor36.rgba(), 0x36FFFFFFu);
    // English has a font family of its own; Arabic shares the Persian one.
    EXPECT_EQ(themeFontFamily(Language::En), QStringLiteral("IranYekanEnglish"));
    EXPECT_EQ(themeFontFamily(Language::Fa), QStringLiteral("IranYekan"));
    EXPECT_EQ(themeFontFamily(Language::Ar), QStringLiteral("IranYekan"));
    // The fonts have to be loaded first, because QFontInfo reports the font that was actually
    // found, not the one asked for, and would otherwise name some fallback.
    ASSERT_TRUE(loadThemeFonts());
    EXPECT_TRUE(QFontInfo(themeFont(Language::Fa)).family().contains(QStringLiteral("Arabic")));
}

TEST(Images, TableAndDrawnPictures) {
    // Pins the size of the picture table. The picture loop below walks the enum as the numbers 0
    // to 168, so the values must stay without gaps.
    EXPECT_EQ(kImageCount, 169);
    EXPECT_EQ(imageName(ImagesList::ATS), QStringLiteral("ATS"));
    EXPECT_EQ(imageName(ImagesList::WirelessSensor), QStringLiteral("WirelessSensor"));
    EXPECT_EQ(imagePath(ImagesList::Logo), QStringLiteral("assets/images/Logo.png"));
    for (ImagesList i : {ImagesList::Logo, ImagesList::Upgrade, ImagesList::NoPlan}) {
        EXPECT_TRUE(hasOwnPicture(i));
        EXPECT_FALSE(imagePixmap(i, QSize(100, 100)).isNull());
    }
    EXPECT_FALSE(imagePixmap(ImagesList::Fan, QSize(50, 50)).isNull());
}

// No picture is the grey stand-in any more: each has artwork or a glyph of
// the icon set, and what it draws is not the stand-in's pixels.
TEST(Images, EveryPictureIsItsOwnNotTheStandIn) {
    QSvgRenderer standIn(QStringLiteral(":/ui/images/Generic.svg"));
    // The comparison image has the same size and format as the drawn ones. It is filled first
    // because a new QImage holds undefined pixels.
    QImage generic(QSize(48, 48), QImage::Format_ARGB32_Premultiplied);
    generic.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter p(&generic);
        standIn.render(&p, QRectF(0, 0, 48, 48));
    }
    for (int i = 0; i < kImageCount; ++i) {
        const ImagesList image = ImagesList(i);
        SCOPED_TRACE(imageName(image).toStdString());
        EXPECT_TRUE(hasOwnPicture(image));
        // QImages of different formats compare as unequal whatever they show, so without the
        // conversion the check below could pass for the wrong reason.
        const QImage drawn = imagePixmap(image, QSize(48, 48)).toImage().convertToFormat(generic.format());
        EXPECT_NE(drawn, generic);
        // An empty picture would also differ from the grey one, so at least one pixel must not be
        // fully transparent. Both loops stop at the first such pixel.
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x) inked = qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_TRUE(inked);
    }
    // A picture with artwork has no glyph; one without is drawn as its glyph.
    EXPECT_EQ(imageGlyph(ImagesList::Fan), std::nullopt);
    EXPECT_EQ(imageGlyph(ImagesList::Settings), Icon::settings);
    // The fan-coil's turning fan is the fan's artwork, not a glyph.
    EXPECT_EQ(imageResource(ImagesList::AirConditionerFan), imageResource(ImagesList::Fan));
}

TEST(UpdatePageTest, ButtonsOpenTheConfiguredAddresses) {
    QList<QUrl> opened;
    MyApp::Options o;
    o.engine = test::parts();
    // Collects the addresses instead of opening a browser. The click order decides the positions:
    // download first, web app second.
    o.openUrl = [&](const QUrl& u) { opened << u; };
    MyApp app(o);
    app.resize(800, 600);
    app.show();
    app.router().offAllNamed(QStringLiteral("/update"));
    auto* page = qobject_cast<UpdatePage*>(app.router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->downloadButton()->text(), QStringLiteral("انتقال به صفحه دانلود"));
    EXPECT_EQ(page->webAppButton()->text(), QStringLiteral("استفاده از وب اپلیکیشن"));
    QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
    QTest::mouseClick(page->webAppButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    // The expected addresses come from the same settings that the page uses, so the test holds
    // whatever is configured.
    EXPECT_EQ(opened[0], QUrl(kDownloadSiteUrl.get(test::engine().settings())));
    EXPECT_EQ(opened[1], QUrl(kWebAppUrl.get(test::engine().settings())));
}

// The log dialog is drawn on the dialog stack of the window it opens over.
LoggerDialog* openLog(QWidget& host, LoggerController& logs, int buildingId) {
    // Larger than the dialog's 300 by 800, so the dialog is not squeezed by its window.
    host.resize(1024, 900);
    host.show();
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* dialog = openDialog<LoggerDialog>(&host, logs, buildingId);
    // Lets pending layout and show events run, so callers can read sizes and positions right away.
    QApplication::processEvents();
    return dialog;
}

TEST(LoggerDialogTest, ShowsTheBuildingsRowsAndNewOnes) {
    // Freezes the time, so a new row's time is known beforehand: 14, 3 and 9 must appear padded as
    // "14:03:09".
    test::ClockGuard clock(QDateTime(QDate(2024, 1, 2), QTime(14, 3, 9)));
    // Declared before the host window, so it is destroyed after the window and the dialog that
    // reads from it.
    LoggerController logs;
    QWidget host;
    LoggerDialog* dialog = openLog(host, logs, 5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->surface()->size(), QSize(300, 800));
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("لاگ"));
    ASSERT_EQ(dialog->rows().size(), 1);
    EXPECT_EQ(dialog->rows()[0].first, QStringLiteral("Initialized"));
    logs.add(5, QStringLiteral("five"));
    logs.add(7, QStringLiteral("seven"));
    logs.add(5, QStringLiteral("<b>five again</b>"));
    // Four entries exist by now: "Initialized", "five", "seven" and "five again". The one for
    // building 7 is left out, which gives 3 rows, and they appear in the open dialog without
    // reopening it.
    const auto rows = dialog->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].first, QStringLiteral("five"));
    EXPECT_EQ(rows[1].second, QStringLiteral("14:03:09"));
    EXPECT_EQ(rows[2].first, QStringLiteral("<b>five again</b>"));
    for (QLabel* l : dialog->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

TEST(LoggerDialogTest, TheCloseButtonLeadsTheHeaderAndRowsStartAtTheStartEdge) {
    test::ClockGuard clock(QDateTime(QDate(2024, 1, 2), QTime(14, 3, 9)));
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        // Set before the window and dialog are built, so that their layout is made for this
        // direction.
        QApplication::setLayoutDirection(direction);
        LoggerController logs;
        logs.add(5, QStringLiteral("برد پاسخ داد"));  // a Persian text
        logs.add(5, QStringLiteral("board answered"));  // and a Latin one
        QWidget host;
        LoggerDialog* dialog = openLog(host, logs, 5);
        ASSERT_NE(dialog, nullptr);
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
        auto* title = dialog->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_TRUE(close && title);
        EXPECT_TRUE(close->isVisible());
        const bool rtl = direction == Qt::RightToLeft;
        // The close button sits at the start edge, the title after it.
        if (rtl) EXPECT_GT(close->geometry().left(), title->geometry().left());
        else EXPECT_LT(close->geometry().left(), title->geometry().left());
        // Every row's text starts at the start edge, whatever its script.
        const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
        EXPECT_TRUE(title->alignment() & start);
        for (QLabel* text : dialog->findChildren<QLabel*>(QStringLiteral("logText"))) {
            EXPECT_TRUE(text->alignment() & start) << text->text().toStdString();
            // In a right-to-left layout Qt swaps left and right alignment unless AlignAbsolute is
            // set. Only both flags together prove that the text really sits at the physical edge,
            // for the Persian and the Latin row alike.
            EXPECT_TRUE(text->alignment() & Qt::AlignAbsolute) << text->text().toStdString();
        }
        // The close button closes it.
        QTest::mouseClick(close, Qt::LeftButton);
        // The dialog is still read after the click, so closing it must not delete it on the spot.
        // The stack must already have let go of it, though: its depth is 0.
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(DialogStack::of(&host)->depth(), 0);
    }
    // The direction is process-wide, so the test leaves a fixed one behind, whatever order the
    // loop uses.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(Themes, SnackbarsAndDialogFramesAreOpaqueInBothSets) {
    // A snackbar over the code cells must not let the error line show through.
    for (const bool dark : {true, false}) {
        ThemeManager theme;
        // Switches the set on a theme that already exists, so this covers initTheme() itself and
        // not only the constructor's choice. The frame colour has to be the same in both sets.
        theme.initTheme(dark);
        EXPECT_EQ(theme.snackbarBackground.alpha(), 255) << dark;
        EXPECT_EQ(theme.dialogBorder, QColor(91, 91, 91)) << dark;
    }
}

}  // namespace
