// The remote's key dialog and the learning dialog, driven with real mouse
// and key events, the board's replies and captures handed to the item as its
// report handling does: the frame (title, progress indicator and icon,
// heights by rows), a press that sends the code with key id, version and
// remote id and a long press the long duration, learning that opens once on
// the board's confirmation, what a capture writes (frequency, format fields
// only while empty, the format warning), Cancel, Delete code, every way of
// closing that ends learning and runs the store action once, and what a
// guest and a remote without transmitter get.
#include "core/l10n/texts_remotes.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/family_world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// Two infrared transmitters, 61 and 62, in building 5. The tests send through 61; 62 is there so
// that the device picker has a second choice to move the remote to.
Json dialogsUser() {
    return familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                      Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24},
                                      {"id": 62, "building_id": 5, "device_id": 7, "item_type_id": 24}])"));
}

URRow rowOf(std::vector<URLayouts> kinds) {
    URRow r;
    for (URLayouts k : kinds) r.layouts.push_back(URLayout::fromType(k));
    return r;
}

// Holds one remote, tv, on transmitter 61 with a single row. Its Volume group has a learned first
// key and its Power key has no code, so the same key dialog offers both paths: a press that sends
// and a press that starts learning.
class RemoteKeyDialogs : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        logIn(dialogsUser());
        ir = item<UniversalRemote>(61).get();
        ASSERT_NE(ir, nullptr);
        tv = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("TV"), 11);
        tv->id = QStringLiteral("2345678");
        tv->rows = {rowOf({URLayouts::Power, URLayouts::Volume})};
        tv->rows[0].layouts[1].keys[0].data = {9000, 4500};
        tv->rows[0].layouts[1].keys[0].v = 3;
        building->remotes->remotes = {tv};
    }
    void TearDown() override {
        // The open dialogs work on the building and its transmitter, so the window goes first,
        // while the logged-in user's model still exists.
        host.reset();
        logOut();
    }
    // The item may be null, as when a test opens the remote without naming a transmitter; the
    // remote is tv in either case, so a test prepares tv before it calls this.
    IRRemoteDialog* keyDialog(UniversalRemote* item) {
        auto* d = host->open<IRRemoteDialog>(host->app->context(), item, tv, *building);
        DialogHost::settle();
        return d;
    }
    URRemoteButtonEditDialog* learning() const { return host->app->findChild<URRemoteButtonEditDialog*>(); }
    QString snackbar() const {
        auto* bar = host->app->snackbars().current();
        return bar ? bar->message() : QString();
    }
    // A reference into tv's nested vectors: it stays valid as long as rows, layouts and keys are
    // not resized, and it shows at once what a capture wrote.
    URKey& power() { return tv->rows[0].layouts[0].keys[0]; }
    // The board says learning is on: the reply the item hands its slot.
    void boardLearns(bool on) {
        ir->onLearnReply.call(Json{{"enable", on}});
        DialogHost::settle();
    }
    // The map holds the format fields of the capture and the vector its code. Calling the slot
    // directly skips the board's report and its parsing, so a test controls exactly which fields
    // are absent.
    void capture(const Json& map, const std::vector<std::int64_t>& code) {
        ir->onCaptured.call(map, code);
        DialogHost::settle();
    }
    // Opens the learning dialog for the Power key through the key dialog.
    URRemoteButtonEditDialog* learnPower(IRRemoteDialog* d) {
        // Power has no code, so the press asks the board for learning instead of sending, and the
        // dialog appears only after the confirmation on the next line. The result is null if it
        // did not open, hence the callers' ASSERT_NE.
        QTest::mouseClick(d->groups()[0]->buttons()[0], Qt::LeftButton);
        boardLearns(true);
        return learning();
    }

    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    UniversalRemote* ir = nullptr;
    std::shared_ptr<URRemote> tv;
};

TEST_F(RemoteKeyDialogs, TheFramePressesAndHeights) {
    IRRemoteDialog* d = keyDialog(ir);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "TV");
    EXPECT_TRUE(d->connected());
    EXPECT_NE(d->progressView(), nullptr);
    EXPECT_EQ(d->icon()->size(), QSize(30, 30));
    ASSERT_EQ(d->groups().size(), 2u);
    EXPECT_EQ(d->surface()->height(), 300) << "one row";
    // The width stays 300 while the height is held to the window's: two rows reach the full 700,
    // and five rows in a window 250 high get 250 instead of growing past it.
    EXPECT_EQ(IRRemoteDialog::sizeFor({1024, 700}, 2), QSize(300, 700));
    EXPECT_EQ(IRRemoteDialog::sizeFor({480, 250}, 5), QSize(300, 250));

    // A learned key goes with its id, version and the remote's id.
    const URKey& plus = tv->rows[0].layouts[1].keys[0];
    QTest::mouseClick(d->groups()[1]->buttons()[0], Qt::LeftButton);
    ASSERT_FALSE(ir->queue.empty());
    EXPECT_EQ(ir->queue.back()["keyId"], plus.id);
    EXPECT_EQ(ir->queue.back()["v"], 3);
    EXPECT_EQ(ir->queue.back()["remoteId"], 2345678);
    EXPECT_EQ(ir->queue.back()["duration"], 500);
    EXPECT_EQ(ir->progress, UniversalRemote::Sent);
    EXPECT_EQ(d->progressView()->shown(), UniversalRemote::Sent);
    QTest::mouseClick(d->groups()[1]->buttons()[0], Qt::RightButton);
    EXPECT_EQ(ir->queue.back()["duration"], 3000) << "the long press's long send";

    // An id that is no number goes as 0.
    tv->id = QStringLiteral("null");
    QTest::mouseClick(d->groups()[1]->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(ir->queue.back()["remoteId"], 0);
}

TEST_F(RemoteKeyDialogs, AKeyWithoutCodeLearnsOnceTheBoardConfirmsAndOpensOnce) {
    IRRemoteDialog* d = keyDialog(ir);
    QTest::mouseClick(d->groups()[0]->buttons()[0], Qt::LeftButton);
    // A reply with enable false must open nothing and must not use up the wait, since the true
    // reply that follows still opens the dialog. The second true reply must find nothing to open,
    // which the count of 1 proves.
    boardLearns(false);
    EXPECT_EQ(learning(), nullptr) << "not confirmed";
    boardLearns(true);
    boardLearns(true);
    EXPECT_EQ(host->app->findChildren<URRemoteButtonEditDialog*>().size(), 1u);
    URRemoteButtonEditDialog* l = learning();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->titleLabel()->text(), "Edit Button Command");
    EXPECT_TRUE(l->learning());
    EXPECT_EQ(l->prompt()->text(), "press remote key");
    EXPECT_EQ(l->cancelButton()->text(), "Cancel");
}

TEST_F(RemoteKeyDialogs, ACaptureFillsTheKeyAndTheFormatWhileEmpty) {
    // The format starts half filled: bits and header are set and zero is empty. The capture below
    // offers 16, {7, 7} and {3, 4}, so 32 and {1, 2} survive and zero alone of these three takes
    // the captured value.
    tv->isRaw = false;
    tv->bits = 32;
    tv->header = {1, 2};
    tv->hasFooter = true;
    URRemoteButtonEditDialog* l = learnPower(keyDialog(ir));
    ASSERT_NE(l, nullptr);
    capture({{"isRaw", false}, {"bits", 16}, {"header", {7, 7}}, {"zero", {3, 4}}, {"hasFooter", true}}, {5, 6, 7});
    EXPECT_FALSE(l->learning());
    EXPECT_EQ(power().data, (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(power().v, 1);
    EXPECT_EQ(tv->freq, 38000) << "no frequency in the capture";
    EXPECT_EQ(tv->bits, 32);
    EXPECT_EQ(tv->header, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(tv->zero, (std::vector<std::int64_t>{3, 4}));
    EXPECT_FALSE(tv->hasFooter) << "no footer in the capture: rewritten";
    EXPECT_TRUE(tv->formatFixed);
    EXPECT_EQ(l->status()->text(), "Code defined");
    EXPECT_EQ(l->learnButton()->text(), "Learn again");
    EXPECT_EQ(l->testButton()->text(), "Test code");
    EXPECT_EQ(l->deleteButton()->text(), "Delete code");
    EXPECT_FALSE(l->showFrequency());

    // Learn again, confirmed: a raw capture now misses the fixed format.
    QTest::mouseClick(l->learnButton(), Qt::LeftButton);
    boardLearns(true);
    EXPECT_TRUE(l->learning());
    // The format is fixed as not raw by now, so this raw capture is refused: the code stays {5, 6,
    // 7} and learning goes on without a new confirmation. Its frequency is written all the same,
    // 38000 giving way to 433.
    capture({{"isRaw", true}, {"freq", 433}}, {1});
    EXPECT_TRUE(l->learning()) << "still waiting";
    EXPECT_EQ(power().data, (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(tv->freq, 433) << "the frequency stays";
    EXPECT_EQ(snackbar(), "The information format of the pressed button does not match with the rest of the "
                          "remote buttons");
    // A 433 capture of the right format offers the two frequencies, bound to opt.
    capture({{"isRaw", false}, {"freq", 433}}, {8});
    ASSERT_TRUE(l->showFrequency());
    EXPECT_EQ(l->frequencyOption(0)->text(), "فرکانس 433");
    EXPECT_TRUE(l->frequencyOption(0)->isChecked());
    // The press lands 8 pixels from the left, on the radio button's indicator, because the middle
    // of a wide widget can lie outside the area that reacts to clicks.
    QTest::mouseClick(l->frequencyOption(1), Qt::LeftButton, {}, QPoint(8, l->frequencyOption(1)->height() / 2));
    EXPECT_EQ(tv->opt, 1);
    EXPECT_EQ(power().v, 2);

    // Test sends the code as a test, without key id; Delete keeps the version.
    const std::size_t queued = ir->queue.size();
    QTest::mouseClick(l->testButton(), Qt::LeftButton);
    ASSERT_EQ(ir->queue.size(), queued + 1);
    EXPECT_EQ(ir->queue.back()["keyId"], 0);
    QTest::mouseClick(l->deleteButton(), Qt::LeftButton);
    // Delete empties the code but leaves v at 2, and the Test button is gone because there is no
    // code to send.
    EXPECT_TRUE(power().data.empty());
    EXPECT_EQ(power().v, 2);
    EXPECT_EQ(l->status()->text(), "Code not defined");
    EXPECT_EQ(l->learnButton()->text(), "Learn ");
    EXPECT_EQ(l->testButton(), nullptr);
}

TEST_F(RemoteKeyDialogs, CancelIgnoresLaterCaptures) {
    power().data = {4};
    IRRemoteDialog* d = keyDialog(ir);
    auto* l = openDialog<URRemoteButtonEditDialog>(d, mahal::test::engine().messages(), *ir, tv, power());
    DialogHost::settle();
    EXPECT_FALSE(l->learning()) << "a key with a code starts idle";
    capture({{"isRaw", true}}, {9});
    EXPECT_EQ(power().data, std::vector<std::int64_t>{4});
    QTest::mouseClick(l->learnButton(), Qt::LeftButton);
    boardLearns(true);
    QTest::mouseClick(l->cancelButton(), Qt::LeftButton);
    // The same capture as before, now after a confirmed learning that was cancelled; {4} must
    // survive, so Cancel has to end the wait for a code even though the board could still report
    // one.
    capture({{"isRaw", true}}, {9});
    EXPECT_EQ(power().data, std::vector<std::int64_t>{4});
}

TEST_F(RemoteKeyDialogs, EveryCloseEndsLearningAndStoresOnceWhenSomethingChanged) {
    struct Way {
        const char* name;
        std::function<void(URRemoteButtonEditDialog*)> close;
    };
    // The three ways to leave the dialog. The tap at (3, 3) goes to the dialog widget itself, at a
    // point outside its surface in the window's corner.
    const std::vector<Way> ways = {
        {"close button", [](URRemoteButtonEditDialog* l) { QTest::mouseClick(l->closeButton(), Qt::LeftButton); }},
        {"Escape", [](URRemoteButtonEditDialog* l) { QTest::keyClick(l, Qt::Key_Escape); }},
        {"tap outside", [](URRemoteButtonEditDialog* l) { QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Key and remote are shared by the passes. Without clearing the code the next dialog would
        // start idle and ignore the capture, and without resetting formatFixed the format fixed in
        // one pass would carry into the next.
        power().data.clear();
        tv->formatFixed = false;
        int stored = 0;
        auto* l = openDialog<URRemoteButtonEditDialog>(host->page(), mahal::test::engine().messages(), *ir, tv, power(),
                                                       [&] { ++stored; });
        DialogHost::settle();
        capture({{"isRaw", true}}, {1, 2});
        ASSERT_EQ(power().data, (std::vector<std::int64_t>{1, 2}));
        way.close(l);
        DialogHost::settle();
        EXPECT_EQ(host->stack().depth(), 0);
        EXPECT_EQ(stored, 1);
        // The slot no longer leads to the dialog: a capture changes nothing.
        capture({{"isRaw", true}}, {3});
        EXPECT_EQ(power().data, (std::vector<std::int64_t>{1, 2}));
        EXPECT_EQ(stored, 1);
    }
    // Nothing changed: nothing stored.
    int stored = 0;
    // The key still holds {1, 2} from the last pass, so this dialog opens idle and Escape closes
    // it with no change to store.
    auto* l = openDialog<URRemoteButtonEditDialog>(host->page(), mahal::test::engine().messages(), *ir, tv, power(),
                                                   [&] { ++stored; });
    DialogHost::settle();
    QTest::keyClick(l, Qt::Key_Escape);
    DialogHost::settle();
    EXPECT_EQ(stored, 0);
}

TEST_F(RemoteKeyDialogs, TheKeyDialogsLearningStoresTheRemote) {
    URRemoteButtonEditDialog* l = learnPower(keyDialog(ir));
    ASSERT_NE(l, nullptr);
    // Emptied so that the remote's return proves the save; tv itself stays alive through the
    // fixture's pointer.
    building->remotes->remotes.clear();  // saveRemote puts it back
    capture({{"isRaw", true}}, {1, 2});
    QTest::mouseClick(l->closeButton(), Qt::LeftButton);
    DialogHost::settle();
    ASSERT_EQ(building->remotes->remotes.size(), 1u);
    EXPECT_EQ(building->remotes->remotes[0], tv);
}

TEST_F(RemoteKeyDialogs, AGuestOnlyHearsCodeNotDefinedAndChoosesNoDevice) {
    user().guest = true;
    IRRemoteDialog* d = keyDialog(ir);
    QTest::mouseClick(d->groups()[0]->buttons()[0], Qt::LeftButton);
    boardLearns(true);
    EXPECT_EQ(learning(), nullptr);
    EXPECT_EQ(snackbar(), "Code not defined");
    d->dismiss();
    DialogHost::settle();
    IRRemoteDialog* lone = keyDialog(nullptr);
    EXPECT_FALSE(lone->deviceButton()->isEnabled());
    QTest::mouseClick(lone->deviceButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(host->app->findChild<PickerDialogBase*>(), nullptr);
    user().guest = false;
}

TEST_F(RemoteKeyDialogs, ARemoteWithoutTransmitterChoosesOneWhichStoresItAndCloses) {
    // No item has id 404, so together with the null item the dialog has no transmitter and shows
    // its text and the device button in place of the key groups.
    tv->itemId = 404;
    IRRemoteDialog* d = keyDialog(nullptr);
    EXPECT_FALSE(d->connected());
    EXPECT_TRUE(d->groups().empty());
    EXPECT_EQ(d->noItemText()->text(), "The remote is not connected to a device");
    EXPECT_EQ(d->deviceButton()->text(), "Not selected");
    QTest::mouseClick(d->deviceButton(), Qt::LeftButton);
    DialogHost::settle();
    auto* picker = host->app->findChild<PickerDialogBase*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), "Select the device");
    ASSERT_EQ(picker->choices().size(), 2);
    building->remotes->remotes.clear();
    QTest::mouseClick(picker->choices()[1], Qt::LeftButton);
    // The closing may come some time after the press, so the test polls until no dialog is left
    // instead of checking at once.
    ASSERT_TRUE(waitFor([&] { return host->stack().depth() == 0; }));
    EXPECT_EQ(tv->itemId, 62);
    ASSERT_EQ(building->remotes->remotes.size(), 1u);
}

}  // namespace
}  // namespace mahal::test
