// The program editor and the add chain against the board peer, on the
// local road and through the broker: a row of the programs list opens the
// editor on the board's file; its switch sends the state command and shows
// the board's answer; done writes the edited file and closes the editor;
// the close sign reads the board's file again over the edits and stays
// open; the add chain runs name, trigger picker, its editor, action picker,
// its editor, repeat dialog (the kinds' editors are stand-ins), whose pickers
// and editors a tap outside does not close, and saves the program once.
#include "ui/dialogs/dialog_host.h"
#include "ui/scenarios/program_ui.h"

#include "core/clock.h"
#include "core/json.h"
#include "model/reply_routes.h"
#include "model/scenarios/smart_scenario.h"
#include "services/user_messages.h"
#include "support/temp_store.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/scenarios/stand_in_editors.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/toggle_switch.h"
#include "peers/board_programs.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

using namespace mahal;
using namespace mahal::test;

namespace program_editor_road_test {

using Section = SmartScenarioViewDialog::Section;

// Cuts the bytes after the last closing brace before parsing, so whatever follows the JSON in the
// stored file does not reach the parser. For `{"a":1}` with two more bytes behind it, the last
// brace is at index 6 and seven bytes are kept. Bytes without a brace give index -1, so the parser
// gets an empty string.
Json storedFile(const QByteArray& bytes) { return Json::parse(bytes.left(bytes.lastIndexOf('}') + 1).toStdString()); }

// Runs one script over either road: the scenarios touch the board and the event loop only through
// the two functions below, which each fixture fills in its own way. The board and the building are
// held by reference, so they must outlive the road; the fixtures build a fresh one inside each
// test.
struct EditorRoad {
    KnxDevice& board;
    Building& building;
    // Lends the board's files and its logic for the length of one call. What a scenario needs
    // later has to be copied out inside the callback.
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    // Gives false when the condition did not come true in time, so each wait sits in an ASSERT and
    // the scenario stops there.
    std::function<bool(const std::function<bool()>&)> waitUntil;
    // How many copies of each answer of the board arrive: one per broker
    // client listening.
    int copies = 1;

    // A missing file and an empty one both come back as empty bytes, and the add chain relies on
    // this to check that nothing was written yet. The count test comes first because indexing a
    // missing path would add it to the board's files.
    QByteArray file(const std::string& path) {
        QByteArray out;
        withBoard([&](FtpBoard& ftp, BoardLogic&) {
            if (ftp.files.count(path)) out = ftp.files[path];
        });
        return out;
    }
    // The dialog is looked up as the top one of the host, so a null result means the list did not
    // open; callers assert on it before use.
    SmartScenarioDialog* openPrograms(DialogHost& host) {
        openFeature(test::shell(), BuildingFeature::Programs, building, host.page());
        return ProgramUi::top<SmartScenarioDialog>(host);
    }

    // The three parts run in this order because each leans on the one before: the switch leaves
    // the run state at 0, discard must keep that 0, and done comes last since it closes the
    // editor.
    void editsSavesAndDiscards() {
        // Parsing and dumping again turns the readable literal into compact bytes. The later
        // checks count on its content: two triggers, one action, and a delay of 90000 that the
        // timer-off sign can clear.
        const QByteArray stored = QByteArray::fromStdString(dumpCompact(Json::parse(R"({
            "id": "44", "name": "Porch", "index": 0, "delay": 0,
            "triggers": [{"type": 5, "id": 0, "st": true, "ksTime": 0}, {"type": 14, "id": 0}],
            "conditions": [], "thenList": [{"type": 4, "items": [], "delay": 90000}],
            "repeat": {"mode": 0, "repeatType": 0, "everySomeDays": 1, "timeout": 0, "days": 0, "dateList": [],
                       "from": 0, "to": 0, "interval": 0, "startTime": 0}})")));
        withBoard([&](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/SmartScenes/44", stored);
            // The program starts as active, so the first tap on the switch is the one that turns
            // it off.
            logic.programs().setActive("44", 1);
        });
        // Every copy of the list has arrived before a row is tapped: a later
        // copy brings new records into the list.
        int lists = 0;
        const ReplyRoutes::Subscription heard =
            test::engine().replyRoutes().subscribe({CommandTypes::COMM_BR_GET_SMART_SCENES}, QStringLiteral("the test"),
                                                   [&](const mahal::BoardReply&) { ++lists; });
        DialogHost host({1024, 700}, Language::En);
        SmartScenarioDialog* list = openPrograms(host);
        ASSERT_NE(list, nullptr);
        // The row alone is not enough: over the broker copies is 2, so after the first answer the
        // list has its row but lists is 1, and the wait goes on.
        ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1 && lists >= copies; })) << lists << " lists";
        // The click goes to the viewport because visualRect is in its coordinates. The uneven
        // margins move the point (60 - 200) / 2 = 70 pixels left of the row's middle and leave its
        // height alone.
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->visualRect(list->model()->index(0)).adjusted(60, 20, -200, -20).center());
        SmartScenarioViewDialog* d = nullptr;
        // The condition also stores the dialog in d, so d is set as soon as the wait succeeds and
        // is not null past this line.
        ASSERT_TRUE(waitUntil([&] { return (d = ProgramUi::top<SmartScenarioViewDialog>(host)) != nullptr; })) << "opened once read";
        // Compares the pointers, not the contents: edits made in the editor are made on the record
        // that the list shows.
        EXPECT_EQ(d->program(), list->model()->programAt(0)) << "the listed record itself";
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Porch"));
        EXPECT_EQ(d->entries(Section::Triggers).size(), 2u);
        EXPECT_EQ(d->entries(Section::Actions).size(), 1u);

        // The switch: nothing changes before the board answers.
        ProgramUi::tap(d->activeSwitch());
        EXPECT_TRUE(d->activeSwitch()->isChecked());
        ASSERT_TRUE(waitUntil([&] { return !d->activeSwitch()->isChecked(); }));
        EXPECT_EQ(d->statusLine()->text(), QStringLiteral("Program is inactive"));
        EXPECT_FALSE(list->model()->index(0).data(ProgramListModel::SwitchOnRole).toBool()) << "the list too";

        // Discard: the board's file again over the edits; the editor stays.
        ProgramUi::tap(d->editButton());
        DialogHost::settle();
        // An entry has a remove button only in edit mode, so the edit tap has to take effect
        // first.
        ProgramUi::tap(d->entries(Section::Triggers)[0].remove);
        ProgramUi::tap(ProgramUi::top<ConfirmationDialog>(host)->confirmButton());
        DialogHost::settle();
        // Proves the removal reached the record. Without this check, the two triggers found after
        // the discard could also mean that nothing had been removed.
        ASSERT_EQ(d->program()->triggers.size(), 1u);
        ProgramUi::tap(d->discardButton());
        // Leaving edit mode is the sign that the board's file has been read again; the record is
        // compared only after it.
        ASSERT_TRUE(waitUntil([&] { return !d->isEditing(); }));
        EXPECT_EQ(ProgramUi::top<SmartScenarioViewDialog>(host), d);
        EXPECT_EQ(d->program()->triggers.size(), 2u);
        EXPECT_EQ(d->entries(Section::Triggers).size(), 2u);
        // The 0 comes from the switch step above. The stored file has no such field, so reading it
        // again must not put the state back to active.
        EXPECT_EQ(d->program()->active, 0) << "the run state stays the board's";

        // Done: the edited file on the board, the editor closed, the message.
        std::vector<QString> shown;
        // The sink writes into the local vector, so it must be taken out before the vector goes
        // away.
        test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
            shown.push_back(m);
            return true;
        });
        ProgramUi::tap(d->editButton());
        DialogHost::settle();
        ProgramUi::tap(d->renameButton());
        auto* rename = ProgramUi::top<RenameDialog>(host);
        ASSERT_NE(rename, nullptr);
        // The field already holds the old name; selecting it makes the typed text replace it
        // rather than join it.
        rename->nameController()->selectAll();
        typeText(rename->nameController(), QStringLiteral("Porch at night"));
        QTest::keyClick(rename->nameController(), Qt::Key_Return);
        DialogHost::settle();
        ProgramUi::tap(d->entries(Section::Actions)[0].timerOff);
        DialogHost::settle();
        // The dialog may be deleted once it closes, which would leave d dangling. QPointer turns
        // null then, so the wait below tests it before asking isOpen.
        const QPointer<SmartScenarioViewDialog> editor(d);
        ProgramUi::tap(d->saveButton());
        ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isOpen(); })) << "closed once the board has the file";
        const Json saved = storedFile(file("/0:/SmartScenes/44"));
        EXPECT_EQ(saved["name"], "Porch at night");
        EXPECT_EQ(saved["thenList"][0]["delay"], 0);
        // Still two: the trigger removed before the discard did not find its way into the saved
        // file.
        EXPECT_EQ(saved["triggers"].size(), 2u);
        // A separate wait, so the test does not depend on the message coming before the editor
        // closes.
        ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }));
        EXPECT_EQ(shown.back(), QStringLiteral("Program Porch at night saved successfully"));
        EXPECT_EQ(ProgramUi::top<SmartScenarioDialog>(host), list);
        test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }

    // Walks the chain twice: once given up at the trigger picker, once to its end. The board may
    // see a write only after the repeat dialog's Done in the second walk.
    void addsThroughTheRealChain() {
        // The kinds given here are the tiles tapped below, 1 for the trigger and 4 for the action;
        // a tile changed in one place has to be changed in the other.
        StandInEditors stand({1}, {4});
        DialogHost host({480, 800}, Language::Fa);
        SmartScenarioDialog* list = openPrograms(host);
        ASSERT_NE(list, nullptr);
        int starts = 0;
        // The count to compare with just before the repeat's Done. It covers the abandoned chain
        // as well as the finished one.
        withBoard([&](FtpBoard& ftp, BoardLogic&) { starts = ftp.startsSeen; });

        // Closing the trigger picker ends the chain: nothing sent.
        ProgramUi::tap(list->addButton());
        auto* name = ProgramUi::top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        typeText(name->nameController(), QStringLiteral("حیاط"));
        QTest::keyClick(name->nameController(), Qt::Key_Return);
        auto* triggers = ProgramUi::top<ConditionSelectorDialog>(host);
        ASSERT_NE(triggers, nullptr);
        EXPECT_FALSE(triggers->isDismissible());
        ProgramUi::tap(triggers->closeButton());
        DialogHost::settle();
        EXPECT_EQ(host.stack().top(), list);

        // The new program's file is looked for under the clock's time in whole seconds:
        // 1765000000123 ms would give the name 1765000000.
        const qint64 savedAt = Clock::nowMs() / 1000;
        ProgramUi::tap(list->addButton());
        name = ProgramUi::top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        typeText(name->nameController(), QStringLiteral("حیاط"));
        QTest::keyClick(name->nameController(), Qt::Key_Return);
        triggers = ProgramUi::top<ConditionSelectorDialog>(host);
        ASSERT_NE(triggers, nullptr);
        EXPECT_EQ(triggers->titleLabel()->text(), ConditionSelectorDialog::title(true));
        ProgramUi::tap(triggers->tile(1));
        // One call in total, so the chain given up at the picker opened no editor.
        ASSERT_EQ(stand.conditionCalls.size(), 1u);
        EXPECT_TRUE(stand.conditionCalls[0].trigger);
        EXPECT_TRUE(stand.conditionCalls[0].isNew);
        auto* editor = ProgramUi::top<ConfirmationDialog>(host);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isDismissible()) << "a step of the chain";
        ProgramUi::tap(editor->confirmButton());
        auto* actions = ProgramUi::top<ThenSelectorDialog>(host);
        ASSERT_NE(actions, nullptr);
        EXPECT_FALSE(actions->isDismissible());
        ProgramUi::tap(actions->tile(4));
        editor = ProgramUi::top<ConfirmationDialog>(host);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isDismissible());
        ProgramUi::tap(editor->confirmButton());
        auto* repeat = ProgramUi::top<RepeatDialog>(host);
        ASSERT_NE(repeat, nullptr);
        // The repeat dialog is the one step that a tap outside may close, unlike the pickers and
        // editors before it.
        EXPECT_TRUE(repeat->isDismissible());
        ProgramUi::tap(repeat->inDayTab()->radio(2));
        EXPECT_EQ(file("/0:/SmartScenes/" + std::to_string(savedAt)), QByteArray()) << "nothing before the repeat's Done";
        withBoard([&](FtpBoard& ftp, BoardLogic&) { EXPECT_EQ(ftp.startsSeen, starts); });
        ProgramUi::tap(repeat->doneButton());
        const std::string path = "/0:/SmartScenes/" + std::to_string(savedAt);
        // Waits for both the file on the board and the row in the list, as the test assumes no
        // order between them.
        ASSERT_TRUE(waitUntil([&] { return !file(path).isEmpty() && list->model()->rowCount() == 1; }));
        const Json saved = storedFile(file(path));
        EXPECT_EQ(saved["name"], "حیاط");
        ASSERT_EQ(saved["triggers"].size(), 1u);
        EXPECT_EQ(saved["triggers"][0]["type"], 1);
        ASSERT_EQ(saved["thenList"].size(), 1u);
        EXPECT_EQ(saved["thenList"][0]["type"], 4);
        EXPECT_EQ(saved["thenList"][0]["delay"], 1000);
        EXPECT_EQ(saved["repeat"]["mode"], 2);
        // The chain has no step for conditions, so the list is saved empty.
        EXPECT_EQ(saved["conditions"].size(), 0u);
        host.stack().closeAll();
    }
};

}  // namespace program_editor_road_test

using namespace program_editor_road_test;

class ProgramEditorOverUdp : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        // The scenarios wait for exactly one row, so programs that the base fixture left in the
        // building would break their count.
        home->smartScenarios.clear();
    }
    TempStore store;
    EditorRoad road() {
        // Filled by position, so the order must follow the member declarations of EditorRoad. The
        // board is reached directly here, and copies keeps its default of 1.
        return {*main, *home, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); }};
    }
};

// A failed ASSERT inside the scenario leaves only that function, so the test body holds nothing
// after the call that could run on a half-finished state.
TEST_F(ProgramEditorOverUdp, EditsSavesAndDiscardsThroughTheBoard) { road().editsSavesAndDiscards(); }
TEST_F(ProgramEditorOverUdp, TheAddChainRunsThroughThePickersAndSavesOnce) { road().addsThroughTheRealChain(); }

class ProgramEditorOverBroker : public BoardFilesOverBroker {
protected:
    TempStore store;
    EditorRoad road() {
        // The fifth value sets copies, which makes the scenario wait for two lists before it taps
        // a row.
        return {*device, *building, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                2};  // the broker is the main and the backup
    }
};

TEST_F(ProgramEditorOverBroker, EditsSavesAndDiscardsThroughTheBoard) { road().editsSavesAndDiscards(); }
TEST_F(ProgramEditorOverBroker, TheAddChainRunsThroughThePickersAndSavesOnce) { road().addsThroughTheRealChain(); }
