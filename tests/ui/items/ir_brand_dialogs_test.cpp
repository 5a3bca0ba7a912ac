// The brand database's dialogs against the account-server peer, driven with
// real mouse and key events: the infrared chooser's device kinds (columns,
// a failed load's retry, the choice handed to the list), the brand choice
// with an administrator's add and rename, the tester (counter, alternating
// power test, "Not Worked" and "Sorry", the picker, a reload keeping the
// frame by id, editing access on the program's clock, the rows by role),
// and the list making the remote: the editor for a television, the name
// and the frame's buttons for an air conditioner.
#include "ui/items/ir_brand_world.h"
#include "support/world.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace mahal::test {
namespace {

// Follows the choice of an infrared remote from dialog to dialog: device kind, brand, frame, and
// at last the remote in the building's list. Each test signs in by itself, because the role and
// the window size decide what the dialogs show, and the fixture just signs out. Data comes from
// the account-server peer, whose lists the tests change or replace with fixed replies, so a test
// waits for loading to end before it touches a tile or button. What the dialogs did is read from
// their widgets, the peer's record of requests, the telegrams sent and the messages shown.
class IRBrandDialogs : public ::testing::Test, public IRBrandWorld {
protected:
    void TearDown() override { leave(); }
};

// Checks both ends of the chooser: one request fills it, and a press hands the choice to the
// callback and closes the dialog, which leaves the stack empty.
TEST_F(IRBrandDialogs, TheChooserShowsTheDeviceKindsAndHandsOverTheChoice) {
    enter("user");
    std::vector<int> choices;
    auto* chooser =
        host->open<AddIRRemoteDialog>(host->app->context(), test::engine().accountClient(), [&](int c, RemoteType t) {
            choices.push_back(c);
            EXPECT_EQ(t, RemoteType::IR);
        });
    // True straight after opening, since the answer cannot have been handled before the event loop
    // runs in the wait below.
    EXPECT_TRUE(chooser->loading());
    ASSERT_TRUE(waitFor([&] { return !chooser->loading(); }));
    DialogHost::settle();
    ASSERT_EQ(chooser->deviceButtons().size(), 5u);
    EXPECT_EQ(chooser->deviceGrid()->columns(), 3);
    EXPECT_EQ(chooser->deviceButtons()[4]->findChildren<QLabel*>().back()->text(), "کولر گازی");
    EXPECT_EQ(server->requestsTo("/api/remotes/getDevices").size(), 1u);
    click(chooser->deviceButtons()[2]);
    // The callback gets the kind's id and not its place: the button at index 2 gives 3.
    EXPECT_EQ(choices, std::vector<int>{3});
    EXPECT_EQ(host->stack().depth(), 0);
}

// The cases sit on both sides of the limit: 499 still gives two columns and 500 gives three.
TEST_F(IRBrandDialogs, TheDeviceColumnsAreThreeFromAWidthOfFiveHundred) {
    struct Case {
        int width, columns;
    };
    for (const Case c : {Case{499, 2}, Case{500, 3}, Case{480, 2}}) {
        SCOPED_TRACE(c.width);
        // The window's size is set on entering, so each width needs a session of its own. The last
        // leave() is followed by the one in TearDown(), so leave() has to bear being called twice.
        enter("user", {c.width, 800});
        auto* chooser =
            host->open<AddIRRemoteDialog>(host->app->context(), test::engine().accountClient(), [](int, RemoteType) {});
        ASSERT_TRUE(waitFor([&] { return !chooser->loading(); }));
        DialogHost::settle();
        ASSERT_NE(chooser->deviceGrid(), nullptr);
        EXPECT_EQ(chooser->deviceGrid()->columns(), c.columns);
        leave();
    }
}

// Takes three kinds of failure through the three dialogs: an error message under status 200, a
// status 500, and an empty body under status 200. Each must end the loading state and offer a
// retry that works.
TEST_F(IRBrandDialogs, AFailedOrRefusedLoadOffersARetryInPlaceOfTheSpinner) {
    enter("user");
    // The status alone would pass for success; it is the body that makes this a refusal.
    server->setReply("/api/remotes/getDevices", 200, R"({"msg":"error"})");
    auto* chooser =
        host->open<AddIRRemoteDialog>(host->app->context(), test::engine().accountClient(), [](int, RemoteType) {});
    ASSERT_TRUE(waitFor([&] { return chooser->failed(); }));
    DialogHost::settle();
    EXPECT_FALSE(chooser->loading());
    ASSERT_NE(chooser->retryButton(), nullptr);
    EXPECT_EQ(chooser->findChild<QLabel*>(QStringLiteral("irFailedText"))->text(), "The server's data could not be fetched");
    // The fixed reply has to go before the retry is pressed, or the second request would fail like
    // the first.
    server->clearReplies();
    click(chooser->retryButton());
    ASSERT_TRUE(waitFor([&] { return !chooser->loading() && !chooser->failed(); }));
    DialogHost::settle();
    EXPECT_EQ(chooser->deviceButtons().size(), 5u);

    // The brands and the tester alike.
    server->setReply("/api/remotes/getBrands", 500, "{}");
    auto* brands = host->open<IRRemoteBrandSelectorDialog>(host->app->context(), 1, [](const Json&) {});
    ASSERT_TRUE(waitFor([&] { return brands->failed(); }));
    server->clearReplies();
    click(brands->retryButton());
    ASSERT_TRUE(waitFor([&] { return !brands->loading() && !brands->failed(); }));
    EXPECT_EQ(brands->brands().size(), 3u);
    brands->dismiss();
    server->setReply("/api/remotes/getFrames", 200, "");
    IRBrandTesterDialog* tester = openTester(11);
    // Read without a wait, because openTester() returns once the first load is over, whether or
    // not it worked.
    EXPECT_TRUE(tester->failed());
    server->clearReplies();
    click(tester->retryButton());
    ASSERT_TRUE(waitFor([&] { return !tester->loading() && !tester->failed(); }));
    EXPECT_EQ(tester->frames().size(), 3u);
}

// Signed in as an administrator because the long press on a brand does something for that role
// alone; for another role the missing name dialog would prove nothing.
TEST_F(IRBrandDialogs, ADeviceKindOrBrandWithoutAnIntegerIdIsRefused) {
    enter("admin");
    // Replaces the device list with one entry whose id is text. The brand below is added to the
    // list instead, so it becomes the fourth, and its id is text too although it is made of
    // digits.
    server->irDevices = Json::parse(R"([{"id":"1/../9","name":"Odd"}])");
    server->irBrands.push_back(Json::parse(R"({"id":"11","name":"Text id","device_id":1})"));
    std::vector<int> choices;
    auto* chooser = host->open<AddIRRemoteDialog>(host->app->context(), test::engine().accountClient(),
                                                  [&](int c, RemoteType) { choices.push_back(c); });
    ASSERT_TRUE(waitFor([&] { return !chooser->loading(); }));
    DialogHost::settle();
    // The entry is still shown. It is refused when pressed, and the chooser stays open, which is
    // why the test dismisses it.
    ASSERT_EQ(chooser->deviceButtons().size(), 1u);
    click(chooser->deviceButtons()[0]);
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(messages.back(), "This entry of the remote database cannot be used");
    chooser->dismiss();

    auto* brands =
        host->open<IRRemoteBrandSelectorDialog>(host->app->context(), 1, [&](const Json&) { choices.push_back(1); });
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    ASSERT_EQ(brands->tiles().size(), 4u);
    // Emptied so that the count below covers the press and the long press on the bad brand, one
    // message for each.
    messages.clear();
    click(brands->tiles()[3]);
    rightClick(brands->tiles()[3]);
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(host->stack().depth(), 1) << "no name dialog for it";
    // The peer's record is looked up by the start of the path, so this rules out a rename with an
    // id in the path as well as an add.
    EXPECT_TRUE(server->requestsTo("/api/remotes/setBrand").empty());
}

// A database answering with far more brands than any has: the list is taken
// up to the limit, and only the tiles near the view are made; a tile further
// on is made once it is scrolled to, and works as any other.
TEST_F(IRBrandDialogs, AHugeBrandListIsCutAtTheLimitAndItsTilesMadeAsTheyComeInSight) {
    enter("user");
    // The limit is a tenth of what the peer will send, so the cut shows clearly in the counts.
    settings.set("remotes.brandListLimit", 2000);
    server->irBrands = Json::array();
    for (int i = 1; i <= 20000; ++i)
        server->irBrands.push_back({{"id", i}, {"name", "Brand " + std::to_string(i)}, {"device_id", 1}});
    std::optional<Json> chosen;
    auto* brands = host->open<IRRemoteBrandSelectorDialog>(host->app->context(), 1, [&](const Json& b) { chosen = b; });
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    ASSERT_EQ(brands->brands().size(), 2000u);
    // There is a place for each brand taken, null until its button is made. Code that goes through
    // tiles() on a long list must expect null entries.
    ASSERT_EQ(brands->tiles().size(), 2000u);
    const auto made = [&] {
        // The pointer itself is the condition, so this counts the places that hold a button.
        return std::count_if(brands->tiles().begin(), brands->tiles().end(), [](QPushButton* t) { return t; });
    };
    EXPECT_GT(made(), 0);
    EXPECT_LT(made(), 200) << "only the tiles within a screen of the view";
    EXPECT_EQ(brands->tiles().back(), nullptr);
    auto* scroll = brands->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Jumps to the end in one step, passing over the tiles between.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    DialogHost::settle();
    ASSERT_NE(brands->tiles().back(), nullptr);
    // Ids and names run from 1, so the last place, index 1999, holds brand 2000. The other 18000
    // were cut off.
    EXPECT_EQ(brands->tiles().back()->text(), "Brand 2000");
    // The tiles made at the top and those made at the end stay well below 2000, so the ones jumped
    // over were not made.
    EXPECT_LT(made(), 400);
    click(brands->tiles().back());
    ASSERT_TRUE(chosen);
    EXPECT_EQ((*chosen)["id"], 2000);
}

// Each change of a brand leads to a fresh load, so the count of getBrands requests tells the steps
// apart: 1 on opening, 2 after the rename, 3 after the add.
TEST_F(IRBrandDialogs, TheBrandChoiceAddsAndRenamesForAnAdministrator) {
    enter("admin");
    std::optional<Json> chosen;
    auto* brands = host->open<IRRemoteBrandSelectorDialog>(host->app->context(), 1, [&](const Json& b) { chosen = b; });
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(brands->titleLabel()->text(), "Select brand");
    ASSERT_EQ(brands->tiles().size(), 3u);
    EXPECT_EQ(brands->tiles()[0]->text(), "Acme");
    // The tolerance of 3 allows for one pixel of rounding in the height, which counts threefold
    // here.
    EXPECT_NEAR(brands->tiles()[0]->width(), 3 * brands->tiles()[0]->height(), 3) << "three times as wide as high";
    EXPECT_EQ(server->requestsTo("/api/remotes/getBrands")[0].queryValue("device_id"), "1");

    // A long press renames; the brands come again.
    rightClick(brands->tiles()[1]);
    auto* name = top<RenameDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), "Enter brand name");
    EXPECT_EQ(name->nameController()->text(), "Zenith");
    // The ampersand and the spaces have a meaning in a query, so this name arrives unbroken only
    // if it is encoded on the way.
    answerName(QStringLiteral("Zenith & Co"));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getBrands").size() == 2; }));
    // The request reaching the peer does not mean that its answer is in the dialog, hence a second
    // wait before the tiles are read.
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(brands->tiles()[1]->text(), "Zenith & Co");
    const auto rename = server->requestsTo("/api/remotes/setBrand");
    ASSERT_EQ(rename.size(), 1u);
    // An id at the end of the path makes it a rename. The add below uses the same path without
    // one.
    EXPECT_EQ(rename[0].path, "/api/remotes/setBrand/12");
    EXPECT_EQ(rename[0].queryValue("name"), "Zenith & Co");

    // Add brand: an empty name is sent as it is, with no device kind.
    click(brands->addButton());
    answerName(QString());
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getBrands").size() == 3; }));
    const auto add = server->requestsTo("/api/remotes/setBrand");
    // The rename is still in the record, so the add is the second entry.
    ASSERT_EQ(add.size(), 2u);
    EXPECT_EQ(add[1].path, "/api/remotes/setBrand");
    EXPECT_EQ(add[1].queryValue("name"), "");
    // A value that was not sent differs from an empty one: the name above is there and empty,
    // while device_id is absent.
    EXPECT_FALSE(add[1].queryValue("device_id"));
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    ASSERT_EQ(brands->tiles().size(), 4u);

    click(brands->tiles()[0]);
    ASSERT_TRUE(chosen);
    EXPECT_EQ((*chosen)["id"], 11);
    EXPECT_EQ(host->stack().depth(), 0);
}

// For this role the add button is not made at all, and the long press opens no name dialog, so the
// brand list stays the one dialog on the stack.
TEST_F(IRBrandDialogs, AnOrdinaryUserNeitherAddsNorRenamesBrands) {
    enter("user");
    auto* brands = host->open<IRRemoteBrandSelectorDialog>(host->app->context(), 1, [](const Json&) {});
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(brands->addButton(), nullptr);
    rightClick(brands->tiles()[0]);
    EXPECT_EQ(host->stack().depth(), 1);
}

// Goes through brand 11, whose frames are listed as 301, 305 and 303. That order matters, because
// moving on goes by id while the counter goes by place.
TEST_F(IRBrandDialogs, TheTesterWalksTheFramesAndSendsTheirTestCodes) {
    enter("user");
    IRBrandTesterDialog* t = openTester(11);
    EXPECT_EQ(t->titleLabel()->text(), "تست  Acme");
    const auto asked = server->requestsTo("/api/remotes/getFrames");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("brand_id"), "11");
    // The request names the button that holds the test code. For an air conditioner's brand a
    // second name, power_on, goes with it, as the next test shows.
    EXPECT_EQ(asked[0].queryValue("power_off"), "Power");
    EXPECT_FALSE(asked[0].queryValue("power_on")) << "not an air conditioner's brand";
    EXPECT_EQ(t->counterLabel()->text(), "1 از 3");
    EXPECT_EQ(t->frameButton()->findChild<QLabel*>()->text(), "Acme 1");
    EXPECT_EQ(t->editButton(), nullptr) << "an ordinary user does not edit";
    EXPECT_EQ(t->activeAccessButton(), nullptr);
    EXPECT_EQ(t->addButton(), nullptr);

    // One test code: sent on every press.
    click(t->powerButton());
    click(t->powerButton());
    const auto codes = testCodes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], Json::parse("[9000,4500,560,1690]"));
    // With a single code there is nothing to alternate with, so the second press repeats the
    // first.
    EXPECT_EQ(codes[1], codes[0]);
    EXPECT_EQ(sent().back().packet["freq"], 38000);

    // Not Worked: the next greater id (305, listed second), then the end.
    click(t->notWorkedButton());
    EXPECT_EQ(irRecordId(*t->currentFrame()), 305);
    EXPECT_EQ(t->counterLabel()->text(), "2 از 3");
    // From 305 no greater id is left, since the 303 listed third is smaller. So the second press
    // ends the walk though the counter stands at 2 of 3, and 303 is reached through the picker.
    click(t->notWorkedButton());
    auto* sorry = top<DetailsDialog>();
    ASSERT_NE(sorry, nullptr);
    EXPECT_EQ(sorry->titleLabel()->text(), "Sorry");
    EXPECT_EQ(sorry->message()->text(), "Remote not found in our patterns");
    click(sorry->acknowledgeButton());
    // Reaching the end changes neither the counter nor the frame, so the user can still press the
    // test again.
    EXPECT_EQ(t->counterLabel()->text(), "2 از 3");
    EXPECT_EQ(irRecordId(*t->currentFrame()), 305);

    // The picker sets the counter to the frame's place; 303 has no test code.
    click(t->frameButton());
    auto* picker = top<PickerDialogBase>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), "Select remote");
    ASSERT_EQ(picker->choices().size(), 3);
    click(picker->choices()[2]);
    EXPECT_EQ(t->counterLabel()->text(), "3 از 3");
    // Frame 303 has no Power button, so the label takes the place of the button; the two are not
    // shown together.
    EXPECT_EQ(t->powerButton(), nullptr);
    ASSERT_NE(t->powerNotFoundLabel(), nullptr);
    EXPECT_EQ(t->powerNotFoundLabel()->text(), "Power not found");

    // An unreadable test code is not sent and says so.
    server->irFrameButtons[303].push_back({{"id", 3099}, {"name", "Power"}, {"data", "[1,2]"}, {"frequency", 38000}});
    // The entry was added on the peer's side alone. The dialog goes on showing its old buttons
    // until it loads them again, and then the power button appears.
    t->getFrames();
    ASSERT_TRUE(waitFor([&] { return !t->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(irRecordId(*t->currentFrame()), 303) << "a reload keeps the frame";
    click(t->powerButton());
    // Still the two codes from the presses on frame 301: the bad one led to a message and no
    // telegram.
    EXPECT_EQ(testCodes().size(), 2u);
    EXPECT_EQ(messages.back(), "The test code of this remote cannot be read and was not sent");
}

// Brand 21 has both an off and an on code, so the presses take turns, starting with off.
TEST_F(IRBrandDialogs, AnAirConditionersFrameAlternatesItsOffAndOnCodes) {
    enter("user");
    IRBrandTesterDialog* t = openTester(21);
    EXPECT_EQ(server->requestsTo("/api/remotes/getFrames")[0].queryValue("power_on"), "f_c_a_16");
    // Three presses are needed to see the turn come round: off, on, and off again.
    for (int i = 0; i < 3; ++i) click(t->powerButton());
    const auto codes = testCodes();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], Json::parse("[4400,4300,550,1600,550]")) << "Power first";
    EXPECT_EQ(codes[1], Json::parse("[4400,4300,550,16]"));
    EXPECT_EQ(codes[2], codes[0]);
}

// Keeps count of the getFrames requests to know which reload it has waited for: opening, rename,
// access granted, the clock's advance and the add make five.
TEST_F(IRBrandDialogs, AnAdministratorRenamesAndAddsFramesAndSwitchesTheEditingAccess) {
    ClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    enter("admin");
    // The peer reckons the end of an access from these two values: 10:20:30 and 45 minutes give
    // 11:05:30. The start equals the program's fixed clock, so both sides agree on the time.
    server->irAccessFrom = "2024-03-01 10:20:30";
    server->irAccessMinutes = 45;
    IRBrandTesterDialog* t = openTester(11);
    // Moves off the first frame, because a reload that fell back to the first would otherwise look
    // the same as one that kept the current.
    click(t->notWorkedButton());
    ASSERT_EQ(irRecordId(*t->currentFrame()), 305);
    ASSERT_NE(t->editButton(), nullptr);
    // No access has been granted yet, so editing is off. The two access buttons are opposites:
    // granting is open while withdrawing is not, and they change places once access is granted.
    EXPECT_FALSE(t->editButton()->isEnabled());
    EXPECT_TRUE(t->activeAccessButton()->isEnabled());
    EXPECT_FALSE(t->disabledAccessButton()->isEnabled());
    ASSERT_NE(t->addButton(), nullptr);

    // A long press renames the frame; the reload keeps it current.
    rightClick(t->frameButton());
    auto* name = top<RenameDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), "Enter remote name");
    EXPECT_EQ(name->nameController()->text(), "Acme 2");
    answerName(QStringLiteral("Acme 2 (2019)"));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getFrames").size() == 2 && !t->loading(); }));
    DialogHost::settle();
    // The path holds the brand and then the frame, 11 and 305. Adding a frame further on sends the
    // brand alone.
    EXPECT_EQ(server->requestsTo("/api/remotes/setFrame")[0].path, "/api/remotes/setFrame/11/305");
    EXPECT_EQ(irRecordId(*t->currentFrame()), 305);
    EXPECT_EQ(t->frameButton()->findChild<QLabel*>()->text(), "Acme 2 (2019)");
    EXPECT_EQ(t->counterLabel()->text(), "2 از 3") << "a reload leaves the counter";

    // Access granted: the frame's end comes with the reload.
    click(t->activeAccessButton());
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getFrames").size() == 3 && !t->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(server->requestsTo("/api/remotes/activeEditingAccess")[0].path, "/api/remotes/activeEditingAccess/305");
    EXPECT_EQ((*t->currentFrame())["edit_access_exp_at"], "2024-03-01 11:05:30");
    EXPECT_TRUE(t->editButton()->isEnabled());
    EXPECT_FALSE(t->activeAccessButton()->isEnabled());
    EXPECT_TRUE(t->disabledAccessButton()->isEnabled());
    // It ends on the program's clock.
    clock.advance(45 * 60 * 1000);
    // Asked for by hand so that the buttons are set again from the new time. This is the fourth
    // load and has to be counted below.
    t->getFrames();
    ASSERT_TRUE(waitFor([&] { return !t->loading(); }));
    DialogHost::settle();
    EXPECT_FALSE(t->editButton()->isEnabled());
    EXPECT_TRUE(t->activeAccessButton()->isEnabled());

    // A frame gone from the server: the first becomes current.
    server->irFrames[11].erase(server->irFrames[11].begin() + 1);
    click(t->addButton());
    answerName(QStringLiteral("Acme 9"));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/remotes/getFrames").size() == 5 && !t->loading(); }));
    DialogHost::settle();
    EXPECT_EQ(server->requestsTo("/api/remotes/setFrame")[1].path, "/api/remotes/setFrame/11");
    // Three frames, less the erased one, plus the added one.
    EXPECT_EQ(t->frames().size(), 3u);
    EXPECT_EQ(irRecordId(*t->currentFrame()), 301);
    // A change not taken reloads nothing.
    server->setReply("/api/remotes/inactiveEditingAccess/301", 500, "{}");
    server->setReply("/api/remotes/activeEditingAccess/301", 500, "{}");
    click(t->activeAccessButton());
    // Waits for the refused request itself, so that the check below does not pass merely because
    // nothing was sent yet.
    ASSERT_TRUE(waitFor([&] { return !server->requestsTo("/api/remotes/activeEditingAccess/301").empty(); }));
    // That a reload does not come cannot be waited for, so it gets 50 ms in which it would show.
    QTest::qWait(50);
    EXPECT_EQ(server->requestsTo("/api/remotes/getFrames").size(), 5u);
}

// An agent stands between the other two roles: the edit button is there and follows the frame's
// access, while granting access, adding and renaming are not offered.
TEST_F(IRBrandDialogs, AnAgentEditsButHasNoAdministratorControls) {
    ClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    enter("agent");
    // Set before the tester opens, as the end of the access comes with the frames. It lies 29 and
    // a half minutes ahead of the fixed clock.
    server->irFrames[21][0]["edit_access_exp_at"] = "2024-03-01 10:50:00";
    IRBrandTesterDialog* t = openTester(21);
    ASSERT_NE(t->editButton(), nullptr);
    EXPECT_TRUE(t->editButton()->isEnabled());
    EXPECT_EQ(t->activeAccessButton(), nullptr);
    EXPECT_EQ(t->addButton(), nullptr);
    rightClick(t->frameButton());
    EXPECT_EQ(host->stack().depth(), 1) << "no rename for an agent";
    click(t->editButton());
    ASSERT_TRUE(waitFor([&] { return top<IRACBrandEditor>() != nullptr; }));
    auto* editor = top<IRACBrandEditor>();
    // Compares the shared pointers and not the contents: what the editor changes is changed in the
    // tester too, without being handed back.
    EXPECT_EQ(editor->working(), t->buttons()) << "the editor works on the tester's list itself";
    EXPECT_EQ(editor->working()->size(), 18u);
}

// Runs the full path twice from the list's add button. The kind decides the ending: a television
// opens the remote editor, while an air conditioner asks for a name and is stored at once.
TEST_F(IRBrandDialogs, WorkedHandsOverTheFramesButtonsAndTheListMakesTheRemote) {
    enter("user");
    auto* list = host->open<UniversalRemoteDialog>(host->app->context(), *building, ir());
    // A television: kind 1, Acme, the second frame worked.
    click(list->addButton());
    auto* chooser = top<AddIRRemoteDialog>();
    ASSERT_NE(chooser, nullptr);
    // The dialogs load one after another, each on opening, so every step waits before it reaches
    // for a button by its place.
    ASSERT_TRUE(waitFor([&] { return !chooser->loading(); }));
    DialogHost::settle();
    click(chooser->deviceButtons()[0]);
    auto* brands = top<IRRemoteBrandSelectorDialog>();
    ASSERT_NE(brands, nullptr);
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    click(brands->tiles()[0]);
    auto* tester = top<IRBrandTesterDialog>();
    ASSERT_NE(tester, nullptr);
    ASSERT_TRUE(waitFor([&] { return !tester->loading(); }));
    DialogHost::settle();
    // Moves from frame 301 to 305, so that the remote made below shows that the current frame is
    // handed over and not just the first.
    click(tester->notWorkedButton());
    click(tester->workedButton());
    ASSERT_TRUE(waitFor([&] { return top<URRemoteEditDialog>() != nullptr; }));
    auto* editor = top<URRemoteEditDialog>();
    const auto& r = editor->remote();
    // The editor and the list hold the same remote, so what the editor fills in is there for the
    // list as well.
    EXPECT_EQ(r, list->newRemote());
    EXPECT_EQ(r->viewType, 1);
    EXPECT_TRUE(r->isRaw);
    EXPECT_TRUE(r->formatFixed);
    EXPECT_TRUE(r->deepLearn);
    EXPECT_EQ(r->brand, "Acme");
    EXPECT_EQ(r->brandId, 11);
    EXPECT_EQ(r->frameName, "Acme 2");
    EXPECT_EQ(r->frameId, 305);
    // The user cannot close this editor by the usual ways out; dismiss() called from code, as
    // below, still closes it.
    EXPECT_FALSE(editor->isDismissible());
    // The rows are laid out from the frame's keys once they are loaded, so they must not be read
    // before this.
    ASSERT_TRUE(waitFor([&] { return !editor->loading(); }));
    ASSERT_EQ(r->rows.size(), 2u) << "the editor laid out the frame's keys";
    EXPECT_EQ(r->rows[0].layouts[0].keys[0].data, (std::vector<std::int64_t>{9100, 4400, 560, 1690, 560}));
    editor->dismiss();

    // An air conditioner: kind 9, Polar; a name, then stored with the frame's buttons.
    click(list->addButton());
    // The earlier chooser, brand and tester dialogs are closed, so the three pointers are taken
    // anew from the stack.
    chooser = top<AddIRRemoteDialog>();
    ASSERT_TRUE(waitFor([&] { return !chooser->loading(); }));
    DialogHost::settle();
    // The fifth button, at index 4, stands for kind 9, which becomes the remote's viewType.
    click(chooser->deviceButtons()[4]);
    brands = top<IRRemoteBrandSelectorDialog>();
    ASSERT_TRUE(waitFor([&] { return !brands->loading(); }));
    DialogHost::settle();
    click(brands->tiles()[0]);
    tester = top<IRBrandTesterDialog>();
    ASSERT_TRUE(waitFor([&] { return !tester->loading(); }));
    DialogHost::settle();
    click(tester->workedButton());
    ASSERT_TRUE(waitFor([&] { return top<RenameDialog>() != nullptr; }));
    EXPECT_EQ(top<RenameDialog>()->titleLabel()->text(), "Enter remote name");
    answerName(QString());
    // No wait is needed: the remote is there as soon as the name has been answered.
    const auto ac = list->newRemote();
    EXPECT_TRUE(ac->ac);
    EXPECT_EQ(ac->viewType, 9);
    EXPECT_EQ(ac->name, "") << "an empty name is taken";
    EXPECT_EQ(ac->frameId, 401);
    EXPECT_EQ(ac->brand, "Polar");
    // The frame's full list is taken over, the off code included, which is why the first cool code
    // is at index 1.
    ASSERT_EQ(ac->acButtons.size(), 18u);
    EXPECT_EQ(ac->acButtons[1]["name"], "f_c_a_16");
    // Checked before the search below, which reads through this pointer.
    ASSERT_TRUE(building->remotes);
    // Finds the remote by its pointer, so the object in the building's list is the very one the
    // dialog made and not an equal copy.
    EXPECT_NE(std::find(building->remotes->remotes.begin(), building->remotes->remotes.end(), ac),
              building->remotes->remotes.end());
    EXPECT_EQ(host->stack().depth(), 1) << "back on the list";
}

}  // namespace
}  // namespace mahal::test
