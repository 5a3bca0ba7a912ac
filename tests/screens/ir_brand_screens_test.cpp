// Renders of the brand database's screens in Persian, English and Arabic at
// a desktop and a phone window, with the account-server peer serving the
// database to an administrator: the infrared chooser with its device kinds,
// the brand choice, the tester (a frame with its test code, one without,
// and the end of the frames), a failed load; the AC brand editor on both
// tabs and waiting for the off code; the learner before its start, while
// learning, finished, and paused on a long code.
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/http_client.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/ir_ac_brand_editor.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "ui/items/universal_remote/remote_add_dialogs.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "support/wait.h"
#include "support/world.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Draws the infrared brand dialogs against a local account server, each brought to one exact state
// by real presses, frame steps or captured codes. SetUp starts the server once per test, while
// enter() runs for each picture and logs an administrator in with one remote. The helpers
// tester(), editor() and learner() then open the dialog wanted over the window's page. Most
// pictures end in an assert on the dialog's state, so a render of the wrong state fails and isn't
// just saved.
class IRBrandRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        server->account.mobile = "09123456789";
        server->irAccessFrom = "2024-03-01 10:20:30";
        ASSERT_TRUE(server->start());
        // The HTTP manager outlives a test, so connections kept from an earlier server are dropped
        // before this one is used.
        HttpClient::manager().clearConnectionCache();
        test::useAccountServer(settings, *server);
    }
    // Called inside the render callbacks and not from SetUp, because the item's name follows the
    // language of the window.
    void enter() {
        Json j = test::familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                                  Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11}])"));
        logIn(j);
        nameItems({inLanguage("فرستنده مادون قرمز", "IR transmitter", "مرسل الأشعة")});
        user().role = QStringLiteral("admin");
        // Sealed by the server's own helper from its account's token and number, so the token the
        // client sends matches the account the server holds.
        user().token = QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().mobile = user().mobile;
        // Editing access ends at 11:00:00 and the test clock stands at 10:20:30, so the second
        // frame of brand 11 and the first of brand 21 still have 39 and a half minutes of it. The
        // tester's edit button is enabled because of this.
        server->irFrames[11][1]["edit_access_exp_at"] = "2024-03-01 11:00:00";
        server->irFrames[21][0]["edit_access_exp_at"] = "2024-03-01 11:00:00";
    }
    // The screens and the login go before the server stops, so neither is left talking to a server
    // that has gone.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
        server->stop();
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    UniversalRemote* ir() { return item<UniversalRemote>(61).get(); }
    // Gives a copy of the brand, or a null Json when the server has no brand with that id.
    Json brand(std::int64_t id) {
        for (const auto& b : server->irBrands)
            if (b["id"] == id) return b;
        return Json();
    }
    IRBrandTesterDialog* tester(MyApp& window, std::int64_t brandId) {
        auto* t = openDialog<IRBrandTesterDialog>(owner(window), window.context(), brand(brandId), *ir(),
                                                  [](const Json&, const Json&, bool) {});
        // loading() also turns false when the load fails, which is how the failed picture gets
        // past this wait to its retry button.
        EXPECT_TRUE(mahal::test::waitFor([&] { return !t->loading(); }));
        test::settle();
        return t;
    }
    IRACBrandEditor* editor(MyApp& window) {
        // A copy of the buttons of frame 401, so the two codes added below stay out of the
        // server's data and don't pile up from one window to the next.
        auto buttons = std::make_shared<Json>(server->irFrameButtons[401]);
        buttons->push_back({{"name", "t_h_2_16"}, {"frequency", 38000}, {"data", "1, 2"}});
        buttons->push_back({{"name", "f_d_1_16"}, {"frequency", 38000}, {"data", "1, 2"}});
        return openDialog<IRACBrandEditor>(owner(window), test::engine().accountClient(), 401, buttons, *ir(), [] {});
    }
    // Opens over an editor of its own, so the picture has both dialogs. The mode decides how the
    // learning runs: the tests below need several captures for cool and a single one for fan.
    IRACBrandLearner* learner(MyApp& window, ACMode mode) {
        auto* e = editor(window);
        return openDialog<IRACBrandLearner>(e, false, ACFan::two, mode, *ir(), [](const Json&) {});
    }
    static void press(QPushButton* b) {
        // A null button ends press() here, before the click. ASSERT leaves just this helper, so
        // the calling test carries on to its own checks.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        test::settle();
    }

    // Declared before the server, so it is destroyed after it and the certificate folder outlasts
    // the server that was given it.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    // The same moment as the server's irAccessFrom, so access times are judged alike on every run.
    test::ClockGuard clock{QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))};
};

TEST_F(IRBrandRenders, ChooserBrandsAndTester) {
    renderAll("irbrands", "chooser", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The whole chooser: the air conditioner's wizard offered too.
        ASSERT_TRUE(window.context().openers.remotes.createAc);
        auto* list = openDialog<UniversalRemoteDialog>(owner(window), window.context(), *building);
        auto* c = openDialog<AddIRRemoteDialog>(list, window.context(), test::engine().accountClient(),
                                                [](int, RemoteType) {});
        ASSERT_TRUE(mahal::test::waitFor([&] { return !c->loading(); }));
        test::settle();
        ASSERT_EQ(c->deviceButtons().size(), 5u);
    });
    renderAll("irbrands", "brands", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Kind 1 has three brands on the server, which the tile count below confirms.
        auto* b = openDialog<IRRemoteBrandSelectorDialog>(owner(window), window.context(), 1, [](const Json&) {});
        ASSERT_TRUE(mahal::test::waitFor([&] { return !b->loading(); }));
        test::settle();
        ASSERT_EQ(b->tiles().size(), 3u);
    });
    renderAll("irbrands", "tester", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* t = tester(window, 11);
        ASSERT_NE(t->powerButton(), nullptr);
        t->selectNextFrame();  // 305, its editing access on
        test::settle();
        ASSERT_TRUE(t->editButton()->isEnabled());
    });
    renderAll("irbrands", "tester_nopower", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* t = tester(window, 11);
        // Goes straight to a frame without a power code, where the tester shows a label saying so.
        t->gotoFrame(2);
        test::settle();
        ASSERT_NE(t->powerNotFoundLabel(), nullptr);
    });
    renderAll("irbrands", "tester_sorry", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* t = tester(window, 21);
        t->selectNextFrame();
        test::settle();
        // Stepping on from the first frame of brand 21 finds no other, and a second dialog opens:
        // the depth of 2 is the tester and that dialog.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("irbrands", "tester_empty", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* t = tester(window, 12);
        ASSERT_NE(t->emptyLabel(), nullptr);
    });
    renderAll("irbrands", "failed", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The forced error is set before the tester opens and cleared once tester() has seen the
        // load end. Clearing it sooner could let real frames through, and leaving it would spoil
        // the load in the next window, as the server is shared by the whole test.
        server->setReply("/api/remotes/getFrames", 500, "{}");
        auto* t = tester(window, 11);
        server->clearReplies();
        ASSERT_NE(t->retryButton(), nullptr);
    });
}

TEST_F(IRBrandRenders, EditorAndLearner) {
    renderAll("irbrands", "editor", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        auto* e = editor(*app);
        test::settle();
        ASSERT_TRUE(e->codeExists(false, ACMode::cool, ACFan::auto_));
    });
    renderAll("irbrands", "editor_swing", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        auto* e = editor(*app);
        // The second tab is the swing tab. Pressing power there leaves the editor waiting for the
        // off code, the state to be drawn.
        press(e->tabButton(1));
        press(e->powerButton());
        ASSERT_TRUE(e->waitingForPower());
    });
    renderAll("irbrands", "learner_start", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        learner(*app, ACMode::cool);
        test::settle();
    });
    renderAll("irbrands", "learner_learning", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        auto* l = learner(*app, ACMode::cool);
        press(l->startButton());
        // The learner starts at 16 degrees and each accepted code moves it up by one, so the six
        // captures for t from 16 to 21 leave it at 22. Putting t in the data makes each code
        // differ from the one before.
        for (std::int64_t t = 16; t < 22; ++t) l->capture({4400, 4300, t});
        test::settle();
        ASSERT_EQ(l->temperature(), 22);
    });
    renderAll("irbrands", "learner_finished", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        auto* l = learner(*app, ACMode::fan);
        press(l->startButton());
        // Fan mode has no temperatures to go through, so one code finishes it.
        l->capture({4400, 4300, 16});
        test::settle();
        ASSERT_TRUE(l->finished());
    });
    renderAll("irbrands", "learner_paused", QStringLiteral("/checkPhone"), [&](MyApp&) {
        enter();
        auto* l = learner(*app, ACMode::heat);
        press(l->startButton());
        // 120 numbers where the other captures have three: the length is what makes the learner
        // pause and not move on.
        l->capture(std::vector<std::int64_t>(120, 4500));
        test::settle();
        ASSERT_TRUE(l->paused());
    });
}

}  // namespace
