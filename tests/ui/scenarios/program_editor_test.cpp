// The program editor driven by mouse and key events over a building of its
// own: the view mode shows the status line, the repeat rule and every entry
// and reacts to no tap on them; the edit mode adds rename, discard, save,
// the three add buttons and each entry's buttons; an entry opens in its
// kind's editor (a stand-in) and nothing opens without one; delete
// asks first; an action's delay shows as its prefix, is cleared by the
// timer-off sign and set by the picker, cut to 2 hours; the add buttons go
// picker, then editor, and add a record reported twice once; the repeat
// dialog's edits show on its Done; closing the editor by its frame while
// editing marks the record as no longer the board's file.
#include "ui/dialogs/dialog_host.h"
#include "ui/scenarios/program_ui.h"

#include "core/json.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_signal.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/key_input_conditions.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "ui/scenarios/stand_in_editors.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/scenarios/program_entries.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/week_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

using namespace mahal;
using namespace mahal::test;

namespace program_editor_test {

using Section = SmartScenarioViewDialog::Section;

// Reads the labels on screen rather than the records, so comparing it with the two helpers below
// checks both the wording and the order of the entries.
QStringList entryTexts(const SmartScenarioViewDialog& d, Section s) {
    QStringList out;
    for (const auto& e : d.entries(s)) out << e.text->text();
    return out;
}

// What each line of a section shows: its record's sentence (the sentences
// have tables of their own), an action's after its delay's phrase.
QStringList sentencesOf(const std::vector<std::shared_ptr<SmartScenarioCondition>>& list, bool trigger,
                        const Building& b) {
    QStringList out;
    for (const auto& c : list) out << entrySentence(*c, trigger, b);
    return out;
}
QStringList actionTextsOf(const std::vector<std::shared_ptr<Then>>& list, const Building& b) {
    QStringList out;
    // The prefix has to be empty for a delay of 0: an action without a delay is expected to show
    // its bare sentence.
    for (const auto& a : list) out << delayPrefix(a->delay) + entrySentence(*a, b);
    return out;
}

// Gives each test a fresh building with one program whose entries cover the special cases: a
// condition of an unknown kind, a delayed action beside one without delay, and a weekday rule. The
// tests address entries by index, so the order in SetUp is part of what they check.
class ProgramEditor : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        // The two lists belong together through item_type_id: item 70 points to type 7 and item 71
        // to type 1.
        logIn(familyUser(Json::parse(R"([{"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                                         {"id": 1, "name": "Light", "persian_name": "l", "dt": 1, "ot": 1, "log": 0}])"),
                         Json::parse(R"([{"id": 70, "name": "Key", "item_type_id": 7},
                                         {"id": 71, "name": "Lamp", "item_type_id": 1}])")));
        program = std::make_shared<SmartScenario>();
        program->id = QStringLiteral("1765000000");
        program->name = QStringLiteral("Evening");
        // Marks the record as equal to the board's file. The closing tests watch this flag: it
        // must stay true after reading only and turn false after closing in edit mode.
        program->loaded = true;
        // The second trigger is the one the tests tap to open an editor, so it must stay at index
        // 1.
        program->triggers = {std::make_shared<TimeCondition>(), std::make_shared<KeyCondition>()};
        // Type 99 matches no known kind. The record is still kept in the list, answers known()
        // with false and shows as "Unknown".
        program->conditions = {std::make_shared<ItemCondition>(),
                               SmartScenarioCondition::fromJson(Json{{"type", 99}, {"x", 1}})};
        auto items = std::make_shared<ThenItems>();
        // In milliseconds: 90000 is one minute and thirty seconds, so the entry's text begins with
        // "After 1 Minute". The second action gets no delay, which the timer-off checks need.
        items->delay = 90000;
        program->thenList = {items, std::make_shared<ThenSignal>()};
        program->repeat.repeatType = ScenarioRepeatType::WeekDays;
        // Bits 0 and 6 are set, so the week view has two days marked.
        program->repeat.days = 0x41;
        // The building lists the same shared record that the tests hand to the editor, not a copy.
        building->smartScenarios = {program};
    }
    // The sinks set in the tests write into local vectors while the message service belongs to the
    // shared engine. Clearing here also covers a test that stopped at a failed ASSERT.
    void TearDown() override { mahal::test::engine().messages().setSnackbarSink({}); }
    std::shared_ptr<SmartScenario> program;
};

}  // namespace program_editor_test

using namespace program_editor_test;

// Compares everything shown with the record, then taps entries that do have editors, to prove that
// view mode ignores the taps.
TEST_F(ProgramEditor, ViewModeShowsAndReactsToNothing) {
    DialogHost host({1024, 700}, Language::En);
    auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Evening"));
    EXPECT_FALSE(d->isEditing());
    EXPECT_TRUE(d->activeSwitch()->isVisible());
    // SetUp does not touch the run state, so this also shows that a new record counts as active.
    EXPECT_TRUE(d->activeSwitch()->isChecked());
    EXPECT_TRUE(d->editButton()->isVisible());
    // These buttons exist in both modes and are only hidden, while the add buttons and the
    // entries' own buttons are null in view mode. Code that uses the latter must test the pointer.
    for (QPushButton* b : {d->renameButton(), d->discardButton(), d->saveButton()}) EXPECT_FALSE(b->isVisible());
    ASSERT_NE(d->statusLine(), nullptr);
    EXPECT_EQ(d->statusLine()->text(), QStringLiteral("Program is ready to run"));
    ASSERT_NE(d->dayRuleWeek(), nullptr);
    EXPECT_EQ(d->dayRuleWeek()->mask(), 0x41);
    EXPECT_FALSE(d->dayRuleWeek()->isEditable());
    // SetUp leaves the mode at its default, which reads as once a day.
    EXPECT_EQ(d->inDayText()->text(), QStringLiteral("Run only 1 time per day"));
    EXPECT_EQ(d->repeatEditButton(), nullptr);
    EXPECT_EQ(entryTexts(*d, Section::Triggers), sentencesOf(program->triggers, true, *building));
    EXPECT_EQ(entryTexts(*d, Section::Conditions), sentencesOf(program->conditions, false, *building));
    EXPECT_EQ(entryTexts(*d, Section::Conditions)[1], QStringLiteral("Unknown")) << "a kind this program does not know";
    EXPECT_EQ(entryTexts(*d, Section::Actions), actionTextsOf(program->thenList, *building));
    // The comparison above builds its expected text with the same delayPrefix the code offers, so
    // a wrong wording could pass there. This literal pins the words themselves.
    EXPECT_TRUE(entryTexts(*d, Section::Actions)[0].startsWith(QStringLiteral("After 1 Minute")));
    for (Section s : {Section::Triggers, Section::Conditions, Section::Actions}) {
        EXPECT_EQ(d->addButton(s), nullptr);
        for (const auto& e : d->entries(s)) {
            EXPECT_EQ(e.remove, nullptr);
            EXPECT_EQ(e.timer, nullptr);
            EXPECT_EQ(e.timerOff, nullptr);
        }
    }
    // With editors registered for these kinds, a tap that got through would open one. Without them
    // the check below would pass for the wrong reason.
    StandInEditors stand({5}, {4});
    ProgramUi::tap(d->entries(Section::Triggers)[1].body);
    ProgramUi::tap(d->entries(Section::Actions)[0].body);
    DialogHost::settle();
    EXPECT_EQ(host.stack().top(), d) << "no tap opens anything";
    EXPECT_TRUE(stand.conditionCalls.empty());
    // Closed while only read: the record stays the board's file.
    ProgramUi::tap(d->closeButton());
    DialogHost::settle();
    EXPECT_TRUE(program->loaded);
}

// One long session on a single editor: each part starts from the lists the previous one left, so
// the counts and indexes below depend on the order of the steps.
TEST_F(ProgramEditor, EditsEntriesDelaysAndTheRule) {
    // With two reports per confirm, adding a record on every report would show up as a double
    // entry in the size checks below.
    StandInEditors stand({5, 7}, {4}, /*reports*/ 2);
    DialogHost host({480, 800}, Language::En);
    std::vector<QString> shown;
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
        shown.push_back(m);
        return true;
    });
    auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
    ProgramUi::tap(d->editButton());
    DialogHost::settle();
    ASSERT_TRUE(d->isEditing());
    EXPECT_FALSE(d->activeSwitch()->isVisible());
    EXPECT_FALSE(d->editButton()->isVisible());
    for (QPushButton* b : {d->renameButton(), d->discardButton(), d->saveButton()}) EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(d->renameButton()->text(), QStringLiteral("Rename"));
    EXPECT_EQ(d->statusLine(), nullptr) << "no status line while editing";
    ASSERT_NE(d->repeatEditButton(), nullptr);
    EXPECT_EQ(d->repeatEditButton()->text(), QStringLiteral("Edit"));
    EXPECT_EQ(d->addButton(Section::Triggers)->accessibleName(), QStringLiteral("Add If"));
    EXPECT_EQ(d->addButton(Section::Conditions)->accessibleName(), QStringLiteral("Add Conditions"));
    EXPECT_EQ(d->addButton(Section::Actions)->accessibleName(), QStringLiteral("Add Then"));
    // The timer sign is there for an action with or without a delay, the timer-off sign only where
    // there is a delay to clear.
    EXPECT_NE(d->entries(Section::Actions)[0].timerOff, nullptr) << "a delayed action";
    EXPECT_EQ(d->entries(Section::Actions)[1].timerOff, nullptr);
    EXPECT_NE(d->entries(Section::Actions)[1].timer, nullptr);

    // An entry opens in its kind's editor, on the record itself.
    ProgramUi::tap(d->entries(Section::Triggers)[1].body);
    ASSERT_EQ(stand.conditionCalls.size(), 1u);
    // Pointer equality: the editor works on the program's own record, so a confirmed edit needs no
    // copying back.
    EXPECT_EQ(stand.conditionCalls[0].record, program->triggers[1]);
    EXPECT_TRUE(stand.conditionCalls[0].trigger);
    EXPECT_FALSE(stand.conditionCalls[0].isNew);
    auto* editor = ProgramUi::top<ConfirmationDialog>(host);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isDismissible());
    ProgramUi::tap(editor->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(program->triggers.size(), 2u) << "an edited entry stays one entry";
    // A kind without an editor opens nothing, and says nothing.
    const std::size_t messages = shown.size();
    // Index 1 is the condition of type 99, which no editor is registered for.
    ProgramUi::tap(d->entries(Section::Conditions)[1].body);
    DialogHost::settle();
    EXPECT_EQ(host.stack().top(), d);
    EXPECT_EQ(shown.size(), messages);

    // Delete asks; cancelling keeps the entry.
    ProgramUi::tap(d->entries(Section::Conditions)[0].remove);
    auto* question = ProgramUi::top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("Are you sure to delete?"));
    ProgramUi::tap(question->cancelButton());
    DialogHost::settle();
    EXPECT_EQ(program->conditions.size(), 2u);
    ProgramUi::tap(d->entries(Section::Conditions)[0].remove);
    ProgramUi::tap(ProgramUi::top<ConfirmationDialog>(host)->confirmButton());
    DialogHost::settle();
    ASSERT_EQ(program->conditions.size(), 1u);
    // With index 0 gone, the unknown condition has moved up to take its place.
    EXPECT_FALSE(program->conditions[0]->known());
    EXPECT_EQ(entryTexts(*d, Section::Conditions), QStringList{"Unknown"});

    // The delay: cleared by the timer-off sign; the picker's 2:59:59 is cut
    // to 2 hours.
    ProgramUi::tap(d->entries(Section::Actions)[0].timerOff);
    DialogHost::settle();
    EXPECT_EQ(program->thenList[0]->delay, 0);
    // With the delay at 0 the text is the bare sentence, without any prefix.
    EXPECT_EQ(entryTexts(*d, Section::Actions)[0], entrySentence(*program->thenList[0], *building));
    EXPECT_EQ(d->entries(Section::Actions)[0].timerOff, nullptr);
    ProgramUi::tap(d->entries(Section::Actions)[0].timer);
    auto* picker = ProgramUi::top<PersianTimePickerDialog>(host);
    ASSERT_NE(picker, nullptr);
    // Only hours, minutes and seconds can be picked for a delay; the other wheels are not made at
    // all, so asking for them gives null.
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Day), nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    ASSERT_NE(picker->wheel(PersianTimePickerDialog::Hour), nullptr);
    // The hour wheel stops at 2, but that alone does not keep the limit: 2:59:59 is 10799000 ms,
    // above the 7200000 allowed, so the value has to be cut after the picker returns it.
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour)->to(), 2);
    for (auto unit : {PersianTimePickerDialog::Hour, PersianTimePickerDialog::Minute, PersianTimePickerDialog::Second}) {
        picker->wheel(unit)->setFocus();
        // End moves each wheel to its last value, which together give the largest time the picker
        // can return.
        QTest::keyClick(picker->wheel(unit), Qt::Key_End);
    }
    ProgramUi::tap(picker->okButton());
    DialogHost::settle();
    EXPECT_EQ(program->thenList[0]->delay, 2 * 3600 * 1000) << "no delay above 2 hours";
    EXPECT_EQ(entryTexts(*d, Section::Actions)[0], delayPrefix(7200000) + entrySentence(*program->thenList[0], *building));

    // Add: the picker, then the kind's editor; a record reported twice is
    // added once, at the end.
    ProgramUi::tap(d->addButton(Section::Triggers));
    auto* conditions = ProgramUi::top<ConditionSelectorDialog>(host);
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->titleLabel()->text(), ConditionSelectorDialog::title(true));
    EXPECT_TRUE(conditions->isDismissible());
    ProgramUi::tap(conditions->tile(5));
    // The second call in this test; the first came from opening the existing trigger.
    ASSERT_EQ(stand.conditionCalls.size(), 2u);
    EXPECT_TRUE(stand.conditionCalls[1].isNew);
    ProgramUi::tap(ProgramUi::top<ConfirmationDialog>(host)->confirmButton());
    DialogHost::settle();
    // Three, not four: two triggers from SetUp and one new record, although it was reported twice.
    ASSERT_EQ(program->triggers.size(), 3u);
    EXPECT_EQ(program->triggers[2]->type, 5);
    EXPECT_EQ(entryTexts(*d, Section::Triggers), sentencesOf(program->triggers, true, *building));
    // The picker closed by its frame adds nothing; nor does an editor
    // dismissed by a tap outside.
    ProgramUi::tap(d->addButton(Section::Conditions));
    conditions = ProgramUi::top<ConditionSelectorDialog>(host);
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->titleLabel()->text(), ConditionSelectorDialog::title(false));
    // Giving up at the picker comes before any editor, so there is no record yet that could be
    // added.
    ProgramUi::tap(conditions->closeButton());
    ProgramUi::tap(d->addButton(Section::Conditions));
    ProgramUi::tap(ProgramUi::top<ConditionSelectorDialog>(host)->tile(7));
    // Here a kind was picked and its editor opened, but it goes away without a confirm. Its new
    // record was not reported, so the conditions stay at the single unknown one.
    ProgramUi::top<ConfirmationDialog>(host)->dismiss();
    DialogHost::settle();
    EXPECT_EQ(program->conditions.size(), 1u);
    ProgramUi::tap(d->addButton(Section::Actions));
    auto* actions = ProgramUi::top<ThenSelectorDialog>(host);
    ASSERT_NE(actions, nullptr);
    ProgramUi::tap(actions->tile(4));
    ASSERT_EQ(stand.actionCalls.size(), 1u);
    // The action editor is handed the program as well, and it is the very record being edited.
    EXPECT_EQ(stand.actionCalls[0].program, program);
    ProgramUi::tap(ProgramUi::top<ConfirmationDialog>(host)->confirmButton());
    DialogHost::settle();
    ASSERT_EQ(program->thenList.size(), 3u);
    EXPECT_EQ(program->thenList[2]->type, 4);
    EXPECT_EQ(entryTexts(*d, Section::Actions)[2], delayPrefix(1000) + entrySentence(*program->thenList[2], *building));

    // The repeat rule: its dialog's edits show on its Done.
    ProgramUi::tap(d->repeatEditButton());
    auto* repeat = ProgramUi::top<RepeatDialog>(host);
    ASSERT_NE(repeat, nullptr);
    // Picks mode 2. The editor's text is read before and after Done, because the dialog's choice
    // must not reach the program's view while it is still open.
    ProgramUi::tap(repeat->inDayTab()->radio(2));
    EXPECT_EQ(d->inDayText()->text(), QStringLiteral("Run only 1 time per day")) << "not before Done";
    ProgramUi::tap(repeat->doneButton());
    DialogHost::settle();
    EXPECT_EQ(d->inDayText()->text(), QStringLiteral("to be executed every time the conditions are met, day and night"));

    // Rename: the current name first; the title follows.
    ProgramUi::tap(d->renameButton());
    auto* rename = ProgramUi::top<RenameDialog>(host);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleLabel()->text(), QStringLiteral("Enter the name"));
    EXPECT_EQ(rename->nameController()->text(), QStringLiteral("Evening"));
    // The field is filled with the current name, so it is selected first; otherwise the typed text
    // would be added to "Evening".
    rename->nameController()->selectAll();
    typeText(rename->nameController(), QStringLiteral("شب"));
    QTest::keyClick(rename->nameController(), Qt::Key_Return);
    DialogHost::settle();
    EXPECT_EQ(program->name, QStringLiteral("شب"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("شب"));
    // A blank name is refused in place: the program keeps its name.
    ProgramUi::tap(d->renameButton());
    rename = ProgramUi::top<RenameDialog>(host);
    ASSERT_NE(rename, nullptr);
    rename->nameController()->selectAll();
    typeText(rename->nameController(), QStringLiteral("  "));
    QTest::keyClick(rename->nameController(), Qt::Key_Return);
    DialogHost::settle();
    // The same dialog is still on top, so the blank name did not close it and open another. It has
    // to be closed by its sign before the editor can be reached again.
    EXPECT_EQ(ProgramUi::top<RenameDialog>(host), rename);
    EXPECT_EQ(program->name, QStringLiteral("شب"));
    ProgramUi::tap(rename->closeButton());
    DialogHost::settle();

    // Closed by the frame while editing: the edits stay in the record, which
    // is no longer what the board holds.
    ASSERT_TRUE(program->loaded);
    ProgramUi::tap(d->closeButton());
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_FALSE(program->loaded) << "the next use reads the board's file again";
    // Closing does not undo anything: the record keeps the new name, and only the flag tells that
    // it differs from the board.
    EXPECT_EQ(program->name, QStringLiteral("شب"));
}

// Opens the editor once for each rule and language, nine times in all, and compares both lines of
// the repeat rule with fixed texts.
TEST_F(ProgramEditor, TheRuleReadsInEveryLanguage) {
    struct Rule {
        ScenarioRepeatType type;
        std::int64_t every, mode;
        const char *dayFa, *dayEn, *dayAr, *inDayFa, *inDayEn, *inDayAr;
    };
    // The interval shown is one less than the stored number: everySomeDays 3 reads "Every 2 days",
    // and 1 reads as plain "Daily". Mode 7 is no known mode and gives the word for unknown. Where
    // the Arabic column repeats the English text, that is the text expected on screen.
    const Rule rules[] = {
        {ScenarioRepeatType::NoRepeat, 1, 0, "بدون تکرار روزانه", "No daily repeat", "No daily repeat",
         "در شبانه روز فقط 1 بار اجرا شود", "Run only 1 time per day", "Run only 1 time per day"},
        {ScenarioRepeatType::Daily, 1, 2, "روزانه", "Daily", "يوميًا", "در شبانه روز هربار شرایط برآورده شد اجرا شود",
         "to be executed every time the conditions are met, day and night",
         "to be executed every time the conditions are met, day and night"},
        {ScenarioRepeatType::Daily, 3, 7, "2 روز در میان", "Every 2 days", "كل 2 من الأيام", "نامشخص", "Unknown",
         "مجهول"},
    };
    for (const Rule& r : rules)
        for (auto [language, day, inDay] : {std::tuple{Language::Fa, r.dayFa, r.inDayFa}, {Language::En, r.dayEn, r.inDayEn},
                                            {Language::Ar, r.dayAr, r.inDayAr}}) {
            // The rule is set before the dialog opens, and each pass has its own host, so no text
            // from the previous language or rule can be left on screen.
            program->repeat.repeatType = r.type;
            program->repeat.everySomeDays = r.every;
            program->repeat.mode = r.mode;
            DialogHost host({1024, 700}, language);
            auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
            ASSERT_NE(d->dayRuleText(), nullptr);
            // SetUp's day mask is still in the record, yet no week view is made: it depends on the
            // repeat type, not on the mask.
            EXPECT_EQ(d->dayRuleWeek(), nullptr);
            EXPECT_EQ(d->dayRuleText()->text(), QString::fromUtf8(day));
            EXPECT_EQ(d->inDayText()->text(), QString::fromUtf8(inDay));
        }
}

// Tries the three actions that need the board, the switch, save and discard, and expects one
// message for each and no change of state.
TEST_F(ProgramEditor, WithoutAMainBoardItSaysSoAndSendsNothing) {
    // Points the building at an id that no board here has, so the search for its main board fails.
    building->device_id = -77;
    DialogHost host({1024, 700}, Language::Fa);
    std::vector<QString> shown;
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
        shown.push_back(m);
        return true;
    });
    auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
    ProgramUi::tap(d->activeSwitch());
    // The switch goes by what the board reports. As no request could be sent, it must not stay
    // flipped by the tap.
    EXPECT_TRUE(d->activeSwitch()->isChecked()) << "the board's state stays shown";
    ProgramUi::tap(d->editButton());
    DialogHost::settle();
    ProgramUi::tap(d->saveButton());
    ProgramUi::tap(d->discardButton());
    DialogHost::settle();
    // Three taps needed the board; entering edit mode did not and adds no message.
    ASSERT_EQ(shown.size(), 3u);
    for (const QString& m : shown) EXPECT_EQ(m, QStringLiteral("برد اصلی این ساختمان پیدا نشد"));
    // Save would have closed the editor and discard would have left edit mode, so still editing
    // shows that neither went through.
    EXPECT_TRUE(d->isEditing()) << "neither saved nor read again";
    EXPECT_EQ(host.stack().top(), d);
    EXPECT_TRUE(sent().empty());
}

// The counterpart of closing by the frame: both ways out of edit mode must clear the flag, or
// later use would take the edited record for the board's file.
TEST_F(ProgramEditor, ATapOutsideWhileEditingMarksTheRecordAsNotTheBoards) {
    DialogHost host({1024, 700}, Language::En);
    auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
    ProgramUi::tap(d->editButton());
    DialogHost::settle();
    // Asserted before the click, because on a dialog that cannot be dismissed the click would do
    // nothing and the checks below would fail without showing why.
    ASSERT_TRUE(d->isDismissible());
    // The position is in the dialog widget's own coordinates: the widget reaches beyond the
    // visible editor, so its corner counts as outside.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));  // the window beside the editor
    DialogHost::settle();
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_FALSE(program->loaded);
}
