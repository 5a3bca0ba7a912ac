// The editors of a program's actions, opened through the editors' table and
// driven by mouse and key events: the call (its first module and recorder
// chosen on opening, the full-state request to every recorder, the number
// field's digits and counter, the modes, guests never offered, the module
// and recorder rule, the recordings read when their picker opens, the two
// heights, a module that has gone); the SMS keeping a user and a number;
// the items (regions, what is listed, ticks and toggles, Done only with an
// entry, the tile side by side from 800 pixels); the scene; music and volume
// through a stand-in step editor (the 50 ms hand-over, and none once
// closed); the remote code (the grid, 2 or 4 columns, the rows' spacers, the
// warnings, the telegram of a tap and a long press, the queue, the summary,
// delete and back); and the signal action left as stored. Whatever opens on
// an editor reaches the action only on Done; closed by its frame, an editor
// leaves the action as it was.
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "core/l10n/left_to_right_run.h"
#include "model/items/music_player/music_player.h"
#include "model/items/security/voice_recorder.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_scenario.h"
#include "model/scenarios/actions/then_signal.h"
#include "ui/scenarios/action_editors_world.h"
#include "support/state_guards.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/scenarios/actions/items_then_dialog.h"
#include "ui/scenarios/actions/message_then_dialogs.h"
#include "ui/scenarios/actions/remote_then_dialog.h"
#include "ui/scenarios/actions/scene_then_dialogs.h"
#include "ui/scenarios/actions/signal_then_dialog.h"
#include "ui/context/music_step_hooks.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace mahal;
using test::DialogHost;

namespace action_editors_test {

// Sends a press and a release at the button's centre through Qt's event handling, so a disabled
// button ignores it; the tests on unticked items and on the recording row of a missing module
// depend on that. The button must not be null. Nothing is settled here, so a caller whose tap
// opens or closes a dialog settles the host before it looks at the stack.
void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// The texts come out in the order of the buttons, so a comparison with a QStringList checks the
// order of a list as well as its entries.
QStringList labels(const std::vector<QPushButton*>& buttons) {
    QStringList out;
    for (auto* b : buttons) out << b->text();
    return out;
}
QStringList labels(const QList<QPushButton*>& buttons) { return labels(std::vector<QPushButton*>(buttons.begin(), buttons.end())); }

// gtest builds a new fixture for each test, so saved starts empty and the clock at the same moment
// every time. The helpers return dialogs as plain pointers that the test does not own; after a
// dismiss, a Done or a tap on the frame they are to be fetched again with open or top.
class ActionEditors : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        // The login comes first because the next steps dereference building, which has to be set
        // by then.
        logIn(test::actionEditorsUser());
        settleAfterReport = true;
        test::addActionEditorRemotes(*building);
        test::addActionEditorScenes(*building);
    }

    // Settles the host, then casts the dialog on top. The result is null when that dialog is of
    // another type, so callers assert it before use; that also makes the cast a check of which
    // dialog is on top.
    template <class D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // Opens the record's editor through the table; saved counts the
    // records handed back.
    template <class D>
    D* open(DialogHost& host, std::shared_ptr<Then> record) {
        // The record is passed as a shared pointer and the callback appends whatever the editor
        // hands back, so a test can compare saved[0] with its own record for identity. The
        // callback captures the fixture; each DialogHost is a local of a test body and is
        // therefore gone before saved is. isNew is false even for a record made a moment ago.
        const bool opened = test::shell().programEditors->openAction(
            {.building = building,
             .owner = host.page(),
             .record = record,
             .isNew = false,
             .done = [this](std::shared_ptr<Then> r) { saved.push_back(std::move(r)); }});
        EXPECT_TRUE(opened);
        return top<D>(host);
    }
    // Picks the entry labelled text in the picker on top.
    void pick(DialogHost& host, const QString& text) {
        // Finds the choice by its exact text. The button is not touched after its tap, since
        // choosing may close the picker that holds it. A fatal assertion leaves only this helper,
        // not the calling test, so the test runs on and its next expectations fail as well.
        auto* p = top<PickerDialogBase>(host);
        ASSERT_NE(p, nullptr);
        for (auto* b : p->choices())
            if (b->text() == text) return tap(b), DialogHost::settle();
        // Reached only when no label matched, because a match returns from inside the loop.
        ADD_FAILURE() << "no choice " << text.toStdString();
    }
    QStringList pickerLabels(DialogHost& host) {
        // Without a picker on top the list is empty, so the caller's comparison fails with a
        // readable difference instead of a null dereference.
        auto* p = top<PickerDialogBase>(host);
        return p ? labels(p->choices()) : QStringList{};
    }
    // Counts each sent packet with this id, whatever it asks for. A packet without an id reads as
    // 0, so asking for id 0 would count those too.
    int requestsFor(std::int64_t id) const {
        int n = 0;
        for (const auto& t : sent())
            if (t.packet.value("id", 0) == id) ++n;
        return n;
    }

    // The records handed back by done, in order. Closing an editor adds nothing, so the size tells
    // how many editors of this test ended in a save.
    std::vector<std::shared_ptr<Then>> saved;
    // Gives each test the same starting time. The hand-over test moves it on with
    // Clock::advanceForTest instead of waiting.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
};

TEST_F(ActionEditors, TheTableOpensEachKindsEditor) {
    DialogHost host({1024, 700}, Language::En);
    // Pairs a stored type number with the object name of its dialog. Types 6 and 8 share one
    // dialog, so the name alone does not tell music from volume.
    const struct {
        std::int64_t type;
        const char* dialog;
    } kinds[] = {{1, "scenarioThenDialog"}, {2, "smsThenDialog"},   {4, "itemsThenDialog"},
                 {5, "callThenDialog"},     {6, "musicThenDialog"}, {7, "remoteThenDialog"},
                 {8, "musicThenDialog"},    {9, "signalThenDialog"}};
    for (const auto& k : kinds) {
        // Opened as the base class so that one loop can serve every kind; the object name then
        // tells which dialog came. Each is dismissed before the next, so top cannot return the
        // previous one.
        auto* d = open<BaseDialogStructure>(host, Then::make(k.type));
        ASSERT_NE(d, nullptr) << k.type;
        EXPECT_EQ(d->objectName(), QString::fromLatin1(k.dialog)) << k.type;
        d->dismiss();
        DialogHost::settle();
    }
    EXPECT_TRUE(saved.empty());
    // Without a building nothing opens, and nothing fails.
    EXPECT_TRUE(test::shell().programEditors->openAction({.owner = host.page(), .record = Then::make(5)}));
    // openAction returned true although nothing was stacked, so its result does not prove that an
    // editor is open. The zero also shows that the dialogs dismissed in the loop above have left
    // the stack.
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_EQ(printed(RemoteThenDialogStateMode::remotesList), QStringLiteral("RemoteThenDialogStateMode.remotesList"));
    EXPECT_EQ(printed(RemoteThenDialogStateMode::remoteView), QStringLiteral("RemoteThenDialogStateMode.remoteView"));
}

TEST_F(ActionEditors, ACallOpensOnTheFirstModuleAndWritesOnlyOnDone) {
    DialogHost host({1024, 700}, Language::En);
    auto call = std::make_shared<ThenCall>();
    auto* d = open<CallThenDialog>(host, call);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Call"));
    // Number mode, the first module, its board's first recorder.
    EXPECT_TRUE(d->numberModeButton()->isChecked());
    EXPECT_FALSE(d->userModeButton()->isChecked());
    EXPECT_FALSE(d->userRow().row->isVisible());
    EXPECT_TRUE(d->numberRow()->isVisible());
    EXPECT_EQ(d->simRow().button->text(), QStringLiteral("SIM home"));
    EXPECT_EQ(d->working().itemId, 61);
    EXPECT_EQ(d->working().recorderId, 63);
    EXPECT_TRUE(d->recordingRow().row->isVisible());
    // The prompt is expected in Persian although the host runs in English; a translation of this
    // text has to change the expectation here too.
    EXPECT_EQ(d->recordingRow().button->text(), QString::fromUtf8("انتخاب فایل ضبط شده"));
    EXPECT_FALSE(d->recordingRow().remove->isVisible());
    EXPECT_EQ(d->surface()->height(), 380) << "with a recorder";
    // Every recorder of the building was asked for its state.
    EXPECT_EQ(requestsFor(63), 1);
    // Exactly one request each: 64 is asked although 63 is the recorder chosen, and a second
    // request for either on opening would fail the count.
    EXPECT_EQ(requestsFor(64), 1);
    // Nothing of it is in the action yet.
    EXPECT_EQ(call->itemId, 0);
    EXPECT_EQ(call->recorderId, 0);

    // Digits only, typed or pasted, at most 11, with the counter.
    QLineEdit* field = d->numberRow()->field();
    field->setFocus();
    // Typed key by key, the letter, the plus and the space are dropped and the digits around them
    // stay. Of the 16 digits the first 11 fit, 09123456789, and the last five, 01234, are refused.
    QTest::keyClicks(field, QStringLiteral("09a12+3 45678901234"));
    EXPECT_EQ(field->text(), QStringLiteral("09123456789"));
    EXPECT_TRUE(d->numberRow()->counter()->text().contains(QStringLiteral("11/11")));
    field->clear();
    // Pasting differs from typing: +98912 is refused as a whole and not reduced to 98912. The
    // field was cleared before, so an empty text afterwards proves it.
    QApplication::clipboard()->setText(QStringLiteral("+98912"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString()) << "a paste with a + is refused";
    QApplication::clipboard()->setText(QStringLiteral("0912"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("0912"));
    EXPECT_TRUE(d->numberRow()->counter()->text().contains(QStringLiteral("4/11")));

    tap(d->doneButton());
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], call) << "the same record";
    EXPECT_EQ(call->number, QStringLiteral("0912"));
    // In a call, id is the user to ring: 0 here because a number is called, 12 or 14 in the test
    // of the modes.
    EXPECT_EQ(call->id, 0);
    EXPECT_EQ(call->itemId, 61);
    EXPECT_EQ(call->recorderId, 63);
}

TEST_F(ActionEditors, TheCallsModesUsersAndModules) {
    DialogHost host({480, 800}, Language::En);
    auto call = std::make_shared<ThenCall>();
    // A record with a number and a recording but no module: the opening step fills in module 61
    // for the editor's own state, while the record keeps itemId 0 to the end of the test.
    call->number = QStringLiteral("0935");
    call->recordName = QStringLiteral("old.mp3");
    auto* d = open<CallThenDialog>(host, call);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->numberRow()->text(), QStringLiteral("0935"));
    // Calling a user: the owner, the typed number gone.
    tap(d->userModeButton());
    EXPECT_TRUE(d->userModeButton()->isChecked());
    // Choosing the user mode sets id to 12, Sara, and drops 0935. In a call the user and the
    // number exclude each other, so switching back later cannot bring the number back.
    EXPECT_EQ(d->working().id, 12);
    EXPECT_TRUE(d->userRow().row->isVisible());
    EXPECT_FALSE(d->numberRow()->isVisible());
    EXPECT_EQ(d->userRow().button->text(), QStringLiteral("Sara"));
    EXPECT_EQ(d->userRow().caption->text(), QStringLiteral("Contact with"));
    tap(d->userRow().button);
    EXPECT_EQ(pickerLabels(host), (QStringList{"Sara", "Reza"})) << "guests are never offered";
    pick(host, QStringLiteral("Reza"));
    EXPECT_EQ(d->working().id, 14);
    // Pressed again when chosen, it still takes the owner.
    tap(d->userModeButton());
    EXPECT_EQ(d->working().id, 12);
    // Removing the user is also the way back to the number mode: id becomes 0 and the number row
    // is shown again, now empty.
    tap(d->userRow().remove);
    EXPECT_EQ(d->working().id, 0);
    EXPECT_TRUE(d->numberRow()->isVisible());
    EXPECT_EQ(d->numberRow()->text(), QString()) << "the number was cleared";

    // A module on a board without a recorder: recorder and recording gone,
    // the lower height.
    tap(d->simRow().button);
    EXPECT_EQ(pickerLabels(host), (QStringList{"SIM home", "SIM villa"}));
    pick(host, QStringLiteral("SIM villa"));
    // The recorder follows the board of the module. Module 62 has none on its board, so recorder
    // 63 becomes 0, old.mp3 is cleared with it and the surface goes from 380 to 280.
    EXPECT_EQ(d->working().itemId, 62);
    EXPECT_EQ(d->working().recorderId, 0);
    EXPECT_EQ(d->working().recordName, QString());
    EXPECT_FALSE(d->recordingRow().row->isVisible());
    EXPECT_EQ(d->surface()->height(), 280);
    // Back on the first: its recorder, the recording chosen in between kept.
    tap(d->simRow().button);
    pick(host, QStringLiteral("SIM home"));
    EXPECT_EQ(d->working().recorderId, 63);
    EXPECT_EQ(d->surface()->height(), 380);

    // Closed by its frame: the action is as it was.
    tap(d->closeButton());
    DialogHost::settle();
    EXPECT_TRUE(saved.empty());
    // The editor's state went through users 12, 14, 12 and 0 and modules 61, 62 and 61. The record
    // still has its opening values, itemId 0 included, so not even the module chosen automatically
    // on opening is written.
    EXPECT_EQ(call->number, QStringLiteral("0935"));
    EXPECT_EQ(call->recordName, QStringLiteral("old.mp3"));
    EXPECT_EQ(call->itemId, 0);
}

TEST_F(ActionEditors, RecordingsAreReadWhenTheirPickerOpensAndAGoneModuleFailsNothing) {
    DialogHost host({1024, 700}, Language::Fa);
    auto call = std::make_shared<ThenCall>();
    call->itemId = 61;
    call->recordName = QStringLiteral("b.mp3");
    auto* d = open<CallThenDialog>(host, call);
    ASSERT_NE(d, nullptr);
    // The stored b.mp3 is not among the known files yet, so the button shows the prompt; the
    // remove button is visible all the same, because it depends on a name being stored.
    EXPECT_EQ(d->recordingRow().button->text(), QString::fromUtf8("انتخاب فایل ضبط شده")) << "not listed yet";
    EXPECT_TRUE(d->recordingRow().remove->isVisible());
    // The recorder's answer after the opening is offered.
    report(R"([{"id": 63, "files": [{"name": "a.mp3"}, {"name": "b.mp3"}]}])");
    // The file list arrived after the dialog was built, so the picker has to read it at this tap;
    // a list copied on opening would offer nothing.
    tap(d->recordingRow().button);
    EXPECT_EQ(pickerLabels(host), (QStringList{"a.mp3", "b.mp3"}));
    pick(host, QStringLiteral("a.mp3"));
    // The button shows the name as a left-to-right run, while the picker's choices above are
    // compared with the bare names. What is stored is the bare name, so the two must not be mixed.
    EXPECT_EQ(d->recordingRow().button->text(), leftToRightRun(QStringLiteral("a.mp3")));
    tap(d->recordingRow().remove);
    EXPECT_EQ(d->working().recordName, QString());
    EXPECT_FALSE(d->recordingRow().remove->isVisible());
    d->dismiss();
    DialogHost::settle();

    // A module that has gone, its recorder still stored: the row shows the
    // stored name with nothing to pick, and the module reads as unknown.
    auto gone = std::make_shared<ThenCall>();
    // No item has id 99. The recorder and the name are stored as well, so the checks below can
    // tell values that were kept from values chosen anew.
    gone->itemId = 99;
    gone->recorderId = 63;
    gone->recordName = QStringLiteral("b.mp3");
    d = open<CallThenDialog>(host, gone);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->simRow().button->text(), QString::fromUtf8("نامشخص"));
    EXPECT_TRUE(d->recordingRow().row->isVisible());
    EXPECT_EQ(d->recordingRow().button->text(), leftToRightRun(QStringLiteral("b.mp3")));
    EXPECT_FALSE(d->recordingRow().button->isEnabled());
    tap(d->recordingRow().button);
    EXPECT_EQ(host.stack().depth(), 1) << "no picker";
    // A visible recording row does not imply the greater height: with the module missing the row
    // is shown, disabled, on a surface of 280.
    EXPECT_EQ(d->surface()->height(), 280);
    tap(d->doneButton());
    DialogHost::settle();
    // One record, although two editors were opened: the first was dismissed and handed nothing
    // back.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(gone->recorderId, 63) << "a failed opening step leaves the rest as stored";
}

TEST_F(ActionEditors, AnSmsKeepsAUserAndANumber) {
    DialogHost host({1024, 700}, Language::Ar);
    auto sms = std::make_shared<ThenSms>();
    auto* d = open<SmsThenDialog>(host, sms);
    ASSERT_NE(d, nullptr);
    // The host runs in Arabic, yet the title is expected in English and the user prompt in
    // Persian. These texts are pinned as the editor gives them, not as a translation into Arabic.
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Send SMS"));
    EXPECT_EQ(d->simRow().button->text(), QStringLiteral("SIM home"));
    EXPECT_EQ(d->userRow().button->text(), QString::fromUtf8("انتخاب کاربر"));
    EXPECT_FALSE(d->userRow().remove->isVisible());
    EXPECT_EQ(d->surface()->height(), 370);
    d->messageField()->setFocus();
    test::typeText(d->messageField(), QString::fromUtf8("در باز است"));
    tap(d->userRow().button);
    EXPECT_EQ(pickerLabels(host), (QStringList{"Sara", "Reza"}));
    pick(host, QStringLiteral("Reza"));
    EXPECT_TRUE(d->userRow().remove->isVisible());
    d->numberRow()->field()->setFocus();
    // The x is dropped by the same digits-only rule as in the call's number field, which leaves
    // 0912.
    QTest::keyClicks(d->numberRow()->field(), QStringLiteral("0912x"));
    EXPECT_EQ(sms->itemId, 0) << "nothing before Done";
    tap(d->doneButton());
    DialogHost::settle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(sms->message, QString::fromUtf8("در باز است"));
    // Unlike a call, a message keeps both targets: user 14, picked first, is still there after a
    // number was typed.
    EXPECT_EQ(sms->id, 14);
    EXPECT_EQ(sms->number, QStringLiteral("0912"));
    EXPECT_EQ(sms->itemId, 61);

    // Done with neither user nor number still saves.
    auto bare = std::make_shared<ThenSms>();
    // Removes the first two items, which have to be the two SIM modules. If the world gets another
    // item in front of them, a module stays behind and the checks below fail.
    building->items.erase(building->items.begin(), building->items.begin() + 2);  // no module left
    auto* e = open<SmsThenDialog>(host, bare);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->simRow().button->text(), QString::fromUtf8("مجهول"));
    tap(e->doneButton());
    DialogHost::settle();
    ASSERT_EQ(saved.size(), 2u);
    // With no module to choose, the id stays at the 0 of a new record, and Done still hands the
    // record back.
    EXPECT_EQ(bare->itemId, 0);
}

TEST_F(ActionEditors, TheItemsStateButtonsAreNamedInEveryLanguage) {
    const struct {
        Language language;
        const char* names[3];
    } cases[] = {{Language::Fa, {"خاموش", "روشن", "تغییر وضعیت"}},
                 {Language::En, {"Off", "On", "Toggle"}},
                 {Language::Ar, {"إيقاف", "تشغيل", "تبديل"}}};
    for (const auto& c : cases) {
        // Each language gets its own host and a new record. The editor is left open at the end of
        // a pass and goes with its host.
        DialogHost host({1024, 700}, c.language);
        auto action = std::make_shared<ThenItems>();
        auto* d = open<ItemsThenDialog>(host, action);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(d->tiles().empty());
        // The index of a button is the state it sets: 0 off, 1 on, 2 toggle. The names in the
        // table above follow that order.
        for (int st = 0; st < 3; ++st) {
            QPushButton* b = d->tiles()[0]->state(st);
            // With no text on the button, the tooltip and the accessible name are what tells the
            // three states apart in words, so both are checked.
            EXPECT_TRUE(b->text().isEmpty()) << "an icon only";
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.names[st]));
            EXPECT_EQ(b->accessibleName(), QString::fromUtf8(c.names[st]));
        }
    }
}

TEST_F(ActionEditors, ItemsTicksTogglesAndRegions) {
    DialogHost host({1024, 700}, Language::En);
    auto action = std::make_shared<ThenItems>();
    // The entry lies in the second region while the editor opens on the first. This lets the test
    // tell what the whole action holds from what the shown region lists.
    action->items = {{35, ThenItem::kOn}};  // in the kitchen
    auto* d = open<ItemsThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Item status change"));
    ASSERT_NE(d->regions(), nullptr);
    EXPECT_EQ(d->regions()->currentText(), QStringLiteral("Living room"));
    EXPECT_EQ(d->regions()->count(), 2);
    // Switchable and not shared in: the light and the dimmer.
    ASSERT_EQ(d->tiles().size(), 2u);
    EXPECT_EQ(d->tiles()[0]->name()->text(), QStringLiteral("Hall light"));
    EXPECT_EQ(d->tiles()[1]->name()->text(), QStringLiteral("Lamp"));
    EXPECT_TRUE(d->tiles()[0]->sideBySide()) << "1024 wide";
    // Done follows the entries of the whole action and not those of the region on screen: no tile
    // shown here is ticked, yet item 35 is enough.
    EXPECT_TRUE(d->doneButton()->isVisible()) << "the kitchen's entry";

    ItemsThenTile* hall = d->tiles()[0];
    EXPECT_FALSE(hall->tick()->isChecked());
    EXPECT_FALSE(hall->state(1)->isEnabled()) << "the toggles of an unticked item do not answer";
    // The tap on the disabled button must leave the list at its one entry; a state can be set only
    // for an item that is already ticked.
    tap(hall->state(1));
    EXPECT_EQ(d->working().items.size(), 1u);
    tap(hall->tick());
    hall = d->tiles()[0];
    ASSERT_EQ(d->working().items.size(), 2u);
    // Ticking appends the entry behind the kitchen's, hence index 1, and starts it in the off
    // state whatever the item itself is doing.
    EXPECT_EQ(d->working().items[1], (ThenItem{31, ThenItem::kOff}));
    EXPECT_TRUE(hall->state(0)->isChecked());
    tap(hall->state(2));
    EXPECT_EQ(d->working().items[1].st, ThenItem::kToggle);
    EXPECT_TRUE(hall->state(2)->isChecked());
    EXPECT_FALSE(hall->state(0)->isChecked());
    // Cleared and ticked again: off again.
    tap(hall->tick());
    tap(hall->tick());
    // Clearing the tick removes the entry together with its state, so the toggle chosen before is
    // not remembered when the item is ticked again.
    EXPECT_EQ(d->working().items[1].st, ThenItem::kOff);

    // The kitchen: its entry kept and shown.
    d->regions()->setFocus();
    // The key moves the region box from the living room to the kitchen, and the tiles now belong
    // to that region. They are read from the editor again from here on; hall is not used any more.
    QTest::keyClick(d->regions(), Qt::Key_Down);
    DialogHost::settle();
    EXPECT_EQ(d->selectedRegion(), 2);
    ASSERT_EQ(d->tiles().size(), 1u);
    EXPECT_TRUE(d->tiles()[0]->tick()->isChecked());
    EXPECT_TRUE(d->tiles()[0]->state(1)->isChecked());
    tap(d->tiles()[0]->tick());
    EXPECT_TRUE(d->doneButton()->isVisible()) << "the hall's entry remains";
    EXPECT_EQ(action->items.size(), 1u) << "nothing before Done";
    tap(d->doneButton());
    DialogHost::settle();
    ASSERT_EQ(saved.size(), 1u);
    // The working list went from 35 on, to 35 on and 31 off, then 31 toggle, 31 removed, 31 off
    // again, and last 35 removed. Only the final list, 31 off, replaces the stored one on Done.
    EXPECT_EQ(action->items, (std::vector<ThenItem>{{31, ThenItem::kOff}}));
}

TEST_F(ActionEditors, AFreshItemsActionCannotBeSavedEmptyAndANarrowWindowStacksTheTile) {
    DialogHost host({480, 800}, Language::Fa);
    auto action = std::make_shared<ThenItems>();
    auto* d = open<ItemsThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->doneButton()->isVisible());
    ASSERT_FALSE(d->tiles().empty());
    // The window is 480 wide, below the 800 from which the parts of a tile stand side by side.
    EXPECT_FALSE(d->tiles()[0]->sideBySide());
    tap(d->tiles()[0]->tick());
    EXPECT_TRUE(d->doneButton()->isVisible());
    tap(d->tiles()[0]->tick());
    EXPECT_FALSE(d->doneButton()->isVisible()) << "the last tick cleared";
    d->dismiss();
    DialogHost::settle();
    // A building without regions says so.
    building->regions.clear();
    d = open<ItemsThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    // Without regions there is no region box at all, so regions() is null and has to be checked
    // before use; the text takes the place of the tiles.
    EXPECT_EQ(d->regions(), nullptr);
    EXPECT_TRUE(d->tiles().empty());
    EXPECT_TRUE(d->emptyText()->isVisible());
    EXPECT_EQ(d->emptyText()->text(), QString::fromUtf8("این ساختمان ناحیه ای ندارد"));
}

TEST_F(ActionEditors, ASceneIsSavedByATapAndTheFrameChangesNothing) {
    DialogHost host({1024, 700}, Language::En);
    auto action = std::make_shared<ThenScenario>();
    // An id that no scene has does not stop the editor from opening, and closing by the frame
    // keeps it as it is.
    action->id = QStringLiteral("gone");
    auto* d = open<ScenarioThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labels(d->list()->buttons()), (QStringList{"Cinema", "Good night", "Party"}));
    tap(d->closeButton());
    DialogHost::settle();
    EXPECT_EQ(action->id, QStringLiteral("gone"));
    EXPECT_TRUE(saved.empty());
    d = open<ScenarioThenDialog>(host, action);
    // There is no Done in this flow: the tap on the second scene writes its id, 3102, hands the
    // record back and closes the dialog.
    tap(d->list()->buttons()[1]);
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(action->id, QStringLiteral("3102"));
}

TEST_F(ActionEditors, MusicListsThePlayersAndTheConfirmedStepLandsInTheAction) {
    std::vector<MusicStepEditorCall> calls;
    test::shell().openers.musicStepEditor = [&](MusicStepEditorCall c) { calls.push_back(std::move(c)); };
    DialogHost host({1024, 700}, Language::En);
    auto player = item<MusicPlayer>(41);
    ASSERT_TRUE(player);
    player->volume.master = 20;
    auto action = std::make_shared<ThenMusic>();
    auto* d = open<MusicThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->handingOver());
    EXPECT_EQ(labels(d->list()->buttons()), (QStringList{"Lounge player", "Garden player"}));
    tap(d->list()->buttons()[0]);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].player, player);
    EXPECT_FALSE(calls[0].volumeOnly);
    EXPECT_FALSE(calls[0].fromRecording);
    // The list is still open while the step is edited, so it is the owner; a stored player, whose
    // list closes first, gets the page instead.
    EXPECT_EQ(calls[0].owner, d);
    EXPECT_EQ(calls[0].step.id, 41);
    ASSERT_TRUE(calls[0].step.volume);
    EXPECT_EQ(calls[0].step.volume->master, 20);
    player->volume.master = 5;
    // The player went from 20 to 5 after the tap and the step still says 20: a change reported by
    // the player while its step is being edited must not alter the step.
    EXPECT_EQ(calls[0].step.volume->master, 20) << "the step holds a copy";
    // The editor's confirmed step goes into the action; the list closes first.
    ScenarioMusic confirmed = calls[0].step;
    confirmed.dir = QStringLiteral("/1:/Jazz");
    // Confirming runs the whole end of the flow: the list leaves the stack, the step is written
    // into the action and the record is handed back. The dialog pointer is not used after this.
    calls[0].done(confirmed);
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(action->music.dir, QStringLiteral("/1:/Jazz"));
    EXPECT_EQ(action->music.id, 41);
}

TEST_F(ActionEditors, AStoredPlayerGoesToItsStepAfter50msAndNotOnceClosed) {
    std::vector<MusicStepEditorCall> calls;
    test::shell().openers.musicStepEditor = [&](MusicStepEditorCall c) { calls.push_back(std::move(c)); };
    DialogHost host({1024, 700}, Language::En);
    auto volume = std::make_shared<ThenVolume>();
    volume->music = item<MusicPlayer>(42)->newMusicStep();
    // The stored step names an existing player, so the editor goes on to the step by itself
    // instead of waiting for a choice in the list.
    volume->music.playState = ScenarioMusic::kVolumeOnly;
    volume->music.volume->bass = 3;
    auto* d = open<MusicThenDialog>(host, volume);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->handingOver());
    // The test calls the tick directly. The clock has not moved since the opening, so this tick
    // falls before the 50 ms and must do nothing.
    d->handOverTick();
    EXPECT_TRUE(calls.empty()) << "not before 50 ms";
    Clock::advanceForTest(MusicThenDialog::kHandOverMs);
    d->handOverTick();
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0) << "the list closed first";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].volumeOnly);
    // The list has closed by now and cannot own the step editor, so the page does.
    EXPECT_EQ(calls[0].owner, host.page());
    EXPECT_EQ(calls[0].step, volume->music) << "the action's own step, as a copy";
    ScenarioMusic confirmed = calls[0].step;
    // Changes a copy, as the step editor would; the action keeps its bass of 3 until done writes
    // the 9.
    confirmed.volume->bass = 9;
    calls[0].done(confirmed);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(volume->music.volume->bass, 9);

    // Closed before its time: nothing opens.
    calls.clear();
    // A QPointer turns null when the dialog is deleted. Whether the dismissed dialog still exists
    // at the tick below or not, the test stays valid: a living one is ticked after its time, a
    // deleted one is skipped.
    QPointer<MusicThenDialog> again = open<MusicThenDialog>(host, volume);
    ASSERT_TRUE(again);
    again->dismiss();
    DialogHost::settle();
    Clock::advanceForTest(MusicThenDialog::kHandOverMs);
    if (again) again->handOverTick();
    // Lets pending events run, so a hand-over left waiting by the closed dialog would still show
    // up in calls.
    QTest::qWait(0);
    DialogHost::settle();
    EXPECT_TRUE(calls.empty());
    // A player that has gone leaves the list.
    volume->music.id = 77;
    auto* list = open<MusicThenDialog>(host, volume);
    ASSERT_NE(list, nullptr);
    // No player has id 77, so there is no step to go to: the list stays open with both players to
    // choose from.
    EXPECT_FALSE(list->handingOver());
    EXPECT_EQ(list->list()->buttons().size(), 2u);
}

TEST_F(ActionEditors, ARemoteKeysPressStoresItsTelegram) {
    DialogHost host({1024, 700}, Language::En);
    auto action = std::make_shared<ThenRemote>();
    auto* d = open<RemoteThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode(), RemoteThenDialogStateMode::remotesList);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Remote code execution"));
    EXPECT_FALSE(d->backButton()->isVisible());
    EXPECT_FALSE(d->doneButton()->isVisible());
    // Neither the air conditioner nor the remote whose transmitter has gone.
    ASSERT_EQ(d->tiles().size(), 2u);
    EXPECT_EQ(d->tiles()[0]->remote()->name, QStringLiteral("TV"));
    EXPECT_EQ(d->tiles()[1]->remote()->name, QStringLiteral("Fan"));
    EXPECT_EQ(d->columns(), 4);
    EXPECT_EQ(d->tiles()[0]->width(), d->tiles()[0]->height());
    tap(d->tiles()[0]->button());
    DialogHost::settle();
    EXPECT_EQ(d->mode(), RemoteThenDialogStateMode::remoteView);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("TV"));
    EXPECT_TRUE(d->backButton()->isVisible());

    // The rows: a stretch of a group's flex, spacers of the rest by the
    // alignment; a row without groups only its spacer.
    ASSERT_EQ(d->rowLines().size(), 3u);
    // Reads the stretch of every entry of a row's layout, spacers and groups alike, from left to
    // right. A row is laid out on 12 parts.
    const auto stretches = [&](int row) {
        std::vector<int> out;
        QHBoxLayout* l = d->rowLines()[std::size_t(row)];
        for (int i = 0; i < l->count(); ++i) out.push_back(l->stretch(i));
        return out;
    };
    // The two groups take 2 each, which leaves 12 - 4 = 8, split into two spacers of 4 between
    // them. In the centred row the group takes 3 and the remaining 9 is halved in whole numbers, 4
    // on each side, so that row adds up to 11. The row without groups is one spacer of 12.
    EXPECT_EQ(stretches(0), (std::vector<int>{2, 4, 4, 2})) << "spaceBetween: Power, half, half, Mute";
    EXPECT_EQ(stretches(1), (std::vector<int>{4, 3, 4})) << "center";
    EXPECT_EQ(stretches(2), (std::vector<int>{12})) << "end, no groups";

    // A key without a code warns and stores nothing.
    ASSERT_EQ(d->groups().size(), 3u);
    tap(d->groups()[2]->buttons()[0]);
    auto* warning = top<DetailsDialog>(host);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->titleLabel()->text(), QStringLiteral("Warning"));
    EXPECT_EQ(warning->message()->text(), QString::fromUtf8("دکمه انتخاب شده کد ندارد"));
    tap(warning->acknowledgeButton());
    DialogHost::settle();
    EXPECT_FALSE(d->working().command);

    // A tap: 500 ms; the telegram in its order, queued on the transmitter.
    auto tx = item<UniversalRemote>(71);
    ASSERT_TRUE(tx);
    // The count before the tap is the reference, so the check holds whatever the queue already
    // contained.
    const std::size_t queued = tx->queue.size();
    tap(d->groups()[0]->buttons()[0]);
    ASSERT_TRUE(d->working().command);
    // Compared as text, so the order of the fields counts as well as their values. 71 is the
    // transmitter's id, 501 the key's, and 500 the duration of a tap in milliseconds.
    EXPECT_EQ(dumpCompact(d->working().command->toJson()),
              R"({"id":71,"com":5,"ac":false,"keyId":501,"v":2,"remoteId":"2000001","duration":500,"type":1,)"
              R"("data":[9000,4500,560]})");
    EXPECT_EQ(d->working().remoteId, QStringLiteral("2000001"));
    EXPECT_EQ(d->working().remoteName, QStringLiteral("TV"));
    EXPECT_EQ(d->working().remoteButtonName, QStringLiteral("Power"));
    ASSERT_EQ(tx->queue.size(), queued + 1);
    // The telegram goes to the transmitter's queue at the tap itself, while the action gets it
    // only on Done. Pressing keys in the editor therefore has an effect even if the editor is
    // closed afterwards.
    EXPECT_EQ(tx->queue.back()["keyId"], 501);
    EXPECT_EQ(d->summary()->text(), QStringLiteral("Power selected in short press mode"));
    EXPECT_TRUE(d->doneButton()->isVisible());
    EXPECT_TRUE(d->deleteButton()->isVisible());
    // A long press of another key replaces it: 3000 ms.
    QTest::mouseClick(d->groups()[1]->buttons()[0], Qt::RightButton);
    EXPECT_EQ(d->working().command->code["duration"], 3000);
    EXPECT_EQ(d->working().command->code["keyId"], 502);
    EXPECT_EQ(d->summary()->text(), QStringLiteral("Mute selected in long press mode"));
    // Delete takes the telegram, not the names.
    tap(d->deleteButton());
    EXPECT_FALSE(d->working().command);
    // Done needs a telegram, not just the names: it goes with the delete although Mute is still
    // stored as the key's name.
    EXPECT_FALSE(d->doneButton()->isVisible());
    EXPECT_EQ(d->working().remoteButtonName, QStringLiteral("Mute"));
    // Back to the list, then the RF remote: type 2.
    tap(d->backButton());
    DialogHost::settle();
    EXPECT_EQ(d->mode(), RemoteThenDialogStateMode::remotesList);
    tap(d->tiles()[1]->button());
    DialogHost::settle();
    // The groups now belong to the second remote, so this is the Fan's first key and not the TV's
    // Power.
    tap(d->groups()[0]->buttons()[0]);
    EXPECT_EQ(d->working().command->code["type"], 2);
    EXPECT_FALSE(action->command) << "nothing before Done";
    tap(d->doneButton());
    DialogHost::settle();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(action->command);
    EXPECT_EQ(action->remoteName, QStringLiteral("Fan"));
}

TEST_F(ActionEditors, AStoredRemoteOpensOnItsKeysAndAGoneTransmitterWarns) {
    DialogHost host({480, 800}, Language::En);
    auto action = std::make_shared<ThenRemote>();
    auto* d = open<RemoteThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->columns(), 2) << "under 450 of content";
    tap(d->tiles()[0]->button());
    // The keys are used right after the tap on the tile, without a settle, so the change from the
    // list to the keys has to happen within the tap.
    QTest::mouseClick(d->groups()[0]->buttons()[0], Qt::RightButton);
    tap(d->doneButton());
    DialogHost::settle();
    ASSERT_EQ(saved.size(), 1u);

    d = open<RemoteThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode(), RemoteThenDialogStateMode::remoteView);
    // This dialog is a new one, so the key's name and the long press can come only from what the
    // action stored on Done.
    EXPECT_EQ(d->summary()->text(), QStringLiteral("Power selected in long press mode"));
    // The transmitter removed under the open editor: a warning, nothing stored.
    const Json before = action->command->toJson();
    // Giving the transmitter another id makes a search for 71 fail while the object itself stays
    // in the building. Entries of the list may be null, hence the check.
    for (auto& i : building->items)
        if (i && i->id == 71) i->id = 700;
    tap(d->groups()[1]->buttons()[0]);
    auto* warning = top<DetailsDialog>(host);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->message()->text(), QStringLiteral("This remote's transmitter is no longer in the building"));
    warning->dismiss();
    DialogHost::settle();
    // The key pressed was Mute's, and the working telegram is still Power's: the transmitter is
    // looked for before anything is replaced.
    EXPECT_EQ(d->working().command->toJson(), before);
    d->dismiss();
    DialogHost::settle();
    // A remote that is no longer stored opens on the list (now empty).
    action->remoteId = QStringLiteral("1");
    d = open<RemoteThenDialog>(host, action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode(), RemoteThenDialogStateMode::remotesList);
    // The tiles are gone as well, because the transmitter that the two listed remotes belonged to
    // now has the id 700.
    EXPECT_TRUE(d->tiles().empty());
}

TEST_F(ActionEditors, ASignalActionIsLeftAsStored) {
    DialogHost host({1024, 700}, Language::En);
    auto signal = std::dynamic_pointer_cast<ThenSignal>(
        Then::fromJson(Json::parse(R"({"type":9,"status":2,"signalId":4,"delay":100,"x":true})")));
    // Taken from the parsed action and not from the text above, so the comparison at the end shows
    // what the editor changes, not how reading treats the extra field x.
    const std::string stored = dumpCompact(signal->toJson(QString()));
    auto* d = open<ThenSignalDialog>(host, signal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->message()->text(), QStringLiteral("This building has no signal items; the action is kept as it is stored"));
    tap(d->closeButton());
    DialogHost::settle();
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(dumpCompact(signal->toJson(QString())), stored);
}

}  // namespace action_editors_test

namespace action_editors_test {

// What each editor chooses on opening, as one table: the choice is the
// editor's working state and the action stays as stored until Done (here
// the frame closes every editor, and the action is compared with what it
// was).
TEST_F(ActionEditors, TheOpeningStepsAsATable) {
    DialogHost host({1024, 700}, Language::En);
    struct Case {
        // Null stands for the music case, whose action the loop builds in code.
        const char* action;
        // Takes the base class and casts by reference: a dialog of the wrong type throws
        // std::bad_cast, which fails the test. A fatal assertion inside a check leaves only that
        // check, so the loop still closes the dialog.
        std::function<void(BaseDialogStructure&)> check;
    };
    const Case cases[] = {
        // A new call: the first module and the first recorder on its board.
        {R"({"type":5,"id":0,"number":"","record_name":"","recorder_id":0,"item_id":0})",
         [](BaseDialogStructure& d) {
             auto& c = dynamic_cast<CallThenDialog&>(d);
             EXPECT_EQ(c.working().itemId, 61);
             EXPECT_EQ(c.working().recorderId, 63);
         }},
        // A call on the villa's module, whose board has no recorder: none,
        // and no recording.
        {R"({"type":5,"id":0,"number":"0912","record_name":"old.mp3","recorder_id":63,"item_id":62})",
         [](BaseDialogStructure& d) {
             auto& c = dynamic_cast<CallThenDialog&>(d);
             // The stored module is kept although it is not the first one. Recorder 63 is not on
             // its board, so it is dropped with its recording; the number does not depend on the
             // module and stays.
             EXPECT_EQ(c.working().itemId, 62);
             EXPECT_EQ(c.working().recorderId, 0);
             EXPECT_TRUE(c.working().recordName.isEmpty());
             EXPECT_EQ(c.working().number, QStringLiteral("0912"));
         }},
        // A module that has gone: nothing further is chosen.
        {R"({"type":5,"id":0,"number":"","record_name":"old.mp3","recorder_id":64,"item_id":999})",
         [](BaseDialogStructure& d) {
             auto& c = dynamic_cast<CallThenDialog&>(d);
             EXPECT_EQ(c.working().itemId, 999);
             // In the case above a recorder that does not fit its module was dropped. Here the
             // module cannot be found, the steps end there, and recorder and recording stay as
             // stored.
             EXPECT_EQ(c.working().recorderId, 64);
             EXPECT_EQ(c.working().recordName, QStringLiteral("old.mp3"));
         }},
        {R"({"type":2,"id":0,"number":"","message":"","item_id":0})",
         [](BaseDialogStructure& d) { EXPECT_EQ(dynamic_cast<SmsThenDialog&>(d).working().itemId, 61); }},
        {R"({"type":2,"id":0,"number":"0912","message":"Hi","item_id":62})",
         [](BaseDialogStructure& d) {
             auto& s = dynamic_cast<SmsThenDialog&>(d);
             // A stored module wins over the first one: 62 stays, where the new message above got
             // 61.
             EXPECT_EQ(s.working().itemId, 62);
             EXPECT_EQ(s.working().message, QStringLiteral("Hi"));
         }},
        {R"({"type":4,"items":[]})",
         [](BaseDialogStructure& d) { EXPECT_EQ(dynamic_cast<ItemsThenDialog&>(d).selectedRegion(), 1); }},
        // A player that has gone: the player list stays.
        {nullptr,
         [](BaseDialogStructure& d) { EXPECT_FALSE(dynamic_cast<MusicThenDialog&>(d).handingOver()); }},
        {R"({"type":7,"remoteId":"2000001","remoteName":"TV","remoteButtonName":"Power"})",
         [](BaseDialogStructure& d) {
             // No telegram is stored in this action, so the remote's id alone decides that the
             // editor opens on the keys.
             auto& r = dynamic_cast<RemoteThenDialog&>(d);
             EXPECT_EQ(r.mode(), RemoteThenDialogStateMode::remoteView);
             ASSERT_NE(r.chosen(), nullptr);
             EXPECT_EQ(r.chosen()->id, QStringLiteral("2000001"));
         }},
        {R"({"type":7,"remoteId":"1999999","remoteName":"Gone","remoteButtonName":"Power"})",
         [](BaseDialogStructure& d) {
             auto& r = dynamic_cast<RemoteThenDialog&>(d);
             // The stored names do not help: the remote is found by its id, and 1999999 is not
             // among the remotes, so the list opens with nothing chosen.
             EXPECT_EQ(r.mode(), RemoteThenDialogStateMode::remotesList);
             EXPECT_EQ(r.chosen(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        // Adds the action's text to each failure message, since all cases share the same lines
        // below.
        SCOPED_TRACE(c.action ? c.action : "a music action on a player that has gone");
        std::shared_ptr<Then> action;
        if (c.action) {
            action = Then::fromJson(Json::parse(c.action));
        } else {
            auto music = std::dynamic_pointer_cast<ThenMusic>(Then::make(6));
            music->music.id = 999;
            action = music;
        }
        // Written out after parsing and before the opening, so both sides of the final comparison
        // come from the same toJson.
        const std::string stored = dumpCompact(action->toJson(QString()));
        auto* d = open<BaseDialogStructure>(host, action);
        // A failure here ends the whole table, and the cases after it are not run.
        ASSERT_NE(d, nullptr);
        c.check(*d);
        tap(d->closeButton());
        DialogHost::settle();
        // The next case needs an empty stack; a dialog left open could be taken for the one it
        // opens.
        EXPECT_EQ(host.stack().depth(), 0);
        EXPECT_EQ(dumpCompact(action->toJson(QString())), stored);
    }
    // No close by the frame in the whole table may run done, not even where the opening step had
    // changed the working state.
    EXPECT_TRUE(saved.empty());
}

}  // namespace action_editors_test
