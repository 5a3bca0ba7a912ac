// The air-conditioner brand editor and its learner against the account-server
// peer, driven with real mouse and key events, the captures arriving as the
// board's reports: learning switched on at opening and off however the
// editor closes; the fan-speed labels green or grey per swing tab; the off
// code captured and deleted with its question; a combination deleted with
// its question; the learner's degrees (16 to 32, 16 alone in fan mode), its
// pause on a long code, "Start again", "Save" replacing the combination,
// and the captures given back to the editor however it closes; the save's
// body as the peer receives it, the tester reloading, and a save not taken
// leaving the editor open.
#include "ui/items/ir_brand_world.h"

#include "ui/dialogs/confirmation_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"

namespace mahal::test {
namespace {

// One shared JSON list carries the state here: openEditor() copies the peer's buttons of frame 401
// into it, the editor and its learner change it, and the tests read it back. capture() plays the
// board by sending in a report, which goes to the learner while that is open and to the editor
// otherwise. A capture counts only once it is asked for, so a test first presses the off-code
// button or the learner's start button. The last test comes in through the tester instead, because
// it follows the edited list into the save request and the reload after it.
class IRACBrandEditing : public ::testing::Test, public IRBrandWorld {
protected:
    // The access end of 11:00:00 lies 39 and a half minutes after the clock's fixed 10:20:30, so
    // an agent coming through the tester finds editing open. Tests that open the editor directly
    // do not pass that check.
    void SetUp() override {
        enter("agent");
        server->irAccessFrom = "2024-03-01 10:20:30";
        server->irFrames[21][0]["edit_access_exp_at"] = "2024-03-01 11:00:00";
    }
    void TearDown() override { leave(); }

    // The list is a copy of the peer's, so edits change nothing on the server's side until a save.
    // The editor gets the same shared pointer the fixture keeps, which lets a test see each change
    // at once.
    IRACBrandEditor* openEditor() {
        buttons = std::make_shared<Json>(server->irFrameButtons[401]);
        return host->open<IRACBrandEditor>(test::engine().accountClient(), 401, buttons, *ir(), [this] { ++savedCalls; });
    }
    // One capture of the board, as its report brings it.
    void capture(const std::vector<std::int64_t>& values) {
        // The id goes up with each call, starting at 500, so two captures with equal values still
        // arrive as different ones.
        Json data = {{"capturedId", nextCapture++}, {"data", values}, {"freq", 38000}, {"isRaw", true}};
        Json packet = {{"id", 61}, {"com", 2}, {"data", data}, {"append", 0}, {"done", 1}};
        report(Json::array({packet}).dump());
        DialogHost::settle();
    }
    // Goes through everything sent since the test began and keeps the packets with com 4, so the
    // counts add up over a test: one after opening, two after closing. A packet without com reads
    // as 0 and is passed over.
    std::vector<Json> learnTelegrams() const {
        std::vector<Json> out;
        for (const auto& t : sent())
            if (t.packet.value("com", 0) == 4) out.push_back(t.packet);
        return out;
    }
    // Names come in list order, which the tests use to see that a new code was put at the end. An
    // entry without a name gives an empty string.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Json& b : *buttons) out.push_back(b.value("name", std::string()));
        return out;
    }
    // Reads the property behind the colour, not the colour itself. A null button counts as not
    // green.
    static bool green(QPushButton* b) { return b && b->property("hasCode").toBool(); }

    // As a member the guard is in place before SetUp() runs and is released after TearDown(), so
    // the sign-in and the dialogs all see the fixed time.
    ClockGuard clock{QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))};
    std::shared_ptr<Json> buttons;
    int savedCalls = 0;
    std::int64_t nextCapture = 500;
};

// Follows the learning telegrams over one life of the editor, and the labels on both swing tabs. A
// code learned under one tab must not turn the same mode and speed green under the other.
TEST_F(IRACBrandEditing, TheEditorLearnsWhileOpenAndShowsTheCombinationsPerTab) {
    IRACBrandEditor* e = openEditor();
    EXPECT_EQ(e->titleLabel()->text(), "AC Editor");
    EXPECT_EQ(e->saveButton()->text(), "Save");
    auto learn = learnTelegrams();
    ASSERT_EQ(learn.size(), 1u);
    EXPECT_EQ(learn[0]["enable"], true);
    EXPECT_EQ(learn[0]["deepLearn"], true);
    EXPECT_EQ(learn[0]["type"], 1) << "infrared";

    // Frame 401 starts with the off code and the cool, auto speed codes, so of all the labels on
    // the first tab just this one is green.
    EXPECT_TRUE(green(e->fanButton(ACMode::cool, ACFan::auto_)));
    for (ACMode m : kIRACModes)
        for (ACFan f : kIRACFans) {
            if (m != ACMode::cool || f != ACFan::auto_) {
                EXPECT_FALSE(green(e->fanButton(m, f)));
            }
        }
    EXPECT_TRUE(e->hasPower());
    ASSERT_NE(e->powerDeleteButton(), nullptr);
    ASSERT_NE(e->powerCheck(), nullptr);
    // The speeds read left to right in every language.
    EXPECT_LT(e->fanButton(ACMode::dry, ACFan::auto_)->x(), e->fanButton(ACMode::dry, ACFan::three)->x());

    click(e->tabButton(1));
    EXPECT_EQ(e->tab(), 1);
    for (ACMode m : kIRACModes)
        for (ACFan f : kIRACFans) EXPECT_FALSE(green(e->fanButton(m, f))) << "nothing with swing yet";

    // Swing on, heat, two: only that label on the second tab.
    click(e->fanButton(ACMode::heat, ACFan::two));
    // The learner opens above the editor, so it is fetched from the top of the stack.
    auto* learner = top<IRACBrandLearner>();
    ASSERT_NE(learner, nullptr);
    click(learner->startButton());
    // One capture is enough to save: the learner need not reach its last degree. It starts at 16,
    // and with swing on the name begins with t where the first tab's begin with f, which gives
    // t_h_2_16.
    capture({5, 6, 7});
    click(learner->saveButton());
    EXPECT_TRUE(green(e->fanButton(ACMode::heat, ACFan::two)));
    EXPECT_EQ(names().back(), "t_h_2_16");
    click(e->tabButton(0));
    EXPECT_FALSE(green(e->fanButton(ACMode::heat, ACFan::two)));

    // Every way out stops the learning; a capture then reaches nothing.
    QTest::keyClick(e, Qt::Key_Escape);
    DialogHost::settle();
    learn = learnTelegrams();
    ASSERT_EQ(learn.size(), 2u);
    EXPECT_EQ(learn[1]["enable"], false);
    // A copy, not a reference: the comparison after the capture would otherwise hold the list
    // against itself.
    const Json before = *buttons;
    capture({1, 1});
    EXPECT_EQ(*buttons, before);
}

// The off code has a waiting state of its own: a press on the button starts it and the next
// capture ends it.
TEST_F(IRACBrandEditing, TheOffCodeIsCapturedOnlyWhenAskedAndDeletedAfterTheQuestion) {
    IRACBrandEditor* e = openEditor();
    const Json before = *buttons;
    capture({9, 9, 9});
    EXPECT_EQ(*buttons, before) << "not waiting for the off code";
    click(e->powerButton());
    EXPECT_TRUE(e->waitingForPower());
    ASSERT_NE(e->powerSpinner(), nullptr);
    capture({90, 45, 5});
    EXPECT_FALSE(e->waitingForPower());
    ASSERT_NE(e->powerCheck(), nullptr);
    const auto now = names();
    // The frame already had a Power entry, so a count of one shows that the new code took its
    // place and was not added beside it.
    EXPECT_EQ(std::count(now.begin(), now.end(), "Power"), 1);
    // The old entry is removed and the new one appended, hence back(). Its values 90, 45 and 5 are
    // joined with a comma and a space, and it carries no id.
    EXPECT_EQ(buttons->back().dump(), R"({"name":"Power","frequency":38000,"data":"90, 45, 5"})");

    click(e->powerDeleteButton());
    auto* question = top<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), "آیا از حذف دکمه اطمینان دارید؟");
    click(question->cancelButton());
    EXPECT_TRUE(e->hasPower());
    // Cancelling left the code in place, so the same button can ask a second time.
    click(e->powerDeleteButton());
    click(top<ConfirmationDialog>()->confirmButton());
    EXPECT_FALSE(e->hasPower());
    EXPECT_EQ(e->powerDeleteButton(), nullptr);
    EXPECT_EQ(e->powerCheck(), nullptr);
}

// rightClick() stands for the long press. A depth of 1 means that just the editor is open, so no
// question came up.
TEST_F(IRACBrandEditing, ALongPressDeletesACombinationAfterTheQuestion) {
    IRACBrandEditor* e = openEditor();
    rightClick(e->fanButton(ACMode::dry, ACFan::one));
    EXPECT_EQ(host->stack().depth(), 1) << "a combination without codes asks nothing";
    rightClick(e->fanButton(ACMode::cool, ACFan::auto_));
    auto* question = top<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), "Are you sure to delete?");
    click(question->cancelButton());
    // The 18 entries are the off code and 17 degrees, 16 to 32. One confirmed question takes out
    // the 17 together and leaves Power.
    EXPECT_EQ(buttons->size(), 18u);
    rightClick(e->fanButton(ACMode::cool, ACFan::auto_));
    click(top<ConfirmationDialog>()->confirmButton());
    EXPECT_EQ(names(), std::vector<std::string>{"Power"});
    EXPECT_FALSE(green(e->fanButton(ACMode::cool, ACFan::auto_)));
}

TEST_F(IRACBrandEditing, FanModeLearnsOneCodeAndSavingReplacesTheCombination) {
    IRACBrandEditor* e = openEditor();
    // Two degrees are put straight into the shared list behind the open editor, so that the save
    // has old entries to replace, one of them at a degree fan mode does not learn.
    buttons->push_back({{"name", "f_f_1_16"}, {"frequency", 38000}, {"data", "1"}});
    buttons->push_back({{"name", "f_f_1_17"}, {"frequency", 38000}, {"data", "2"}});
    click(e->fanButton(ACMode::fan, ACFan::one));
    auto* l = top<IRACBrandLearner>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->titleLabel()->text(), "Learn temperature");
    EXPECT_EQ(l->modeLine()->text(), "set mode to Fan");
    EXPECT_EQ(l->fanLine()->text(), "set fan to 1");
    EXPECT_EQ(l->instruction()->text(), "Set the temperature to 16 and turn off. Then touch the start button");
    EXPECT_EQ(l->display()->state().mode, ACMode::fan);
    EXPECT_EQ(l->display()->state().fan, ACFan::one);
    capture({3, 3});
    EXPECT_TRUE(l->learned().empty()) << "not started";
    click(l->startButton());
    EXPECT_EQ(l->instruction()->text(), "Now turn on the cooler");
    ASSERT_NE(l->spinner(), nullptr);
    capture({4, 4});
    EXPECT_TRUE(l->finished());
    ASSERT_NE(l->finishedLabel(), nullptr);
    EXPECT_EQ(l->finishedLabel()->text(), "Finished");
    // The learner is finished after its one code, so this capture is dropped and the entry keeps
    // 4, 4.
    capture({5, 5});
    ASSERT_EQ(l->learned().size(), 1u);
    EXPECT_EQ(l->learned()[0].dump(), R"({"name":"f_f_1_16","frequency":38000,"data":"4, 4"})");
    click(l->saveButton());
    EXPECT_EQ(host->stack().top(), e);
    const auto n = names();
    // rfind with position 0 tests for a prefix. Both planted entries, 16 and 17, must go and the
    // learned one stay, which leaves one.
    EXPECT_EQ(std::count_if(n.begin(), n.end(), [](const std::string& s) { return s.rfind("f_f_1_", 0) == 0; }), 1);
    EXPECT_EQ(buttons->back()["data"], "4, 4");
    // The captures are the editor's again.
    click(e->powerButton());
    capture({7, 7});
    EXPECT_EQ(buttons->back()["name"], "Power");
}

// Walks the full range of degrees, with one code that is too long on the way, then checks that
// starting again and leaving by Escape both drop what was learned.
TEST_F(IRACBrandEditing, CoolLearnsSixteenToThirtyTwoAndALongCodeIsLearnedAgainAtItsDegree) {
    IRACBrandEditor* e = openEditor();
    click(e->fanButton(ACMode::cool, ACFan::three));
    auto* l = top<IRACBrandLearner>();
    ASSERT_NE(l, nullptr);
    click(l->startButton());
    capture({1, 16});
    EXPECT_EQ(l->temperature(), 17);
    EXPECT_EQ(l->instruction()->text(), "Raise the temperature slowly until it reaches 32");
    // A code whose text passes 512 characters: the error, the degree kept.
    capture(std::vector<std::int64_t>(110, 4500));
    // 110 values of four digits and 109 separators of two characters make 440 + 218 = 658
    // characters, over the limit of 512.
    EXPECT_TRUE(l->paused());
    auto* error = top<DetailsDialog>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->titleLabel()->text(), "Error in receiving data");
    EXPECT_EQ(error->message()->text(), "Please lower the temperature by 1 degree and click I understand");
    capture({2, 2});
    EXPECT_EQ(l->learned().size(), 1u) << "nothing while paused";
    click(error->acknowledgeButton());
    EXPECT_FALSE(l->paused());
    // The refused code left the degree at 17, so the loop starts there. Its 16 captures and the
    // first one at 16 make 17 entries, with index 1 holding 17 and index 16 holding 32.
    for (std::int64_t t = 17; t <= 32; ++t) capture({1, t});
    EXPECT_TRUE(l->finished());
    ASSERT_EQ(l->learned().size(), 17u);
    EXPECT_EQ(l->learned()[1]["name"], "f_c_3_17");
    EXPECT_EQ(l->learned()[1]["data"], "1, 17");
    EXPECT_EQ(l->learned()[16]["name"], "f_c_3_32");
    // The degree stops at the upper end and does not step on to 33.
    EXPECT_EQ(l->temperature(), 32);

    click(l->restartButton());
    EXPECT_FALSE(l->started());
    EXPECT_FALSE(l->finished());
    EXPECT_TRUE(l->learned().empty());
    EXPECT_EQ(l->temperature(), 16);
    ASSERT_NE(l->startButton(), nullptr);

    // Closed without Save: nothing changes, the captures go back to the editor.
    const Json before = *buttons;
    // The learner collects in a list of its own and writes to the shared one on Save, so Escape
    // after a capture leaves the buttons as they were.
    click(l->startButton());
    capture({8, 8});
    QTest::keyClick(l, Qt::Key_Escape);
    DialogHost::settle();
    EXPECT_EQ(host->stack().top(), e);
    EXPECT_EQ(*buttons, before);
    click(e->powerButton());
    capture({6, 6});
    EXPECT_FALSE(e->waitingForPower());
    EXPECT_EQ(buttons->back()["data"], "6, 6");
}

// Save first removes the combination's old entries and then adds the learned ones. With none
// learned, the removal is all that happens.
TEST_F(IRACBrandEditing, SavingLearnerWithNothingLearnedRemovesTheCombination) {
    IRACBrandEditor* e = openEditor();
    click(e->fanButton(ACMode::cool, ACFan::auto_));
    click(top<IRACBrandLearner>()->saveButton());
    EXPECT_EQ(names(), std::vector<std::string>{"Power"});
}

// Compares the edited list with the peer's by name: a known name becomes an update under its old
// id, a new name an insert, and a name that is gone a delete.
TEST_F(IRACBrandEditing, TheSaveSendsTheBodyTheTesterReloadsAndAnUntakenSaveKeepsTheEditor) {
    IRBrandTesterDialog* t = openTester(21);
    click(t->editButton());
    ASSERT_TRUE(waitFor([&] { return top<IRACBrandEditor>() != nullptr; }));
    auto* e = top<IRACBrandEditor>();
    buttons = t->buttons();
    // Cool auto learned again with three degrees; the off code deleted and
    // captured again.
    click(e->fanButton(ACMode::cool, ACFan::auto_));
    auto* l = top<IRACBrandLearner>();
    click(l->startButton());
    capture({1, 16});
    capture({1, 17});
    capture({1, 18});
    click(l->saveButton());
    click(e->powerDeleteButton());
    click(top<ConfirmationDialog>()->confirmButton());
    click(e->powerButton());
    capture({2, 2});
    // The learner of dry two, three degrees: new names.
    click(e->fanButton(ACMode::dry, ACFan::two));
    // The first learner closed with its Save, so the pointer has to be fetched again before use.
    l = top<IRACBrandLearner>();
    click(l->startButton());
    capture({3, 16});
    click(l->saveButton());

    // Not taken: the editor stays, says so.
    server->setReply("/api/remotes/setButtons/401", 500, "{}");
    click(e->saveButton());
    ASSERT_TRUE(waitFor([&] { return !e->saving(); }));
    DialogHost::settle();
    EXPECT_EQ(host->stack().top(), e);
    EXPECT_EQ(messages.back(), "The changes were not saved on the server");
    // Without this the peer would go on answering 500 and the second save would fail as well.
    server->clearReplies();

    // Counted before the press, so that the wait ends on the tester's reload and not on a request
    // made earlier.
    const std::size_t framesBefore = server->requestsTo("/api/remotes/getFrames").size();
    click(e->saveButton());
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getFrames").size() > framesBefore; }));
    const auto saves = server->requestsTo("/api/remotes/setButtons/401");
    // The refused save is counted too, so the one that was taken is at index 1.
    ASSERT_EQ(saves.size(), 2u);
    Json expectedUpdate = Json::array();
    expectedUpdate.push_back({{"id", 4011}, {"data", "1, 16"}});
    expectedUpdate.push_back({{"id", 4012}, {"data", "1, 17"}});
    expectedUpdate.push_back({{"id", 4013}, {"data", "1, 18"}});
    // Power comes last though its id is the lowest: updates follow the edited list, where the off
    // code was captured after the three degrees.
    expectedUpdate.push_back({{"id", 4010}, {"data", "2, 2"}});
    Json expectedDelete = Json::array();
    // Ids 4011 to 4027 belong to degrees 16 to 32. The first three were learned again, so the 14
    // from 4014 on, degrees 19 to 32, are deleted.
    for (std::int64_t id = 4014; id <= 4027; ++id) expectedDelete.push_back({{"id", id}});
    Json expected = Json::object();
    expected["insert_list"] = Json::array({{{"name", "f_d_2_16"}, {"frequency", 38000}, {"data", "3, 16"}}});
    expected["update_list"] = expectedUpdate;
    expected["delete_list"] = expectedDelete;
    // Parsing and dumping evens out the spacing, while the order of the entries still counts.
    EXPECT_EQ(Json::parse(saves[1].body).dump(), expected.dump());
    EXPECT_TRUE(saves[1].query.empty()) << "a JSON body, nothing in the query";
    ASSERT_TRUE(waitFor([&] { return host->stack().top() == t && !t->loading(); }));
    // The peer holds the frame as saved.
    const Json& held = server->irFrameButtons[401];
    // 18 entries less 14 deleted plus 1 inserted leave 5, the inserted one at the end.
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held.back()["name"], "f_d_2_16");
    EXPECT_EQ(learnTelegrams().back()["enable"], false);
}

}  // namespace
}  // namespace mahal::test
