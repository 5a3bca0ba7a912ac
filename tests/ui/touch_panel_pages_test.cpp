// The touch-panel pages driven with real clicks: the registration page with
// its QR code and its answer to a registration, and a panel's configuration
// page with its tab guard, the save body, cancelling region edits, the
// combined panel's send actions and the online mark of an Android panel.
#include "touch_panel_support.h"
#include "support/world.h"

#include "core/json.h"
#include "core/storage_manager.h"
#include "model/session.h"
#include "protocol/command.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "services/touch_panel_manager.h"
#include "support/fake_login.h"
#include "support/loopback.h"
#include "support/model_support.h"
#include "support/qr_reader.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/touch_panel/touch_panel_page.h"
#include "ui/pages/touch_panel_registration_page.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/widgets/qr_code_view.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace mahal;
using namespace mahal::test;

namespace {

// Thirty-two characters that serve as the whole QR code value and as the tail of the uid.
// "QZ-TPA01" plus this gives the uid, and the page is expected to show the part in front of it as
// the device type.
const QString kSerial = QStringLiteral("0123456789abcdef0123456789abcdef");

// Runs a real MyApp window over the shared test engine. The outgoing paths (snackbars, the two
// roads, the save request) are swapped for recorders. The engine is not rebuilt for each test, so
// whatever is swapped here must be put back in TearDown.
class TouchPanelPages : public ::testing::Test {
protected:
    void SetUp() override {
        useLoopbackAddresses(settings);
        test::parts().auth->resetForTest();
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [](const QUrl&) {};
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(Language::Fa);
        app->resize(1024, 700);
        app->show();
        // The helpers below check isVisible() and click at real positions, so the window must be
        // on screen first. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // Joins the two strings with a bar, so a snackbar whose first string is empty is recorded
        // as "|text". The tests compare against that form.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& t, const QString& m) {
            snacks << t + u'|' + m;
            return true;
        });
        // The whole struct is copied before two of its functions are replaced, so one assignment
        // in TearDown restores it.
        previousRoads = touchPanelRoads(mahal::test::engine().session());
        // Records the address, a space and the compact JSON in one string, which lets a test read
        // the address from the front.
        touchPanelRoads(mahal::test::engine().session()).sendToAddress = [this](const Command& c, const QString& to) {
            finds.push_back(to.toStdString() + " " + dumpCompact(c.toJson()));
        };
        touchPanelRoads(mahal::test::engine().session()).publish = [this](const QString& topic, const QByteArray&, KnxDevice*) {
            published << topic;
        };
        // saveRequest() hands out a reference that tests assign through. The stub one test
        // installs captures that test's locals, so it must not stay in place after the test.
        previousSave = TouchPanelPage::saveRequest();
    }
    // The recorders capture this fixture, so they are removed before it dies. The app is destroyed
    // before auth is reset, so its pages go while the user they were built on is still logged in.
    void TearDown() override {
        TouchPanelPage::saveRequest() = previousSave;
        touchPanelRoads(mahal::test::engine().session()) = previousRoads;
        mahal::test::engine().messages().setSnackbarSink({});
        app.reset();
        test::parts().auth->resetForTest();
    }

    // Passing false logs in a user without a security panel, which leaves the security tile off
    // the access tab. The items are initialised on the user held by auth, so setUser has to come
    // first.
    void logIn(bool withSecurity = true) {
        test::parts().auth->setUser(touchPanelUser(withSecurity));
        test::parts().auth->user()->initItems();
    }
    // Opens the page on top of a known route, so going back or closing after a save lands
    // somewhere other than TouchPanelPage::kName. A missing item is only an EXPECT failure,
    // because ASSERT cannot be used in a function that returns a value.
    TouchPanelPage* openPanel(std::int64_t id) {
        auto item = panelItem(*test::parts().auth->user(), id);
        EXPECT_TRUE(item);
        app->router().offAllNamed(routes::guestWaiting);  // the page to go back to
        auto* page = new TouchPanelPage(app->context(), item);
        app->router().push(TouchPanelPage::kName, page);
        QApplication::processEvents();
        return page;
    }
    template <class W>
    W* find(const QString& name) const {
        // The one shown: a rebuilt tab's old widgets linger until deleted.
        W* w = nullptr;
        // There is no break, so if several visible widgets share the name, the last one found is
        // returned. With none visible the test is marked failed and null comes back.
        for (W* c : app->router().currentPage()->findChildren<W*>(name))
            if (c->isVisible()) w = c;
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    // The assertions return from this helper only, so after a failed click the calling test
    // carries on.
    void click(QWidget* w) {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // A check box takes a press on its box, at the start edge.
        const bool box = qobject_cast<QCheckBox*>(w) != nullptr;
        // For a check box 200 wide the press lands at x = 188 in a right-to-left layout and at 12
        // otherwise. Any other widget is pressed at its middle, 100.
        const int x = !box ? w->width() / 2 : w->isRightToLeft() ? w->width() - 12 : 12;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, w->height() / 2));
        QApplication::processEvents();
        // A second pass gives work started during the first one, such as a rebuild, its turn
        // before the test looks at the page.
        QApplication::processEvents();
    }
    // Presses the tab bar itself instead of setting the index, so the page's guard can refuse. The
    // helper does not check that the tab changed; that is left to the caller.
    void clickTab(TouchPanelPage* page, int index) {
        QTabBar* bar = page->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    }
    // Several tabs can hold a button of this name, so the search stays inside the current tab. The
    // cast is unchecked: call it only while a TouchPanelPage is the current page. Returns null
    // when no such button is visible.
    QPushButton* action() const {
        // The visible tab's action.
        auto* page = static_cast<TouchPanelPage*>(app->router().currentPage());
        for (QPushButton* b : page->tabs()->currentWidget()->findChildren<QPushButton*>(QStringLiteral("actionButton")))
            if (b->isVisible()) return b;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the settings guard, the store and the login
    // outlive the app. The app's options keep a pointer to login, so login must stay declared
    // above it.
    SettingsGuard settings;
    TempStore store;
    FakeLogin login;
    std::unique_ptr<MyApp> app;
    QStringList snacks;
    TouchPanelRoads previousRoads;
    TouchPanelPage::SaveRequest previousSave;
    std::vector<std::string> finds;
    QStringList published;
};


TEST_F(TouchPanelPages, TheRegistrationPageShowsTheIdentityAndItsCode) {
    TouchPanelRegistration& id = test::parts().auth->tpRegistration();
    // The address ends in a slash while the expected link has a single slash before
    // "deviceRegister", so the page must not simply add another.
    settings.set("maker.webAddress", "https://iot.example.invalid/");
    id.uid = QStringLiteral("QZ-TPA01") + kSerial;
    id.qrCode = kSerial;
    id.pk = QStringLiteral("abcdefghijklmnop");
    app->router().offAllNamed(routes::tpRegistration);
    QApplication::processEvents();
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpRegistrationTitle"))->text(), QStringLiteral("تاچ پنل"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpDeviceIdValue"))->text(), id.uid);
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpDeviceTypeValue"))->text(), QStringLiteral("QZ-TPA01"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpVersionValue"))->text(), QStringLiteral("1"));
    auto* qr = find<QrCodeView>(QStringLiteral("tpRegistrationQr"));
    ASSERT_TRUE(qr);
    // The code is decoded from the widget's rendered pixels, which proves that the picture can be
    // scanned and not just that the right text was passed in. Exactly one code must be found.
    EXPECT_EQ(readQrCodes(qr->grab().toImage()),
              QStringList{QStringLiteral("https://iot.example.invalid/deviceRegister/") + kSerial});
    EXPECT_LE(qr->width(), 200);
}

TEST_F(TouchPanelPages, WithoutAnIdentityThePageWaitsAndARegistrationFillsIt) {
    TouchPanelManager manager(QStringLiteral("127.0.0.7"), test::engine().auth());
    // Must be set before the route opens, because the page installs its registration handler on
    // this manager as it opens.
    app->context().engine.touchPanel = &manager;
    std::vector<std::pair<std::string, std::string>> sent;
    manager.sendToIp = [&](const QByteArray& b, const QHostAddress& to) {
        sent.push_back({to.toString().toStdString(), b.toStdString()});
    };
    app->router().offAllNamed(routes::tpRegistration);
    QApplication::processEvents();
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpWaiting"))->text(), QStringLiteral("منتظر دریافت اطلاعات"));
    // Looks for hidden children as well: without an identity no QR view may exist at all.
    EXPECT_FALSE(app->router().currentPage()->findChild<QrCodeView*>());
    ASSERT_TRUE(manager.hasRegistrationHandler());

    // The installer's tool asks, then registers.
    TouchPanelRegistration given;
    given.uid = QStringLiteral("QZ-TPA01") + kSerial;
    given.qrCode = kSerial;
    given.pk = QStringLiteral("RegisteredKey001");
    manager.handleRegistrationCommand(Json{{"command", 2}}, QHostAddress(QStringLiteral("127.0.0.9")));
    // The uid travels in the clear and the rest as the output of encryptData() on the same object.
    // The test never writes to auth's own registration, so what the page shows afterwards came
    // through this command.
    manager.handleRegistrationCommand(
        Json{{"command", 1}, {"uid", toStd(given.uid)}, {"data", toStd(given.encryptData())}},
        QHostAddress(QStringLiteral("127.0.0.9")));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(find<QLabel>(QStringLiteral("tpDeviceIdValue"))->text(), given.uid);
    EXPECT_TRUE(find<QrCodeView>(QStringLiteral("tpRegistrationQr")));
    // The question and the registration make two replies in all. The second belongs to the
    // registration and must go back to the address it came from.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "127.0.0.9");
    EXPECT_EQ(Json::parse(sent[1].second)["command"], 1);

    // Leaving the page ends its part.
    app->router().offAllNamed(routes::guestWaiting);
    QApplication::processEvents();
    // processEvents() does not run deferred deletes, so the old page could still be alive with its
    // handler installed. This call forces its deletion before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(manager.hasRegistrationHandler());
    // The manager is a local and dies at the end of this body, before TearDown destroys the app,
    // so the context must not keep its address.
    app->context().engine.touchPanel = nullptr;
}

TEST_F(TouchPanelPages, ATapOpensThePageOnlyForTheAdminAndNeverOnAPanel) {
    logIn();
    auto item = panelItem(*test::parts().auth->user(), 42);
    QWidget* view = app->context().itemViews->makeView(item, app->router().currentPage());
    ASSERT_TRUE(view);
    view->resize(150, 150);
    view->show();
    struct Case {
        // The last case is an admin too, which shows that running on a panel outweighs the admin
        // right.
        const char* what;
        bool admin, panel, opens;
    } cases[] = {{"admin", true, false, true}, {"not admin", false, false, false}, {"on a panel", true, true, false}};
    for (const Case& c : cases) {
        app->router().offAllNamed(routes::guestWaiting);
        QApplication::processEvents();
        // Each case starts on a fresh page, so the one view is moved onto it. Qt hides a widget
        // when its parent changes, hence the show() that follows.
        view->setParent(app->router().currentPage());
        view->show();
        item->getBuilding()->isAdmin = c.admin;
        test::parts().session->setTouchPanel(c.panel);
        click(view);
        // Matters for the cases that must not open: a page that came up late would otherwise be
        // missed.
        QTest::qWait(50);
        EXPECT_EQ(app->router().currentRoute() == TouchPanelPage::kName, c.opens) << c.what;
    }
    // The flag lives in the shared session and TearDown does not reset it, so it would carry over
    // into later tests.
    test::parts().session->setTouchPanel(false);
}

// Pages lie under the dialogs: a tap on the panel in a pop-up (the region's)
// shows its page at once, never left waiting under the pop-up for a later
// press to uncover it.
TEST_F(TouchPanelPages, ATapInAPopUpShowsThePageAtOnce) {
    logIn();
    auto item = panelItem(*test::parts().auth->user(), 42);
    item->getBuilding()->isAdmin = true;
    app->router().offAllNamed(routes::guestWaiting);
    QApplication::processEvents();
    auto* popUp = openDialog<BaseDialogStructure>(app->router().currentPage(),
                                                  BaseDialogStructure::Options{.title = QStringLiteral("Hall")});
    QWidget* view = app->context().itemViews->makeView(item, popUp->content());
    ASSERT_TRUE(view);
    (new QVBoxLayout(popUp->content()))->addWidget(view);
    QApplication::processEvents();
    // Confirms that the pop-up really is open, otherwise the depth of 0 checked after the tap
    // would prove nothing.
    ASSERT_EQ(app->dialogs().depth(), 1);
    click(view);
    EXPECT_EQ(app->router().currentRoute(), TouchPanelPage::kName);
    EXPECT_EQ(app->dialogs().depth(), 0) << "the page is not hidden under the pop-up";
    EXPECT_TRUE(app->router().currentPage()->isVisible());
}

TEST_F(TouchPanelPages, EditedRegionsMustBeSavedBeforeAnotherTab) {
    logIn();
    for (std::int64_t id : {42, 43}) {
        // The snackbar list is compared as a whole, so the message from the first panel must not
        // remain for the second.
        snacks.clear();
        TouchPanelPage* page = openPanel(id);
        const int regions = page->regionsTab();
        EXPECT_EQ(page->tabs()->count(), id == 42 ? 2 : 3);
        page->tabs()->setCurrentIndex(regions);
        QApplication::processEvents();
        click(find<QCheckBox>(QStringLiteral("region4")));
        EXPECT_TRUE(page->changed());
        // The regions tab sits at a different index depending on the panel. For panel 42 it is 1,
        // so the click goes to tab 0.
        const int other = regions == 0 ? 1 : 0;
        clickTab(page, other);
        // The refused click must leave the tab where it was and show exactly one message.
        EXPECT_EQ(page->tabs()->currentIndex(), regions) << id;
        EXPECT_EQ(snacks, QStringList{QStringLiteral("|لطفا ابتدا ناحیه ها را ذخیره کنید")}) << id;
        app->router().back();
        QApplication::processEvents();
    }
}

TEST_F(TouchPanelPages, TheSaveSendsTheAccessAndRegionsThenSynchronises) {
    logIn();
    std::vector<std::pair<std::int64_t, std::string>> requests;
    std::function<void(QString)> answer;
    // Nothing is answered here. The callback is kept so that the test can look at the page while
    // the save is still pending and then choose the reply.
    TouchPanelPage::saveRequest() = [&](std::int64_t item, const Json& body, std::function<void(QString)> done) {
        requests.push_back({item, dumpCompact(body)});
        answer = std::move(done);
    };
    TouchPanelPage* page = openPanel(42);
    EXPECT_EQ(published, QStringList{QStringLiteral("QZ-TPA01aaaa/TouchPanel")}) << "the token goes when it opens";
    // The access tab: scenario access and the two tiles.
    click(find<QPushButton>(QStringLiteral("scenarioEnable")));
    click(find<QPushButton>(QStringLiteral("securityTile")));
    EXPECT_EQ(page->item().config.scenario, TouchPanelScenarioAccess::Enable);
    EXPECT_TRUE(page->item().config.security);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("securityTileCheck"))->isChecked());
    clickTab(page, 1);
    // The scenario access and the security tile have already been changed, yet the button stays
    // off: on this tab only a region edit enables it.
    EXPECT_FALSE(action()->isEnabled()) << "nothing to save yet";
    click(find<QCheckBox>(QStringLiteral("region9")));
    ASSERT_TRUE(action()->isEnabled());
    click(action());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 42);
    // Region 3 was already selected and the click added 9, giving [3,9]. The access values set on
    // the first tab travel in the same body, and settings is 1 without its tile having been
    // touched.
    EXPECT_EQ(requests[0].second, R"({"scene":"Enable","settings":1,"security":1,"regions":[3,9]})");
    EXPECT_TRUE(page->saving());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("actionBusy")));

    // A refused save leaves the page with its edits.
    answer(QStringLiteral(R"({"msg":"error"})"));
    QApplication::processEvents();
    EXPECT_FALSE(page->saving());
    EXPECT_EQ(page->selectedRegions(), (std::vector<std::int64_t>{3, 9}));
    EXPECT_EQ(app->router().currentRoute(), TouchPanelPage::kName);
    // Still only the token from opening the page: a refused save must not ask the panel to
    // synchronise.
    EXPECT_EQ(published.size(), 1);

    // An accepted one asks the panel to synchronise; the page closes once
    // the synchronisation has ended (here: at once, it cannot reach a server).
    click(action());
    answer(QStringLiteral(R"({"msg":"ok"})"));
    ASSERT_TRUE(waitFor([&] { return app->router().currentRoute() != TouchPanelPage::kName; }));
    EXPECT_TRUE(published.contains(QStringLiteral("QZ-TPA01aaaa/TouchPanelSync")));
    EXPECT_TRUE(snacks.contains(QStringLiteral("|تغییرات با موفقیت ذخیره شد")));
}

TEST_F(TouchPanelPages, CancelRestoresTheRegionsButKeepsTheAccess) {
    logIn(false);
    TouchPanelPage* page = openPanel(42);
    // Without a security panel only the settings tile.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("settingsTile")));
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("securityTile")));
    click(find<QPushButton>(QStringLiteral("scenarioDisable")));
    clickTab(page, 1);
    click(find<QPushButton>(QStringLiteral("selectAll")));
    // Select all adds 4 and 9 to the saved region 3. Cancelling must bring the selection back to 3
    // alone.
    EXPECT_EQ(page->selectedRegions(), (std::vector<std::int64_t>{3, 4, 9}));
    click(find<QPushButton>(QStringLiteral("cancelChanges")));
    EXPECT_EQ(page->selectedRegions(), (std::vector<std::int64_t>{3}));
    EXPECT_FALSE(page->changed());
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("cancelChanges")));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("region3"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("region4"))->isChecked());
    // The scenario access was changed before the cancel and stays changed, since cancelling covers
    // the regions only.
    EXPECT_EQ(page->item().config.scenario, TouchPanelScenarioAccess::Disable);
}

TEST_F(TouchPanelPages, ACombinedPanelSendsOnlyAfterItHasReported) {
    logIn();
    test::RecordingSender sender;
    TouchPanelPage* page = openPanel(43);
    clickTab(page, 1);
    EXPECT_FALSE(action()->isEnabled());
    clickTab(page, 2);
    EXPECT_FALSE(action()->isEnabled());

    // This first report is what unlocks sending. It names scenario 12 and no favourites, so 12 is
    // ticked later without a click.
    page->item().onUpdateItem(Json::parse(R"({"scenes": [{"id": 12, "name": "شب"}], "favorites": []})"));
    QApplication::processEvents();
    EXPECT_TRUE(find<QLabel>(QStringLiteral("actionDone"))) << "the check mark while the report is fresh";
    // Cleared by hand so the test need not wait for the fresh mark to pass. The rebuild then
    // replaces the check mark with the action button.
    page->item().recentlyUpdated = false;
    page->rebuild();
    QApplication::processEvents();
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("scenario_12"))->isChecked());
    click(find<QCheckBox>(QStringLiteral("scenario_31")));
    clickTab(page, 1);
    click(find<QCheckBox>(QStringLiteral("favorite60")));
    click(action());
    EXPECT_TRUE(page->saving());
    // One press on the favourites tab sends the choices of both tabs in a single command: scenario
    // 12 from the report, the added 31, and favourite 60. Scenario ids go out as strings although
    // 12 was reported as a number, while favourites stay numbers.
    const auto sent = sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(dumpCompact(sent[0].json["packets"][0]),
              R"({"id":43,"com":1,"scenes":[{"id":"12","name":"شب"},{"id":"31","name":"صبح"}],"favorites":[60]})");
    // The panel's next report ends the wait.
    page->item().onUpdateItem(Json::parse(R"({"favorites": [60]})"));
    EXPECT_FALSE(page->saving());
}

TEST_F(TouchPanelPages, AnAndroidPanelIsMarkedOnlineWhileItsFindsArrive) {
    logIn();
    TouchPanelPage* page = openPanel(42);
    EXPECT_EQ(page->findTimer().interval(), 5000);
    EXPECT_TRUE(page->findTimer().isActive());
    auto* mark = find<QLabel>(QStringLiteral("touchPanelOnline"));
    EXPECT_FALSE(mark->property("online").toBool());
    // The report also supplies the panel's address: the finds sent afterwards go to this ip, as
    // the last check shows.
    page->item().onUpdateItem(Json{{"uid", "QZ-TPA01aaaa"}, {"fromTP", true}, {"ip", "127.0.0.8"}});
    QApplication::processEvents();
    EXPECT_TRUE(find<QLabel>(QStringLiteral("touchPanelOnline"))->property("online").toBool());
    // The page's own find step counts too: five steps later it is offline.
    for (int i = 0; i < 6; ++i) page->findStep();
    QApplication::processEvents();
    // The label is looked up again instead of reusing mark, since a rebuild may have replaced the
    // widget.
    EXPECT_FALSE(find<QLabel>(QStringLiteral("touchPanelOnline"))->property("online").toBool());
    EXPECT_GE(finds.size(), 6u);
    // Ten characters cover the nine of the address and the space after it, so a longer address
    // starting the same way would not match.
    EXPECT_EQ(finds.back().substr(0, 10), "127.0.0.8 ");
}

}  // namespace
