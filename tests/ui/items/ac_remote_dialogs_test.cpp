// The dialogs that teach and change an air conditioner, driven with real
// mouse and key events, the board's replies and captures handed to the
// item as its report handling does: a new air conditioner's name and the
// wizard's steps (mode, fan, off, on, one code per degree), the capture
// rules (frequency, format, the mismatch warning keeping the step), the
// spinner and the done icon, saving early; the preset dialog's steps, a
// preset replacing one of its number, what closing before and after the on
// code keeps; every way of closing ending learning; the edit dialog.
#include "core/l10n/texts_ac_remote.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/family_world.h"
#include "support/world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fit_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// A family user with a single infrared transmitter, item 61 in region 3. The regions are replaced
// by two of known ids, so that a remote can start in the first and be moved to the second.
Json acDialogsUser() {
    Json u = familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                        Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24,
                                         "region_id": 3}])"));
    u["buildings"][0]["regions"] = Json::parse(R"([{"id": 3, "floor_id": 1, "name": "Hall", "x": 0.1, "y": 0.1},
                                                   {"id": 4, "floor_id": 1, "name": "Kitchen", "x": 0.2, "y": 0.1}])");
    return u;
}

// Plays the board's part: capture() and boardLearns() call the item's own callback slots, and
// learns() reads back the telegrams the dialogs sent. No real board or waiting is involved, so
// each step follows directly from the call before it.
class ACDialogs : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        logIn(acDialogsUser());
        // A plain pointer into the logged-in family, so it is good only until logOut().
        ir = item<UniversalRemote>(61).get();
        ASSERT_NE(ir, nullptr);
        // Starts with an empty store, so a count of one later means that this test's dialog stored
        // the remote.
        building->remotes->remotes.clear();
    }
    void TearDown() override {
        // The dialogs refer to the item and the building, so the window must go before the family
        // does.
        host.reset();
        logOut();
    }
    // Clicks the middle of a visible widget and lets the dialog settle. A step puts up its own
    // buttons, so callers ask choices() again for each click instead of keeping a pointer from an
    // earlier step.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        DialogHost::settle();
    }
    // Hands over one captured key: map describes the signal (frequency, raw or decoded, bits),
    // code is the signal itself. When no dialog is listening the call has no effect.
    void capture(const Json& map, const std::vector<std::int64_t>& code) {
        ir->onCaptured.call(map, code);
        DialogHost::settle();
    }
    // The board's consent to learn. The preset dialog takes captures only after it, while the
    // wizard does so from the start.
    void boardLearns() {
        ir->onLearnReply.call(Json{{"enable", true}});
        DialogHost::settle();
    }
    // The learn telegrams sent, enable by enable.
    std::vector<bool> learns() const {
        // Picks the learn telegrams out of everything sent since sender.sent was last cleared. The
        // defaults keep a telegram without these fields from throwing. A dialog opened and closed
        // once reads as {true, false}.
        std::vector<bool> out;
        for (const auto& t : sent())
            if (t.packet.value("com", 0) == 4) out.push_back(t.packet.value("enable", false));
        return out;
    }
    QString snackbar() const {
        auto* bar = host->app->snackbars().current();
        // An empty string stands for no message being shown.
        return bar ? bar->message() : QString();
    }
    // A remote as it is before any teaching: view type, air conditioner flag and codes are still
    // to be written. It is not in the building's store either.
    std::shared_ptr<URRemote> newRemote() {
        auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("Hall AC"), 3);
        r->id = QStringLiteral("3456789");
        r->deepLearn = true;
        return r;
    }
    // A wizard run to its temperature step: cool, fan 2, the off and on keys.
    AddACRemoteDialog* wizardAtTemperatures(const std::shared_ptr<URRemote>& r) {
        // The dialog stack owns the dialog, so the pointer returned here must not be used once the
        // dialog has closed.
        auto* w = host->open<AddACRemoteDialog>(mahal::test::engine().messages(), *ir, r, *building);
        click(w->choices()[0]);
        click(w->choices()[2]);
        // The first capture is the off code and the second the on code. The on code also counts as
        // the code for 16 degrees, so the wizard now waits for 17.
        capture({{"isRaw", true}}, {1});
        capture({{"isRaw", true}}, {2});
        return w;
    }

    // The window's height of 700 is what limits the wizard's surface below its 800, and English
    // fixes the texts compared. It is built with the fixture, before SetUp logs in.
    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    UniversalRemote* ir = nullptr;
};

TEST_F(ACDialogs, ANewAirConditionerIsNamedThenTaughtStepByStepAndStored) {
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(host->app->context().openers.remotes.createAc);
    std::vector<std::shared_ptr<URRemote>> done;
    host->app->context().openers.remotes.createAc(host->app->context(), *ir, *building, host->page(),
                                                  [&](std::shared_ptr<URRemote> r) { done.push_back(r); });
    DialogHost::settle();
    auto* name = dynamic_cast<RenameDialog*>(host->stack().top());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), "Enter remote name");
    EXPECT_EQ(name->nameController()->text(), "New remote");
    EXPECT_FALSE(name->isDismissible()) << "a tap outside does not end the flow";
    // The field already holds the default name; selecting it all makes the typing replace it.
    name->nameController()->selectAll();
    typeText(name->nameController(), QStringLiteral("Hall AC"));
    click(name->confirmButton());

    auto* w = dynamic_cast<AddACRemoteDialog*>(host->stack().top());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleLabel()->text(), "Add new air conditioner");
    EXPECT_EQ(w->surface()->size(), QSize(300, 700)) << "min(300, width) by min(800, height)";
    // Opening the wizard alone starts learning: one telegram with enable true and none yet to
    // stop.
    EXPECT_EQ(learns(), std::vector<bool>{true});
    const Json learn = sent().back().packet;
    EXPECT_EQ(learn["type"], 1);
    EXPECT_EQ(learn["deepLearn"], true);
    EXPECT_EQ(learn["code"], 0);

    // Mode: four choices, one above the other; a capture now only sets the
    // frequency and the format.
    EXPECT_EQ(w->step(), LearnSteps::ModeSelect);
    EXPECT_EQ(w->prompt()->text(), "Select mode");
    // The stored mode is the index plus one, so the second choice, Dry, is written as 2 and Heat
    // would be 4. Fan speeds are stored as the index itself.
    ASSERT_EQ(w->choices().size(), 4u);
    EXPECT_LT(w->choices()[0]->y(), w->choices()[1]->y());
    EXPECT_EQ(w->choices()[3]->accessibleName(), "Heat");
    EXPECT_EQ(w->doneButton(), nullptr);
    // The code {5} is dropped, but isRaw now binds the captures that follow; the mismatch below
    // depends on this.
    capture({{"freq", 36000}, {"isRaw", true}}, {5});
    EXPECT_EQ(w->step(), LearnSteps::ModeSelect);
    click(w->choices()[1]);  // Dry
    EXPECT_EQ(w->step(), LearnSteps::FanSelect);
    EXPECT_EQ(w->prompt()->text(), "Select fan speed");
    ASSERT_EQ(w->choices().size(), 4u);
    EXPECT_EQ(w->choices()[0]->y(), w->choices()[3]->y()) << "side by side";
    EXPECT_EQ(w->choices()[3]->text(), "3");
    EXPECT_EQ(w->spinner(), nullptr);
    click(w->choices()[3]);

    // Off: the spinner while waiting, the display reading OFF.
    EXPECT_EQ(w->step(), LearnSteps::PowerOff);
    EXPECT_TRUE(w->waiting());
    ASSERT_NE(w->spinner(), nullptr);
    EXPECT_EQ(w->spinner()->size(), QSize(25, 25));
    EXPECT_EQ(w->display()->face().setText, "OFF");
    EXPECT_EQ(w->display()->state().mode, ACMode::dry);
    EXPECT_EQ(w->display()->state().fan, ACFan::three);
    EXPECT_FALSE(w->display()->state().realTemp);
    // The off code, kept as the first entry of power.
    capture({{"freq", 36000}, {"isRaw", true}}, {10, 11});
    EXPECT_EQ(w->step(), LearnSteps::PowerOn);
    EXPECT_EQ(w->prompt()->text(), "Turn on the air conditioner");
    // Turning on is taught at 16 degrees, which is why the display shows 16 before any temperature
    // step.
    EXPECT_EQ(w->display()->face().setText, "16");
    // A decoded capture misses the fixed raw format: the step stays.
    capture({{"isRaw", false}}, {99});
    EXPECT_EQ(w->step(), LearnSteps::PowerOn);
    EXPECT_EQ(snackbar(), "The information format of the pressed button does not match the rest of the remote "
                          "buttons");
    EXPECT_EQ(w->doneButton(), nullptr);
    // This one capture fills two places: the second entry of power and the first of temp. That is
    // why the next degree asked for is 17 and not 16.
    capture({{"isRaw", true}}, {20, 21});
    EXPECT_EQ(w->step(), LearnSteps::TempSet);
    EXPECT_EQ(w->temp(), 17);
    EXPECT_EQ(w->prompt()->text(), "Set temperature to 17");
    EXPECT_EQ(w->display()->state().temp, 17);
    EXPECT_NE(w->doneButton(), nullptr) << "the done icon from the temperature step on";
    // Each code is its own degree, so a misplaced one would show. These 16 captures and the on
    // code make 17 entries, with degree 16 + i at index i: index 16 holds {32}.
    for (int t = 17; t <= 32; ++t) capture({{"isRaw", true}}, {t});
    EXPECT_EQ(w->step(), LearnSteps::Save);
    EXPECT_FALSE(w->waiting());
    EXPECT_EQ(w->spinner(), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("acLearnDone"))->text(),
              "Setting the remote control of the air conditioner has been completed.");
    capture({{"isRaw", true}}, {77});  // nothing more is taken

    click(w->doneButton());
    EXPECT_EQ(host->stack().depth(), 0);
    ASSERT_EQ(done.size(), 1u);
    const URRemote& r = *done[0];
    EXPECT_EQ(r.name, "Hall AC");
    EXPECT_EQ(r.viewType, 9);
    EXPECT_TRUE(r.ac);
    EXPECT_TRUE(r.deepLearn);
    EXPECT_EQ(r.itemId, 61);
    EXPECT_EQ(r.regionId, 3) << "the transmitter's region";
    EXPECT_EQ(r.freq, 38000) << "the wizard's frequency, whatever the capture says";
    EXPECT_TRUE(r.isRaw);
    ASSERT_TRUE(r.code);
    EXPECT_EQ(r.code->mode, 2);
    EXPECT_EQ(r.code->fan, 3);
    EXPECT_EQ(r.code->power, (std::vector<std::vector<std::int64_t>>{{10, 11}, {20, 21}}));
    ASSERT_EQ(r.code->temp.size(), 17u);
    EXPECT_EQ(r.code->temp[0], (std::vector<std::int64_t>{20, 21})) << "the on code is 16's";
    EXPECT_EQ(r.code->temp[16], (std::vector<std::int64_t>{32}));
    ASSERT_EQ(building->remotes->remotes.size(), 1u);
    EXPECT_EQ(building->remotes->remotes[0], done[0]);
    // Saving stops learning once, with no second telegram when the dialog goes.
    EXPECT_EQ(learns(), (std::vector<bool>{true, false}));
}

TEST_F(ACDialogs, SavingEarlyStoresTheDegreesTaughtSoFar) {
    auto r = newRemote();
    std::vector<std::shared_ptr<URRemote>> done;
    auto* w = host->open<AddACRemoteDialog>(mahal::test::engine().messages(), *ir, r, *building,
                                            [&](std::shared_ptr<URRemote> s) { done.push_back(s); });
    click(w->choices()[0]);
    click(w->choices()[0]);
    // No capture came during the mode and fan steps, so the off code itself fixes the format here,
    // and it is stored as well. The later captures give no bits, and the 32 from this one stays.
    capture({{"isRaw", false}, {"bits", 32}, {"header", {9000, 4500}}}, {1});
    capture({{"isRaw", false}}, {2});
    for (int t = 17; t <= 19; ++t) capture({{"isRaw", false}}, {t});
    // temp() is the degree waited for, not the last one taught: 17 to 19 are in, 20 is next and
    // will be missing.
    EXPECT_EQ(w->temp(), 20);
    click(w->doneButton());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(r->code->mode, 1);
    EXPECT_EQ(r->code->fan, 0);
    // The list simply ends early. Its first entry is the on code, so four entries cover 16 to 19.
    EXPECT_EQ(r->code->temp, (std::vector<std::vector<std::int64_t>>{{2}, {17}, {18}, {19}})) << "16 to 19";
    EXPECT_FALSE(r->isRaw);
    EXPECT_EQ(r->bits, 32);
    EXPECT_EQ(building->remotes->remotes.size(), 1u);
}

// Runs each way of closing against both dialogs, six rounds in all. Whichever way is taken, the
// board must be told to stop learning, and a late capture must change nothing.
TEST_F(ACDialogs, EveryCloseOfTheWizardAndThePresetDialogEndsLearning) {
    struct Way {
        const char* name;
        std::function<void(DialogOverlay*)> close;
    };
    // Both dialogs derive from BaseDialogStructure, so the cast to reach the close button holds
    // for either. The point (3, 3) lies outside the centred surface.
    const std::vector<Way> ways = {
        {"close button",
         [this](DialogOverlay* d) { click(static_cast<BaseDialogStructure*>(d)->closeButton()); }},
        {"Escape", [](DialogOverlay* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"tap outside", [](DialogOverlay* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); }},
    };
    for (bool preset : {false, true})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(preset ? "preset " : "wizard ") + way.name);
            // The record is shared between rounds; without clearing it learns() would also count
            // the rounds before.
            sender.sent.clear();
            auto r = newRemote();
            ACLearningDialog* d = nullptr;
            if (preset) d = host->open<AddACRemoteButtonDialog>(mahal::test::engine().messages(), 3, *ir, r, *building);
            else d = wizardAtTemperatures(r);
            // Only the preset dialog waits for the board's reply before it listens; the wizard has
            // already taken two captures by now.
            if (preset) boardLearns();
            // Proves that something was listening, so that the silence after closing means
            // something.
            ASSERT_TRUE(ir->onCaptured.isSet());
            way.close(d);
            DialogHost::settle();
            EXPECT_EQ(host->stack().depth(), 0);
            EXPECT_EQ(learns(), (std::vector<bool>{true, false}));
            // The slot leads nowhere now; nothing was stored.
            const auto before = r->code->temp;
            capture({{"isRaw", true}}, {42});
            EXPECT_EQ(r->code->temp, before);
            EXPECT_TRUE(building->remotes->remotes.empty());
            // The wizard writes into the remote as it goes, so the view type and the off and on
            // codes remain after closing. Only the store is left alone.
            if (!preset) {
                EXPECT_EQ(r->viewType, 9) << "what the wizard wrote stays in memory";
                EXPECT_EQ(r->code->power.size(), 2u);
            }
        }
}

TEST_F(ACDialogs, APresetIsTaughtStepByStepAndReplacesOneOfItsNumber) {
    auto r = newRemote();
    r->viewType = 9;
    r->ac = true;
    ACCode c;
    // Presets 3 and 5, told apart by their codes {1} and {2}. Number 3 is about to be taught
    // again, and 5 must come through untouched.
    c.buttons = {ACButton{{1}, 3, 1, 20, 0, Json::object()}, ACButton{{2}, 5, 1, 20, 0, Json::object()}};
    r->code = c;
    building->remotes->remotes = {r};
    std::vector<std::shared_ptr<URRemote>> saved;
    auto* d = host->open<AddACRemoteButtonDialog>(mahal::test::engine().messages(), 3, *ir, r, *building,
                                                  [&](std::shared_ptr<URRemote> s) { saved.push_back(s); });
    EXPECT_EQ(d->titleLabel()->text(), "Add command 3");
    EXPECT_EQ(learns(), std::vector<bool>{true});
    // The capture handler is installed by the board's learn reply.
    EXPECT_FALSE(ir->onCaptured.isSet());
    // The learn telegram went out when the dialog opened, but a capture arriving before this reply
    // would find no handler.
    boardLearns();
    EXPECT_TRUE(ir->onCaptured.isSet());

    EXPECT_EQ(d->prompt()->text(), "Select mode");
    EXPECT_EQ(d->doneButton(), nullptr);
    click(d->choices()[3]);  // Heat
    EXPECT_EQ(d->step(), ButtonLearnSteps::FanSelect);
    capture({{"freq", 36700}, {"isRaw", true}}, {9});  // only the frequency and format
    // The preset dialog takes the frequency from the capture, whereas the wizard sets its own.
    EXPECT_EQ(r->freq, 36700);
    click(d->choices()[1]);
    EXPECT_EQ(d->step(), ButtonLearnSteps::TempSelect);
    EXPECT_EQ(d->prompt()->text(), "Set the temperature to the desired value");
    EXPECT_EQ(d->tempLabel()->text(), "16");
    click(d->minusButton());
    EXPECT_EQ(d->temp(), 16) << "not below 16";
    // Twenty steps up from 16 would reach 36, so the upper limit stops them at 32; seven down from
    // there give the 25 that is stored.
    for (int i = 0; i < 20; ++i) QTest::mouseClick(d->plusButton(), Qt::LeftButton);
    EXPECT_EQ(d->temp(), 32) << "not above 32";
    for (int i = 0; i < 7; ++i) QTest::mouseClick(d->minusButton(), Qt::LeftButton);
    EXPECT_EQ(d->tempLabel()->text(), "25");
    EXPECT_EQ(d->nextButton()->text(), "next step");
    click(d->nextButton());
    EXPECT_EQ(d->step(), ButtonLearnSteps::PowerOff);
    EXPECT_EQ(d->prompt()->text(), "Set the temperature to the selected value and set the mode and fan to the "
                                   "selected state, then turn off the cooler");
    // The display shows what the user is to set on the real remote before switching off: fan one,
    // heat, 25 degrees.
    EXPECT_EQ(d->display()->state(), (ACLCDView::State{ACFan::one, ACMode::heat, 25, false, std::nullopt, false}));
    capture({{"isRaw", true}}, {8});  // the off key: not the preset
    EXPECT_EQ(d->step(), ButtonLearnSteps::PowerOff);
    // The off step is left with the next button, not by a capture, because a preset consists of
    // the on code alone.
    click(d->nextButton());
    EXPECT_EQ(d->step(), ButtonLearnSteps::PowerOn);
    EXPECT_EQ(d->prompt()->text(), "Turn on the air conditioner");
    EXPECT_EQ(r->code->buttons.size(), 2u) << "nothing written before the on code";
    // This capture writes the preset into the remote at once, before the done button is pressed.
    capture({{"isRaw", true}, {"freq", 38000}}, {4, 5, 6});
    EXPECT_EQ(d->step(), ButtonLearnSteps::Save);
    ASSERT_NE(d->doneButton(), nullptr);
    ASSERT_EQ(r->code->buttons.size(), 2u) << "the old preset 3 replaced";
    // The old preset 3 was removed from the front and the new one added at the end, so the order
    // is now 5, 3.
    EXPECT_EQ(r->code->buttons[0].id, 5);
    const ACButton& b = r->code->buttons[1];
    EXPECT_EQ(b.id, 3);
    // Heat was the fourth choice, index 3, and modes are stored as the index plus one. The fan is
    // stored as its index, 1.
    EXPECT_EQ(b.mode, 4);
    EXPECT_EQ(b.fan, 1);
    EXPECT_EQ(b.temp, 25);
    EXPECT_EQ(b.data, (std::vector<std::int64_t>{4, 5, 6}));
    building->remotes->remotes.clear();  // saveRemote puts it back
    click(d->doneButton());
    EXPECT_EQ(host->stack().depth(), 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], r);
    EXPECT_EQ(building->remotes->remotes.size(), 1u);
    EXPECT_EQ(learns(), (std::vector<bool>{true, false}));
}

// The on code is the dividing line: closing before it leaves the remote as it was, closing after
// it leaves the new preset in the remote but still not in the store.
TEST_F(ACDialogs, ClosingThePresetDialogBeforeTheOnCodeKeepsThePresetsAsTheyWere) {
    auto r = newRemote();
    r->code = ACCode{};
    r->code->buttons = {ACButton{{1}, 3, 1, 20, 0, Json::object()}};
    building->remotes->remotes = {r};
    auto* d = host->open<AddACRemoteButtonDialog>(mahal::test::engine().messages(), 3, *ir, r, *building);
    boardLearns();
    // Four clicks lead through mode, fan, temperature and the off step, so the dialog is closed
    // while it waits for the on code.
    click(d->choices()[0]);
    click(d->choices()[0]);
    click(d->nextButton());
    click(d->nextButton());
    d->dismiss();
    DialogHost::settle();
    ASSERT_EQ(r->code->buttons.size(), 1u);
    // Still the old code {1}: the preset being replaced is not removed in advance.
    EXPECT_EQ(r->code->buttons[0].data, std::vector<std::int64_t>{1});

    // After the on code, closing keeps the new preset in memory, unsaved.
    d = host->open<AddACRemoteButtonDialog>(mahal::test::engine().messages(), 3, *ir, r, *building);
    boardLearns();
    click(d->choices()[0]);
    click(d->choices()[0]);
    click(d->nextButton());
    click(d->nextButton());
    // Emptied so that a remote put into the store on closing would be seen.
    building->remotes->remotes.clear();
    capture({{"isRaw", true}}, {2});
    QTest::keyClick(d, Qt::Key_Escape);
    DialogHost::settle();
    ASSERT_EQ(r->code->buttons.size(), 1u);
    // One preset still, now with the new code: the replacement happened at the capture, and Escape
    // does not undo it.
    EXPECT_EQ(r->code->buttons[0].data, std::vector<std::int64_t>{2});
    EXPECT_TRUE(building->remotes->remotes.empty()) << "not stored";
}

TEST_F(ACDialogs, ThePagesPresetSavedBecomesThePagesRemote) {
    auto r = newRemote();
    r->viewType = 9;
    // No presets at all, so pressing number 6 has nothing to send and opens the teaching dialog
    // instead.
    r->code = ACCode{};
    building->remotes->remotes = {r};
    openACPage(host->app->context(), r, *building, host->page());
    DialogHost::settle();
    auto* page = qobject_cast<ACDialog*>(host->app->router().currentPage());
    ASSERT_NE(page, nullptr);
    click(page->presetButton(6));
    auto* d = dynamic_cast<AddACRemoteButtonDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    boardLearns();
    click(d->choices()[0]);
    click(d->choices()[0]);
    click(d->nextButton());
    click(d->nextButton());
    capture({{"isRaw", true}}, {6, 6});
    click(d->doneButton());
    // The dialog changed the page's own remote object and did not swap in another, so the page
    // knows the new preset without being opened again.
    EXPECT_EQ(page->remote(), r);
    // Drops the learn telegrams, so that the last one sent must come from the press that follows.
    sender.sent.clear();
    // The same button as before now finds a preset: it sends the code just taught and opens no
    // dialog.
    click(page->presetButton(6));
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back().packet["data"], Json::parse("[6,6]"));
    EXPECT_EQ(host->stack().depth(), 0);
}

// Name and region are written into the remote as soon as they are chosen; the done button only
// decides whether the remote goes into the store.
TEST_F(ACDialogs, TheEditDialogRenamesAndMovesTheRemoteStoringOnDoneOnly) {
    auto r = newRemote();
    r->viewType = 9;
    r->regionId = 3;
    building->remotes->remotes = {r};
    ASSERT_TRUE(host->app->context().openers.remotes.openAcEditor);
    host->app->context().openers.remotes.openAcEditor(host->app->context(), r, *building, host->page());
    DialogHost::settle();
    auto* d = dynamic_cast<ACEditDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Edit Hall AC");
    EXPECT_EQ(d->surface()->size(), QSize(300, 500));
    EXPECT_EQ(d->nameButton()->text(), "name : Hall AC");
    EXPECT_EQ(d->nameButton()->height(), 70);
    const QString firstRegion = building->regions.at(0)->name;
    // Ties the first region to the remote's region id, so the label compared next is the remote's
    // region and not just the first in the list.
    ASSERT_EQ(building->regions.at(0)->id, 3);
    EXPECT_EQ(d->regionButton()->text(), firstRegion);

    click(d->nameButton());
    auto* rename = dynamic_cast<RenameDialog*>(host->stack().top());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleLabel()->text(), "Rename");
    EXPECT_EQ(rename->nameController()->text(), "Hall AC");
    rename->nameController()->clear();
    click(rename->confirmButton());
    EXPECT_EQ(r->name, "") << "an empty name is taken";
    EXPECT_EQ(d->nameButton()->text(), "name : ");

    // Emptied after the renaming, so that the check before done shows whether choosing a region
    // stores anything.
    building->remotes->remotes.clear();
    click(d->regionButton());
    auto* picker = dynamic_cast<PickerDialogBase*>(host->stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), "Select Region");
    // One choice for each region in the building's order, so choice 1 is the building's second
    // region, id 4.
    ASSERT_EQ(picker->choices().size(), int(building->regions.size()));
    ASSERT_GE(picker->choices().size(), 2);
    click(picker->choices()[1]);
    EXPECT_EQ(r->regionId, building->regions[1]->id);
    EXPECT_EQ(d->regionButton()->text(), building->regions[1]->name);
    EXPECT_TRUE(building->remotes->remotes.empty()) << "nothing stored before done";
    click(d->doneButton());
    EXPECT_EQ(host->stack().depth(), 0);
    EXPECT_EQ(building->remotes->remotes.size(), 1u);

    // A region that is not the building's reads "Not selected".
    r->regionId = 999;
    d = host->open<ACEditDialog>(ir, r, *building);
    EXPECT_EQ(d->regionButton()->text(), "Not selected");
}

}  // namespace
}  // namespace mahal::test
