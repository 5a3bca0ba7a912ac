// The brand database's screens against the board peer, on the local road
// and through the broker, with the account-server peer serving the
// database: the tester's power test reaches the board as the frame's test
// codes, off then on; the AC brand editor puts the board into learning,
// takes the off code and the learner its degrees from the board's captures
// (in pieces), and the board stops learning once the editor has closed.
#include "ui/items/transmitter_on_both_roads.h"

#include "model/items/universal_remote/universal_remote.h"
#include "peers/account_server.h"
#include "peers/board_remote.h"
#include "services/http_client.h"
#include "services/ir_brand_database.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/universal_remote/ir_ac_brand_editor.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "support/account_settings.h"
#include "support/world.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace mahal::test {
namespace {

// Drives the real dialogs with mouse clicks and checks what arrives at the board peer, once over
// the local road and once over the broker. SetUp adds the account-server peer to the base fixture
// and gives the engine's user that account's mobile and token; the tests then call logIn() and
// open a dialog in a DialogHost. Board state is read through onBoard, and since it changes some
// time after a click, the tests poll for it with waitFor before they go on.
class IRBrandOnBothRoads : public TransmitterOnBothRoads {
protected:
    void SetUp() override {
        TransmitterOnBothRoads::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the setup would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        // The server was just started for this test; connections cached towards an earlier one
        // must not be reused.
        HttpClient::manager().clearConnectionCache();
        test::useAccountServer(settings, *server);
        User* u = mahal::test::engine().auth().user();
        ASSERT_NE(u, nullptr);
        u->role = QStringLiteral("agent");
        // The user, the auth service and the sealed token must all carry the mobile of the peer's
        // account.
        u->mobile = QString::fromStdString(server->account.mobile);
        mahal::test::engine().auth().mobile = u->mobile;
        u->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, possibly before the server was created.
        if (server) server->stop();
        TransmitterOnBothRoads::TearDown();
    }
    std::size_t testCodesSent() {
        return onBoard<std::size_t>([](BoardRemote& b) { return b.testCodes().size(); });
    }
    void press(const std::vector<std::int64_t>& code) {
        sendItemReport(peerA->logic()->remoteReports([&](BoardRemote& b) { return b.captureReports(161, code, 2); }));
    }
    static void click(QWidget* w) {
        // An ASSERT here leaves only click(), not the calling test, which goes on with the failure
        // recorded.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        DialogHost::settle();
    }

    // Declared before the server, which is given its path, so the directory is removed after the
    // server is destroyed.
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
};

TEST_P(IRBrandOnBothRoads, ThePowerTestSendsTheFramesTestCodesToTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    Json polar;
    for (const auto& b : server->irBrands)
        if (b["id"] == 21) polar = b;
    auto* tester =
        host.open<IRBrandTesterDialog>(host.app->context(), polar, *ir, [](const Json&, const Json&, bool) {});
    ASSERT_TRUE(waitFor([&] { return !tester->loading(); }, 15000));
    DialogHost::settle();
    click(tester->powerButton());
    // Waiting for the first code before the second press fixes the order: codes[0] belongs to the
    // first press and codes[1] to the second.
    ASSERT_TRUE(waitFor([&] { return testCodesSent() == 1; }));
    click(tester->powerButton());
    ASSERT_TRUE(waitFor([&] { return testCodesSent() == 2; }));
    const auto codes = onBoard<std::vector<BoardRemote::TestCode>>([](BoardRemote& b) { return b.testCodes(); });
    EXPECT_EQ(codes[0].id, 161);
    EXPECT_EQ(codes[0].freq, 38000);
    EXPECT_EQ(codes[0].data, (std::vector<std::int64_t>{4400, 4300, 550, 1600, 550})) << "the off code first";
    EXPECT_EQ(codes[1].data, (std::vector<std::int64_t>{4400, 4300, 550, 16}));
    // The board's com 12 confirmed the send.
    ASSERT_TRUE(waitFor([&] { return ir->progress == UniversalRemote::Confirmed; }));
}

TEST_P(IRBrandOnBothRoads, TheEditorAndTheLearnerTakeTheBoardsCaptures) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    // The list is a copy, so the server's own buttons stay as they were; sharing the pointer lets
    // the test see what the editor appends.
    auto buttons = std::make_shared<Json>(server->irFrameButtons[401]);
    auto* editor = host.open<IRACBrandEditor>(test::engine().accountClient(), 401, buttons, *ir, [] {});
    // The captures mean something only once the board is learning, so nothing is pressed before
    // that.
    ASSERT_TRUE(waitFor([&] { return boardLearning(); }));

    click(editor->powerButton());
    // Seventy numbers of 600: the stored text must equal the whole code, so a piece lost in
    // joining would show.
    const std::vector<std::int64_t> off(70, 600);
    press(off);
    ASSERT_TRUE(waitFor([&] { return !editor->waitingForPower(); }));
    EXPECT_EQ(buttons->back()["name"], "Power");
    EXPECT_EQ(buttons->back()["data"], irCodeText(off).toStdString());

    click(editor->fanButton(ACMode::heat, ACFan::one));
    auto* learner = qobject_cast<IRACBrandLearner*>(host.stack().top());
    ASSERT_NE(learner, nullptr);
    click(learner->startButton());
    press({9000, 4500, 16});
    ASSERT_TRUE(waitFor([&] { return learner->learned().size() == 1; }));
    press({9000, 4500, 17});
    // The second capture was sent only after the first was counted, so learned()[1] is surely the
    // code ending in 17.
    ASSERT_TRUE(waitFor([&] { return learner->learned().size() == 2; }));
    EXPECT_EQ(learner->learned()[1]["name"], "f_h_1_17");
    EXPECT_EQ(learner->learned()[1]["data"], "9000, 4500, 17");
    click(learner->saveButton());
    EXPECT_TRUE(editor->codeExists(false, ACMode::heat, ACFan::one));

    QTest::keyClick(editor, Qt::Key_Escape);
    DialogHost::settle();
    // The board hears of the closing later than the screen does, hence the wait. Depth 0 then
    // shows that the learner is gone too.
    ASSERT_TRUE(waitFor([&] { return !boardLearning(); }));
    EXPECT_EQ(host.stack().depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, IRBrandOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
