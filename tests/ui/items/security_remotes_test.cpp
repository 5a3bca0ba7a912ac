// The alarm panel's remotes page and the remote learning, driven by mouse
// and key events: the list from the panel's report, refresh and delete
// (the card stays until the next list), nothing offered while the building
// records a scene; the learning as a table of captured presses through its
// three steps, only from the panel's own board; the test's indicators
// rocking for a second on the program's clock; the name's proposal; storing
// as two telegrams; and every way of closing ending the learning.
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "services/managers/remote_management.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "support/security_world.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/security/remotes_tab.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

using namespace mahal;
using test::DialogHost;

namespace {

void remTap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// The security world with the panel on board 8 (the main board stays 7).
Json remotesRecord() {
    Json j = test::securityUser({});
    Json& b = j["buildings"][0];
    b["devices"].push_back({{"id", 8}, {"uid", "P8"}, {"address", 4354}, {"version_id", 1}});
    // Moving item 60 to board 8 separates the two boards, so what concerns the panel's own board
    // can be told from what goes through the main board 7.
    for (Json& i : b["items"])
        if (i["id"] == 60) i["device_id"] = 8;
    return j;
}

// Works without a server: reports and captured presses are fed in as coming from the boards, and
// the sender records what goes out. A test makes its DialogHost first and then calls
// openRemotes(), which uses the building logged in by SetUp().
class SecurityRemotes : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(remotesRecord());
        settleAfterReport = true;
        installSecurityOpener(mahal::test::shell());
        // No real connection exists here, so the panel's board is marked as connected by hand.
        building->findDevice(8)->setNetworkConnected(true);
        sender.sent.clear();
    }
    void TearDown() override { mahal::test::engine().messages().setSnackbarSink({}); }
    // A front dialog of another type gives null; settling first lets queued openings and closings
    // finish.
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // The remotes page, past the password; snackbars caught from here (the
    // window puts its own sink in place).
    RemotesTab* openRemotes(DialogHost& host) {
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snacks.push_back(title + "|" + text);
            return true;
        });
        openSecuritySelector(host.app->context(), *building, host.page());
        auto* prompt = top<LoginDialog>(host);
        if (!prompt) return nullptr;
        // The digits and Return go in by keyboard. A refused password would leave the prompt in
        // front, and the cast to SecurityDialog below would give null.
        QTest::keyClicks(prompt->keypad(), QStringLiteral("1234"));
        QTest::keyClick(prompt->keypad(), Qt::Key_Return);
        auto* dialog = top<SecurityDialog>(host);
        if (!dialog || !dialog->tabBar()) return nullptr;
        QTest::mouseClick(dialog->tabBar(), Qt::LeftButton, {}, dialog->tabBar()->tabRect(2).center());
        DialogHost::settle();
        return dynamic_cast<RemotesTab*>(dialog->page(2));
    }
    // The stored remote of code 77, keys 1 and 2.
    void oneRemote() { report(R"([{"id":60,"remotes":[{"index":1,"code":77,"name":"Car","enableKey":1,"disableKey":2}]}])"); }
    // Stands for a key press that a board has captured and passes on as a system frame; the body
    // is JSON with the remote's code and the key.
    void press(std::int64_t boardId, const std::string& body) {
        frame(boardId, CommandTypes::COMM_SYS_REMOTE_CAPTURED, body);
        DialogHost::settle();
    }
    // The system frames, kept apart from the telegrams that packets() returns, because a learning
    // can end by either.
    std::vector<test::RecordingSender::Sent> endFrames() const { return sender.ofType(CommandTypes::COMM_SYS_SET_REMOTE); }
    // True while something listens for captured presses, so it shows whether a learning has let go
    // of the service.
    static bool slotSet() { return mahal::test::engine().services().remoteManagement.onRemoteCaptured.isSet(); }

    std::vector<QString> snacks;
};

TEST_F(SecurityRemotes, TheListRefreshesAndDeletesByTheBoard) {
    DialogHost host({1024, 700}, Language::En);
    auto* tab = openRemotes(host);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->cards().empty());
    report(R"([{"id":60,"remotes":[{"index":1,"code":77,"name":"Car","enableKey":1,"disableKey":2},
                                  {"index":2,"code":78,"enableKey":5,"disableKey":6}]}])");
    ASSERT_EQ(tab->cards().size(), 2u);
    EXPECT_EQ(tab->cards()[0].name->text(), QStringLiteral("Car"));
    EXPECT_EQ(tab->cards()[1].name->text(), QStringLiteral("ریموت 2"));  // the board's default name
    sender.sent.clear();
    remTap(tab->refreshButton());
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":60,"com":14})"}));

    remTap(tab->cards()[0].remove);
    auto* question = top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("Are you sure you want to remove the remote?"));
    remTap(question->confirmButton());
    DialogHost::settle();
    // The delete command names the remote by its code and both keys.
    EXPECT_EQ(lastSent(), R"({"id":60,"com":15,"code":77,"enableKey":1,"disableKey":2})");
    EXPECT_EQ(tab->cards().size(), 2u);  // until the board's next list
    report(R"([{"id":60,"remotes":[{"index":1,"code":78,"enableKey":5,"disableKey":6}]}])");
    ASSERT_EQ(tab->cards().size(), 1u);

    // While the building records a scene, nothing here would reach the board.
    building->scenarioMode = true;
    // The flag is set on the model alone; the report that follows gives the page a reason to draw
    // itself again.
    report(R"([{"id":60,"status":0}])");
    EXPECT_FALSE(tab->refreshButton()->isVisible());
    EXPECT_FALSE(tab->addButton()->isVisible());
    EXPECT_FALSE(tab->cards()[0].remove->isVisible());
    building->scenarioMode = false;
    host.stack().closeAll();
}

TEST_F(SecurityRemotes, EveryCardIsFiveTimesAsWideAsHighFromTheFirstListOn) {
    oneRemote();  // known before the page opens
    DialogHost host({1024, 700}, Language::Fa);
    auto* tab = openRemotes(host);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->cards().size(), 1u);
    QWidget* first = tab->cards()[0].card;
    // Kept before the next report, which may rebuild the cards.
    const int height = first->height();
    // A fifth of the width in whole pixels, but at least 44: a card 600 wide is 120 high, and one
    // 200 wide is 44 high instead of 40.
    EXPECT_EQ(height, std::max(44, first->width() / 5));
    // A learned remote more: every card as high as before.
    report(R"([{"id":60,"remotes":[{"index":1,"code":77,"name":"Car","enableKey":1,"disableKey":2},
                                  {"index":2,"code":78,"enableKey":5,"disableKey":6}]}])");
    DialogHost::settle();
    ASSERT_EQ(tab->cards().size(), 2u);
    for (const auto& c : tab->cards()) EXPECT_EQ(c.card->height(), height);
    host.stack().closeAll();
}

// A null warning means that the press may raise no snackbar at all.
struct RemotePress {
    std::int64_t board;
    const char* body;
    RemoteAddDialog::Step step;  // after it
    const char* warning;         // the snackbar's text, or none
};

TEST_F(SecurityRemotes, LearningTakesTheTwoKeysOfOneNewRemoteFromThePanelsBoard) {
    // The program's clock starts from this fixed moment and is advanced by the test, so the
    // one-second limits can be checked to the millisecond.
    test::ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1700000000000));
    DialogHost host({1024, 700}, Language::En);
    auto* tab = openRemotes(host);
    ASSERT_NE(tab, nullptr);
    // Remote 77 holds keys 1 and 2, which gives the presses something to collide with and the
    // proposed name its number.
    oneRemote();
    sender.sent.clear();
    remTap(tab->addButton());
    auto* learning = top<RemoteAddDialog>(host);
    ASSERT_NE(learning, nullptr);
    EXPECT_EQ(learning->titleLabel()->text(), QStringLiteral("Add Remote"));
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":60,"learn":1,"com":21,"sensor":0})"}));
    EXPECT_TRUE(slotSet());
    EXPECT_EQ(learning->instruction()->text(), QStringLiteral("Press the desired key for security activation"));
    EXPECT_FALSE(learning->okButton()->isVisible());

    using S = RemoteAddDialog::Step;
    // The rows build on one another, so their order matters. Presses without a code or key, or
    // from board 7, are passed over in silence. Code 90 with key 2 is refused because remote 77
    // uses that key, and code 77 because it is stored already. Then 90 gives key 3 for activation
    // and key 4 for deactivation, with 91 turned away in between. After the finish, further
    // presses change nothing and raise no warning.
    const RemotePress presses[] = {
        {8, R"({"code":0,"key":5})", S::Enable, nullptr},
        {8, R"({"code":90,"key":0})", S::Enable, nullptr},
        {8, R"({"key":5})", S::Enable, nullptr},
        {7, R"({"code":90,"key":3})", S::Enable, nullptr},  // the main board does not learn for this panel
        {8, R"({"code":90,"key":2})", S::Enable, "This key has already been added"},
        {8, R"({"code":77,"key":3})", S::Enable, "This remote has already been added"},
        {8, R"({"code":90,"key":3})", S::Disable, nullptr},
        {8, R"({"code":90,"key":3})", S::Disable, "This key has already been added"},
        {8, R"({"code":91,"key":4})", S::Disable, "Two keys must be from the same remote"},
        {8, R"({"code":90,"key":4})", S::Finish, nullptr},
        {8, R"({"code":91,"key":3})", S::Finish, nullptr},
        {8, R"({"code":90,"key":7})", S::Finish, nullptr},
    };
    for (const RemotePress& p : presses) {
        SCOPED_TRACE(p.body);
        // Emptied for each row, so a warning must come from this press and come once.
        snacks.clear();
        press(p.board, p.body);
        EXPECT_EQ(learning->step(), p.step);
        if (p.warning) {
            EXPECT_EQ(snacks, (std::vector<QString>{QStringLiteral("Warning|") + QString::fromUtf8(p.warning)}));
        } else {
            EXPECT_TRUE(snacks.empty());
        }
    }
    EXPECT_EQ(learning->remote().code, 90);
    EXPECT_EQ(learning->remote().enableKey, 3);
    EXPECT_EQ(learning->remote().disableKey, 4);
    EXPECT_EQ(learning->instruction()->text(), QStringLiteral("touch ok button for final confirmation"));
    EXPECT_TRUE(learning->okButton()->isVisible());
    EXPECT_TRUE(learning->activationIndicator()->isVisible());
    // The presses that taught the keys do not count as a test.
    EXPECT_FALSE(learning->enableTest());
    EXPECT_EQ(packets().size(), 1u);  // nothing sent by the presses

    // The test: each key rocks its indicator for one second after its
    // first press, on the program's clock.
    press(8, R"({"code":90,"key":3})");
    EXPECT_TRUE(learning->enableTest());
    EXPECT_TRUE(learning->activationIndicator()->rocking());
    EXPECT_FALSE(learning->deactivationIndicator()->rocking());
    // Key 3 began at 0 ms. Its second press at 600 must not prolong the rocking, while key 4
    // starts its own second there.
    Clock::advanceForTest(600);
    press(8, R"({"code":90,"key":3})");
    press(8, R"({"code":90,"key":4})");
    // At 999 ms the first indicator must still rock. tick() is called by hand, so the indicators
    // are brought up to the advanced clock at a known moment.
    Clock::advanceForTest(399);
    learning->tick();
    EXPECT_TRUE(learning->activationIndicator()->rocking());
    // At 1000 ms the first indicator stops, while the second has had 400 ms.
    Clock::advanceForTest(1);
    learning->tick();
    EXPECT_FALSE(learning->activationIndicator()->rocking());
    EXPECT_TRUE(learning->deactivationIndicator()->rocking());
    // Now at 1600 ms, exactly one second after key 4 was pressed.
    Clock::advanceForTest(600);
    learning->tick();
    EXPECT_FALSE(learning->deactivationIndicator()->rocking());

    // Naming: the proposal counts the learned remotes; its close button
    // goes back to the learning.
    remTap(learning->okButton());
    auto* name = top<RenameDialog>(host);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("Enter remote name"));
    // One remote is stored, so the proposal takes number 2.
    EXPECT_EQ(name->nameController()->text(), QStringLiteral("Remote 2"));
    EXPECT_FALSE(name->isDismissible());
    remTap(name->closeButton());
    EXPECT_EQ(top<RemoteAddDialog>(host), learning);
    // The step is kept, so the ok button can open the naming again without new presses.
    EXPECT_EQ(learning->step(), S::Finish);
    remTap(learning->okButton());
    name = top<RenameDialog>(host);
    ASSERT_NE(name, nullptr);
    // Selects the proposal so that the typed name replaces it.
    name->nameController()->selectAll();
    QTest::keyClicks(name->nameController(), QStringLiteral("Gate"));
    remTap(name->confirmButton());
    DialogHost::settle();
    // Three telegrams for the whole learning: the start, the storing with com 13 and the end with
    // learn 0. Neither the test presses nor the naming that was closed sent anything.
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":60,"learn":1,"com":21,"sensor":0})",
                                                   R"({"id":60,"com":13,"code":90,"name":"Gate","enableKey":3,"disableKey":4})",
                                                   R"({"id":60,"learn":0,"com":21,"sensor":0})"}));
    EXPECT_TRUE(endFrames().empty());  // storing ended the learning
    EXPECT_EQ(host.stack().depth(), 1);  // back on the security dialog
    EXPECT_FALSE(slotSet());
    // The new remote shows with the board's next list.
    EXPECT_EQ(tab->cards().size(), 1u);
    host.stack().closeAll();
}

TEST_F(SecurityRemotes, TheNameProposalCountsInTheLanguage) {
    // Three remotes are known in each round, so the number is 4 both times and the word follows
    // the language of the host.
    for (const auto& [language, proposal] : {std::pair{Language::Fa, "ریموت 4"}, std::pair{Language::Ar, "بعيد 4"}}) {
        DialogHost host({1024, 700}, language);
        auto* tab = openRemotes(host);
        ASSERT_NE(tab, nullptr);
        report(R"([{"id":60,"remotes":[{"index":1,"code":71,"enableKey":1,"disableKey":2},
                                      {"index":2,"code":72,"enableKey":3,"disableKey":4},
                                      {"index":3,"code":73,"enableKey":5,"disableKey":6}]}])");
        remTap(tab->addButton());
        auto* learning = top<RemoteAddDialog>(host);
        ASSERT_NE(learning, nullptr);
        // The list uses codes 71 to 73 and keys 1 to 6, so code 90 with keys 10 and 11 meets no
        // refusal and two presses reach the finish.
        press(8, R"({"code":90,"key":10})");
        press(8, R"({"code":90,"key":11})");
        ASSERT_EQ(learning->step(), RemoteAddDialog::Step::Finish);
        remTap(learning->okButton());
        auto* name = top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->nameController()->text(), QString::fromUtf8(proposal));
        // Ends this learning before the next round opens its own on the same building.
        host.stack().closeAll();
        DialogHost::settle();
    }
}

TEST_F(SecurityRemotes, EveryWayOfClosingEndsTheLearning) {
    enum class Way { Cancel, CloseButton, Outside, Escape };
    for (Way way : {Way::Cancel, Way::CloseButton, Way::Outside, Way::Escape}) {
        SCOPED_TRACE(int(way));
        // Emptied in each round, so exactly one end frame can be expected below.
        sender.sent.clear();
        DialogHost host({1024, 700}, Language::Fa);
        auto* tab = openRemotes(host);
        ASSERT_NE(tab, nullptr);
        remTap(tab->addButton());
        auto* learning = top<RemoteAddDialog>(host);
        ASSERT_NE(learning, nullptr);
        // One key is captured first, so the dialog is closed in the middle of a learning.
        press(8, R"({"code":90,"key":3})");
        // Counted before the closing, which must add no telegram to those the opening has sent.
        const auto telegrams = packets().size();
        switch (way) {
        case Way::Cancel: remTap(learning->cancelButton()); break;
        case Way::CloseButton: remTap(learning->closeButton()); break;
        // The dialog's widget reaches beyond its card, so a point 3 pixels from its corner counts
        // as outside.
        case Way::Outside: test::clickAt(learning, QPoint(3, 3)); break;
        case Way::Escape: QTest::keyClick(learning, Qt::Key_Escape); break;
        }
        DialogHost::settle();
        EXPECT_EQ(host.stack().depth(), 1);
        // The system frame to the main board, and no telegram.
        ASSERT_EQ(endFrames().size(), 1u);
        EXPECT_EQ(endFrames()[0].board->id, 7);
        // The default of -1 makes a frame without "learn" fail, where a default of 0 would let it
        // pass.
        EXPECT_EQ(endFrames()[0].json.value("learn", -1), 0);
        // Storing ends the learning by a telegram; closing does not, so the count must stay as it
        // was.
        EXPECT_EQ(packets().size(), telegrams);
        EXPECT_FALSE(slotSet());
        host.stack().closeAll();
        DialogHost::settle();
    }
}

}  // namespace
