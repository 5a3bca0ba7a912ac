// The trigger and condition editors and the alarm-panel action's, opened
// through the editors' table and driven by mouse and key events: what each
// control writes into the record, what the opening chooses (kept until
// Done: closing leaves an existing record as it was), the Done rules, the
// not-change row, the time picker's location rule, the thermostat's kinds,
// comparisons and signed tenths, the remote code's learning on every
// transmitter and its end however the editor closes, and the alarm panel's
// password before anything is written.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/security/security.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/fire_detector_condition.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/key_input_conditions.h"
#include "model/scenarios/conditions/level_meter_condition.h"
#include "model/scenarios/conditions/lux_condition.h"
#include "model/scenarios/conditions/multimeter_condition.h"
#include "model/scenarios/conditions/remote_condition.h"
#include "model/scenarios/conditions/security_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "model/scenarios/conditions/thermostat_condition.h"
#include "model/scenarios/conditions/time_condition.h"
#include "support/conditions_world.h"
#include "support/security_world.h"
#include "support/family_world.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/images/images_list.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/scenarios/conditions/item_condition_dialogs.h"
#include "ui/scenarios/conditions/meter_condition_dialogs.h"
#include "ui/scenarios/conditions/security_condition_dialogs.h"
#include "ui/scenarios/conditions/thermostat_remote_condition_dialogs.h"
#include "ui/scenarios/conditions/time_condition_dialogs.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/widgets/choice_roller.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "ui/widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace mahal;
using test::DialogHost;

namespace {

// Clicks the middle of the button with real mouse events. The centre is taken from the current
// geometry, so events are settled first; a button built by the last change may not have its place
// and size yet. Nothing is settled after the click, so callers go through top() or another press
// before they look at a dialog that the click opened.
void press(QAbstractButton* b) {
    DialogHost::settle();  // laid out after the last rebuild
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Each test builds a record, opens its editor with open(), drives the controls and then looks at
// the record itself as well as at saved and saves. The record is shared with the editor, so a
// write made before Done is visible at once. That is how the tests tell immediate writes from
// those held back until Done.
class ConditionDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::conditionsUser());
        // The two multimeters get different types so that switching from one to the other changes
        // the unit shown: the multimeter test expects volt for 85 and amper for 86.
        item<MultiMeter>(85)->onUpdateItem(Json::parse(R"({"type":1})"));
        item<MultiMeter>(86)->onUpdateItem(Json::parse(R"({"type":0})"));
        // Drops what the login and the updates sent, so a test that counts packets starts from
        // zero.
        sender.sent.clear();
    }
    void TearDown() override {
        // The dialogs are destroyed before the log-out, so no editor is still open while the
        // session ends.
        host.reset();
        logOut();
    }
    // The default is a landscape page in English, which the expected texts rely on. Assigning over
    // a live host builds the new one before the old one is destroyed; a test that wants another
    // size resets the host first.
    void openHost(QSize size = {1024, 700}) { host = std::make_unique<DialogHost>(size, Language::En); }

    template <class D>
    D* top() const {
        // Lets pending openings, closings and rebuilds finish, then casts the top dialog. The
        // result is null when another kind of dialog is on top, and some tests use exactly that to
        // show that nothing opened. Fetch the dialog again after a step that may have rebuilt or
        // covered it, instead of keeping an old pointer.
        DialogHost::settle();
        return dynamic_cast<D*>(host->stack().top());
    }
    // Opens the record's editor through the table.
    template <class D>
    D* open(std::shared_ptr<SmartScenarioCondition> record, bool trigger) {
        // A host the test opened itself is kept, so a test can choose the size or have the
        // language in place before it makes its record.
        if (!host) openHost();
        // Both are cleared on each opening, so saves counts the confirmations of the latest editor
        // alone. A test that confirms two editors in turn expects 1 each time, not 2.
        saved.reset();
        saves = 0;
        EXPECT_TRUE(test::shell().programEditors->openCondition(
            {.building = building, .owner = host->page(), .record = record, .trigger = trigger, .done = [this](auto r) {
                 saved = r;
                 ++saves;
             }}));
        return top<D>();
    }
    template <class C>
    std::shared_ptr<C> make() const {
        // A default-constructed C supplies the type number and the factory then builds the record,
        // so tests get it the way the program makes it by number. The result is null if the
        // factory returns another class for that number.
        return std::dynamic_pointer_cast<C>(SmartScenarioCondition::make(C().type));
    }
    // Leaves the editor by its frame button, without Done. Tests use it to check which writes stay
    // in the record and which choices are dropped, so the dialog passed in must not be used
    // afterwards.
    void closeByFrame(BaseDialogStructure* d) {
        press(d->closeButton());
        DialogHost::settle();
    }

    std::unique_ptr<DialogHost> host;
    // The record handed to the done callback, or null when the latest editor has not been
    // confirmed.
    std::shared_ptr<SmartScenarioCondition> saved;
    int saves = 0;
};

TEST_F(ConditionDialogs, EveryKindOpensItsEditorWithTheTriggerFlagOfItsKind) {
    struct Case {
        std::int64_t type;
        const char* editor;
        bool passesTrigger;
    };
    // Each kind is opened with the trigger flag set, and the last column is what its editor should
    // then report. Kinds 5, 7 and 9 share one editor, yet only 7 passes the flag on, so the flag
    // depends on the kind and not on the dialog class.
    const Case cases[] = {{1, "timeConditionDialog", true},          {3, "sensorConditionDialog", false},
                          {4, "sensorConditionDialog", false},       {5, "onOffConditionDialog", false},
                          {6, "securityConditionDialog", false},     {7, "onOffConditionDialog", true},
                          {8, "remoteConditionDialog", false},       {9, "onOffConditionDialog", false},
                          {10, "thermostatConditionDialog", true},   {11, "thermostatConditionDialog", true},
                          {12, "luxConditionDialog", false},         {13, "multiMeterConditionDialog", true},
                          {14, "fireDetectorConditionDialog", true}, {15, "levelMeterConditionDialog", true}};
    openHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* d = open<DialogOverlay>(SmartScenarioCondition::make(c.type), true);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName().toStdString(), c.editor);
        // An editor that is not a ConditionDialog has no flag to ask for, so for such a kind only
        // the object name is checked.
        if (auto* cd = dynamic_cast<ConditionDialog*>(d)) {
            EXPECT_EQ(cd->trigger(), c.passesTrigger);
        }
        // One host serves the whole loop, so the stack is emptied before the next kind opens;
        // otherwise a kind that failed to open could be mistaken for the dialog left by the one
        // before.
        host->stack().closeAll();
        DialogHost::settle();
    }
    auto action = std::make_shared<ThenSecurity>();
    ASSERT_TRUE(
        test::shell().programEditors->openAction({.building = building, .owner = host->page(), .record = action}));
    ASSERT_NE(top<SecurityThenDialog>(), nullptr);
    EXPECT_EQ(top<SecurityThenDialog>()->titleLabel()->text(), QStringLiteral("Security"));
}

TEST_F(ConditionDialogs, ItemEditorChoosesByTilesAndShowsDoneOnceChosen) {
    // A new record has no item, which is why Done is hidden and both the not-change row and the
    // tile's switch are disabled at first. Ticking the box writes the id and enables them.
    auto record = make<ItemCondition>();
    auto* d = open<ItemConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Item status change"));
    EXPECT_EQ(d->regionBox()->count(), 4) << "every region";
    EXPECT_EQ(d->tileItems(), std::vector<std::int64_t>{1});
    EXPECT_FALSE(d->doneButton()->isVisible());
    ASSERT_NE(d->notChangeRow(), nullptr);
    EXPECT_FALSE(d->notChangeRow()->isEnabled()) << "no item yet";
    EXPECT_FALSE(d->tiles()[0].toggle->isEnabled());

    press(d->tiles()[0].box);
    EXPECT_EQ(record->id, 1);
    EXPECT_TRUE(d->doneButton()->isVisible());
    EXPECT_TRUE(d->notChangeRow()->isEnabled());
    // The switch writes the state straight into the record. The value 1 set here is what later
    // shows that choosing another item leaves the state alone.
    press(d->tiles()[0].toggle);
    EXPECT_EQ(record->st, 1);
    // The box acts like a radio button: pressing the ticked one again does not clear the choice,
    // so an item once chosen cannot be lost this way.
    press(d->tiles()[0].box);  // the ticked box: still chosen
    EXPECT_EQ(record->id, 1);
    EXPECT_TRUE(d->tiles()[0].box->isChecked());

    // The Kitchen: its lamp is shared (the dot); choosing it keeps "st".
    QTest::keyClick(d->regionBox(), Qt::Key_Down);
    EXPECT_EQ(d->selectedRegion()->id, 2);
    ASSERT_EQ(d->tileItems(), std::vector<std::int64_t>{2});
    EXPECT_NE(d->tiles()[0].dot, nullptr);
    EXPECT_FALSE(d->tiles()[0].box->isChecked());
    press(d->tiles()[0].box);
    EXPECT_EQ(record->id, 2);
    EXPECT_EQ(record->st, 1);
    // The Yard holds no switchable item: nothing changes.
    QTest::keyClick(d->regionBox(), Qt::Key_Down);
    EXPECT_TRUE(d->tileItems().empty());
    // Done depends on the record, which still holds item 2, and not on the tiles of the region in
    // view.
    EXPECT_TRUE(d->doneButton()->isVisible());
    press(d->doneButton());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saved, record);
    EXPECT_EQ(host->stack().depth(), 0);

    // As a condition it has no not-change row.
    auto* c = open<ItemConditionDialog>(record, false);
    // The row belongs to triggers in this editor. Done is there from the start because the record
    // already has an item.
    EXPECT_EQ(c->notChangeRow(), nullptr);
    EXPECT_TRUE(c->doneButton()->isVisible());
}

TEST_F(ConditionDialogs, KeyAndInputEditorsOfferOnlyRegionsWithTheirItems) {
    struct Case {
        std::int64_t type;
        const char* title;
        QStringList regions;
        std::vector<std::int64_t> firstTiles;
    };
    const Case cases[] = {{5, "Key", {"Kitchen", "Garage"}, {10}}, {9, "Input status", {"Hall", "Garage"}, {72}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both kinds are reached through their common base, so one loop can check the shared
        // editor. Only regions holding an item of the right kind are listed, unlike the item
        // editor, which lists every region.
        auto record = std::dynamic_pointer_cast<OnOffInputCondition>(SmartScenarioCondition::make(c.type));
        auto* d = open<OnOffConditionDialog>(record, true);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->titleLabel()->text(), QString::fromLatin1(c.title));
        QStringList shown;
        for (int i = 0; i < d->regionBox()->count(); ++i) shown << d->regionBox()->itemText(i);
        EXPECT_EQ(shown, c.regions);
        // These are the tiles of the region shown on opening, the first in the list.
        EXPECT_EQ(d->tileItems(), c.firstTiles);
        EXPECT_NE(d->notChangeRow(), nullptr);
        // Done with nothing chosen hands on the new record as it is.
        ASSERT_TRUE(d->doneButton()->isVisible());
        press(d->doneButton());
        ASSERT_EQ(saves, 1);
        EXPECT_EQ(record->id, 0);
        EXPECT_TRUE(record->st);
        // Chosen, its switch turned off, then closed by the frame: the writes stay.
        d = open<OnOffConditionDialog>(record, false);
        press(d->tiles()[0].box);
        press(d->tiles()[0].toggle);
        closeByFrame(d);
        // Opening cleared the counter, so 0 means that this second editor was not confirmed,
        // although its writes are already in the record.
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(record->id, c.firstTiles[0]);
        EXPECT_FALSE(record->st);
    }
}

TEST_F(ConditionDialogs, NotChangeRowSetsAndClearsTheWait) {
    auto record = make<KeyCondition>();
    // The wait is in milliseconds: 90000 is a minute and a half. It is set before opening, so the
    // editor must show it as a stored value.
    record->id = 10;
    record->ksTime = 90000;
    auto* d = open<KeyConditionDialog>(record, false);
    NotChangeInCertainTimeWidget* row = d->notChangeRow();
    EXPECT_TRUE(row->checkBox()->isChecked());
    // The expected text uses the program's own time formatter, so this checks the sentence around
    // the duration and not the format of the duration itself.
    EXPECT_EQ(row->text()->text(),
              QStringLiteral("and will not change status within ") + Time::fromMilliseconds(90000).getTimeString() + u' ');
    // The click lands on the row and not on its box, and with a wait set it clears the wait
    // without asking anything.
    press(row);
    EXPECT_EQ(record->ksTime, 0);
    row = d->notChangeRow();
    EXPECT_FALSE(row->checkBox()->isChecked());
    EXPECT_EQ(row->text()->text(), QStringLiteral("and does not change the status within the specified time "));
    // Unset: the box asks for a duration, on minutes, seconds and ms.
    press(row->checkBox());
    auto* picker = top<PersianTimePickerDialog>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour), nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Day), nullptr);
    ASSERT_NE(picker->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    // The picker starts at zero, so two steps down on the seconds wheel give 2 s, stored as 2000.
    QTest::keyClick(picker->wheel(PersianTimePickerDialog::Second), Qt::Key_Down);
    QTest::keyClick(picker->wheel(PersianTimePickerDialog::Second), Qt::Key_Down);
    press(picker->okButton());
    EXPECT_EQ(record->ksTime, 2000);
    EXPECT_TRUE(top<KeyConditionDialog>()->notChangeRow()->checkBox()->isChecked());
    // A zero duration leaves the row unticked.
    record->ksTime = 0;
    d = top<KeyConditionDialog>();
    closeByFrame(d);
    d = open<KeyConditionDialog>(record, false);
    press(d->notChangeRow());
    // Ok is pressed with the wheels untouched, which returns a duration of zero. Zero is also the
    // stored form of "no wait", so the box has to stay unticked.
    press(top<PersianTimePickerDialog>()->okButton());
    EXPECT_EQ(record->ksTime, 0);
    EXPECT_FALSE(top<KeyConditionDialog>()->notChangeRow()->checkBox()->isChecked());
    // Without a key the row does not react.
    record->id = 0;
    closeByFrame(top<KeyConditionDialog>());
    d = open<KeyConditionDialog>(record, false);
    press(d->notChangeRow());
    // Null here means that no picker came up over the editor when the row was pressed with id 0.
    EXPECT_EQ(top<PersianTimePickerDialog>(), nullptr);
}

TEST_F(ConditionDialogs, LevelMeterEditorKeepsItsFirstChoicesUntilDone) {
    auto record = make<LevelMeterCondition>();
    auto* d = open<LevelMeterConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    // The first meter and its first sensor are held by the dialog, not by the record. The checks
    // after the close show that id and sensorId are still 0.
    EXPECT_EQ(d->meterId(), 81);
    EXPECT_EQ(d->sensorId(), 5);
    EXPECT_EQ(d->levelBox()->text(), QStringLiteral("وقتی سطح به 30% رسید"));
    EXPECT_EQ(d->meterCard()->findChild<QLabel*>(QStringLiteral("meterCardValue"))->text(), QStringLiteral("Tank"));
    // Closed at once: the record is as it was.
    closeByFrame(d);
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->sensorId, 0);
    EXPECT_EQ(saves, 0);

    // An existing record whose sensor has gone moves to the first; its
    // stored level stays while its sensor is found.
    record->id = 81;
    record->sensorId = 6;
    // The level 77 differs from the levels met in the sensor picker, 30% and 80%, so the editor
    // can only have it from the record.
    record->percentage = 77;
    d = open<LevelMeterConditionDialog>(record, false);
    EXPECT_EQ(d->percentage(), 77);
    press(d->sensorCard());
    auto* picker = top<PickerDialogBase>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->choices()[1]->text(), QStringLiteral("80%"));
    // Picking a sensor writes its id and its level together, so the stored 77 gives way to the 30
    // of sensor 5.
    press(picker->choices()[0]);
    d = top<LevelMeterConditionDialog>();
    EXPECT_EQ(record->sensorId, 5);
    EXPECT_EQ(record->percentage, 30);
    // A meter without sensors: the warning, and Done refuses.
    press(d->meterCard());
    picker = top<PickerDialogBase>();
    ASSERT_EQ(picker->choices().size(), 2);
    // Changing the meter resets what depended on the old one. The second meter has no sensors, so
    // both the sensor id and the level drop to 0, and the sensor card and the level box disappear.
    press(picker->choices()[1]);
    d = top<LevelMeterConditionDialog>();
    EXPECT_EQ(record->id, 82);
    EXPECT_EQ(record->sensorId, 0);
    EXPECT_EQ(record->percentage, 0);
    EXPECT_NE(d->noSensorsCard(), nullptr);
    EXPECT_EQ(d->sensorCard(), nullptr);
    EXPECT_EQ(d->levelBox(), nullptr);
    press(d->doneButton());
    // The same dialog object is still on top, so Done was refused and the editor was not rebuilt
    // or reopened.
    EXPECT_EQ(top<LevelMeterConditionDialog>(), d);
    EXPECT_EQ(saves, 0);

    // A new one confirmed gets the first meter and sensor.
    auto fresh = make<LevelMeterCondition>();
    // The refused editor is left open when this one is opened, so from here on the top dialog
    // belongs to the fresh record.
    d = open<LevelMeterConditionDialog>(fresh, true);
    press(d->doneButton());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(fresh->id, 81);
    EXPECT_EQ(fresh->sensorId, 5);
    EXPECT_EQ(fresh->percentage, 30);
}

TEST_F(ConditionDialogs, LuxEditorWritesWholePercentagesAndItsMeterOnDone) {
    auto record = make<LuxCondition>();
    auto* d = open<LuxConditionDialog>(record, false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->meterButton()->text(), QStringLiteral("Yard lux"));
    // A new record starts on "bigger than", the first toggle. Pressing the second writes false at
    // once, and that write survives closing by the frame.
    EXPECT_TRUE(d->toggles()[0]->isChecked());
    press(d->toggles()[1]);
    EXPECT_FALSE(record->biggerThan);
    StepSlider* s = top<LuxConditionDialog>()->slider();
    // The click is placed at the position for 37.4, between two whole values, and the record must
    // get the whole number 37.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(int(s->xFor(37.4)), s->height() / 2));
    EXPECT_EQ(record->lux, 37);
    EXPECT_EQ(top<LuxConditionDialog>()->valueLabel()->text(), QStringLiteral("37 % "));
    // The point lies 40 pixels beyond the slider's right edge, so the value has to be held at the
    // top of its range, 100.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() + 40, s->height() / 2));
    EXPECT_EQ(record->lux, 100);
    closeByFrame(top<LuxConditionDialog>());
    EXPECT_EQ(record->id, 0) << "the first meter only on Done";
    EXPECT_FALSE(record->biggerThan) << "the controls' writes stay";

    d = open<LuxConditionDialog>(record, false);
    press(d->meterButton());
    auto* picker = top<PickerDialogBase>();
    ASSERT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select LuxMeter"));
    press(picker->choices()[1]);
    // A meter picked by hand is written at once, before Done, unlike the default meter, which the
    // record gets only when the editor is confirmed.
    EXPECT_EQ(record->id, 84);
    press(top<LuxConditionDialog>()->doneButton());
    EXPECT_EQ(saves, 1);
}

TEST_F(ConditionDialogs, MultiMeterEditorFiltersItsFieldsAndRefusesWhatIsNoNumber) {
    auto record = make<MultiMeterCondition>();
    auto* d = open<MultiMeterConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    // A trigger gets two comparisons. The third, "between", needs the second field and is offered
    // only when the record is opened as a condition.
    EXPECT_EQ(d->toggles().size(), 2) << "no between for a trigger";
    EXPECT_EQ(d->field1()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(d->unitLabel()->text(), QStringLiteral("volt"));
    closeByFrame(d);

    d = open<MultiMeterConditionDialog>(record, false);
    ASSERT_EQ(d->toggles().size(), 3);
    press(d->toggles()[2]);
    EXPECT_EQ(record->compare, 2);
    d = top<MultiMeterConditionDialog>();
    ASSERT_NE(d->field2(), nullptr);
    d->field1()->selectAll();
    // The comma is taken as a decimal point and the third decimal is dropped, so typing 12,345
    // leaves 12.34.
    test::typeText(d->field1(), QStringLiteral("12,345"));
    EXPECT_EQ(d->field1()->text(), QStringLiteral("12.34"));
    d->field2()->selectAll();
    // Emptying the second field makes Done fail even though the first holds a valid number,
    // because "between" needs both.
    QTest::keyClick(d->field2(), Qt::Key_Backspace);
    press(d->doneButton());
    d = top<MultiMeterConditionDialog>();
    ASSERT_NE(d, nullptr) << "kept open";
    ASSERT_NE(d->errorLabel(), nullptr);
    EXPECT_EQ(d->errorLabel()->text(), QStringLiteral("The value entered is not a number"));
    EXPECT_EQ(saves, 0);
    // A point with no digit is not a number either. It stays in the field, so the 5 typed later
    // makes it ".5", which is the 0.5 expected in value2.
    test::typeText(d->field2(), QStringLiteral("."));
    press(d->doneButton());
    EXPECT_EQ(saves, 0) << "a lone point";
    d = top<MultiMeterConditionDialog>();
    test::typeText(d->field2(), QStringLiteral("5"));
    // The comparison goes back to "less than": the hidden field still counts.
    press(d->toggles()[0]);
    press(top<MultiMeterConditionDialog>()->meterButton());
    press(top<PickerDialogBase>()->choices()[1]);
    EXPECT_EQ(top<MultiMeterConditionDialog>()->unitLabel()->text(), QStringLiteral("amper"));
    press(top<MultiMeterConditionDialog>()->doneButton());
    ASSERT_EQ(saves, 1);
    EXPECT_DOUBLE_EQ(record->value1, 12.34);
    EXPECT_DOUBLE_EQ(record->value2, 0.5);
    EXPECT_EQ(record->compare, 0);
    EXPECT_EQ(record->id, 86);
    // Filtering stops at the first character that does not fit instead of skipping it: "1a2.3"
    // becomes "1", not "12.3".
    EXPECT_EQ(MultiMeterConditionDialog::filtered(QStringLiteral("1a2.3")), QStringLiteral("1"));
}

TEST_F(ConditionDialogs, SensorEditorSetsItsMarksAfreshAndLaysOutByOrientation) {
    // The width and height decide the columns: 1024 by 700 is wider than high and gives two, 480
    // by 800 gives one. The rest of the scenario must work the same in both layouts.
    for (QSize size : {QSize(1024, 700), QSize(480, 800)}) {
        SCOPED_TRACE(size.width());
        // The old host is destroyed before the new one is built, so two hosts never exist side by
        // side.
        host.reset();
        openHost(size);
        item<PirSensor>(71)->selected = true;  // left by an earlier opening
        auto record = make<SensorCondition>();
        // Sensor 70 exists and 999 does not. The ticks must follow this list, so tile 0 is ticked
        // and tile 1 is not, in spite of the mark left on sensor 71.
        record->sensors = {{70}, {999}};
        auto* d = open<SensorConditionDialog>(record, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->columns(), size.width() > size.height() ? 2 : 1);
        ASSERT_EQ(d->tiles().size(), 2);
        EXPECT_TRUE(d->tiles()[0].box->isChecked());
        EXPECT_FALSE(d->tiles()[1].box->isChecked());
        press(d->toggles()[1]);
        EXPECT_EQ(record->type, SensorCondition::kAbsence);
        // Pressing the tile's button ticks 71 just as its box would, and the next press unticks
        // 70. With the unknown 999 dropped as well, Done saves 71 alone.
        press(top<SensorConditionDialog>()->tiles()[1].button);
        press(top<SensorConditionDialog>()->tiles()[0].box);
        press(top<SensorConditionDialog>()->doneButton());
        EXPECT_EQ(record->sensors, (std::vector<SensorCondition::Sensor>{{71}}));
    }
}

TEST_F(ConditionDialogs, FireDetectorSavesOnItsPress) {
    auto record = make<FireDetectorCondition>();
    auto* d = open<FireDetectorConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    // There is no Done button here: pressing a detector writes its id, reports the save and closes
    // the editor in one step.
    EXPECT_EQ(d->doneButton(), nullptr);
    ASSERT_EQ(d->choices().size(), 1);
    EXPECT_EQ(d->choices()[0]->text(), QStringLiteral("Smoke در ناحیه Kitchen"));
    press(d->choices()[0]);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record->id, 80);
    EXPECT_EQ(host->stack().depth(), 0);
}

TEST_F(ConditionDialogs, TimeConditionIsARangeOnlyOnDone) {
    auto record = make<TimeCondition>();
    auto* d = open<TimeConditionDialog>(record, false);
    ASSERT_NE(d, nullptr);
    // A condition has to be a range, so the switch is shown on and locked although the record
    // still says false. The record follows when Done is pressed, not before.
    EXPECT_TRUE(d->rangeSwitch()->isChecked());
    EXPECT_FALSE(d->rangeSwitch()->isEnabled());
    EXPECT_TRUE(d->section2Button()->isEnabled());
    EXPECT_EQ(d->section1Button()->text(), leftToRight(QStringLiteral("0 : 00")));
    closeByFrame(d);
    EXPECT_FALSE(record->range) << "opening changed nothing";
    d = open<TimeConditionDialog>(record, false);
    press(d->doneButton());
    EXPECT_TRUE(record->range);

    auto triggerRecord = make<TimeCondition>();
    // Times are minutes since midnight: 905 is 15 times 60 plus 5, shown as 15 : 05. The second
    // time is displayed even while its button is disabled.
    triggerRecord->min2 = 905;
    d = open<TimeConditionDialog>(triggerRecord, true);
    EXPECT_TRUE(d->rangeSwitch()->isEnabled());
    EXPECT_FALSE(d->section2Button()->isEnabled());
    EXPECT_EQ(d->section2Button()->text(), leftToRight(QStringLiteral("15 : 05")));
    press(d->rangeSwitch());
    EXPECT_TRUE(triggerRecord->range);
    EXPECT_TRUE(top<TimeConditionDialog>()->section2Button()->isEnabled());
}

TEST_F(ConditionDialogs, TimePickerFollowsTheLocationRule) {
    openHost();  // the record's names in English
    auto record = make<TimeCondition>();
    // 480 minutes is 08:00, so the hour wheel should open on 8 and the minute wheel on 0.
    record->min1 = 480;
    auto* d = open<TimeConditionDialog>(record, true);
    building->locationValid = false;
    press(d->section1Button());
    auto* p = top<TimeConditionPickerDialog>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->offsetKind(), 1);
    // The offset for special times is already prepared at 120 minutes after, even while the record
    // holds a clock time. The last part of the test relies on it.
    EXPECT_EQ(p->offsetMinutes(), 120);
    EXPECT_EQ(p->minuteWheel()->value(), 0);
    EXPECT_EQ(p->hourWheel()->value(), 8);
    QTest::keyClick(p->minuteWheel(), Qt::Key_Down);
    // Each wheel step writes to the record at once: one minute makes 481, and one hour more makes
    // 541.
    EXPECT_EQ(record->min1, 481);
    QTest::keyClick(p->hourWheel(), Qt::Key_Down);
    EXPECT_EQ(record->min1, 541);
    // No location: Special Times warns and stays a clock time.
    press(p->kindToggles()[1]);
    auto* warning = top<DetailsDialog>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->titleLabel()->text(), QStringLiteral("Warning"));
    press(warning->acknowledgeButton());
    p = top<TimeConditionPickerDialog>();
    // The refusal must leave everything as it was: kind, minutes and the ticked toggle. The picker
    // is fetched again because the warning had covered it.
    EXPECT_EQ(record->type1, TimeCondition::kClockTime);
    EXPECT_EQ(record->min1, 541);
    EXPECT_TRUE(p->kindToggles()[0]->isChecked());
    // A special time with a negative offset becomes midnight, not a time
    // before it.
    closeByFrame(p);
    record->type1 = TimeCondition::kSpecialTime;
    // In a special time the minutes are a signed offset. The picker splits -15 into kind 2,
    // before, and 15 minutes.
    record->min1 = -15;
    record->sp1 = 3;
    press(top<TimeConditionDialog>()->section1Button());
    p = top<TimeConditionPickerDialog>();
    EXPECT_EQ(p->offsetKind(), 2);
    EXPECT_EQ(p->offsetMinutes(), 15);
    ASSERT_NE(p->nameRoller(), nullptr);
    EXPECT_EQ(p->nameRoller()->current(), 3);
    press(p->kindToggles()[0]);
    EXPECT_EQ(record->type1, TimeCondition::kClockTime);
    EXPECT_EQ(record->min1, 0);
    closeByFrame(top<TimeConditionPickerDialog>());

    // With the location: Special Times on 08:00, Done: 120 minutes after.
    building->locationValid = true;
    record->type1 = TimeCondition::kClockTime;
    record->min1 = 480;
    record->sp1 = 0;
    press(top<TimeConditionDialog>()->section1Button());
    p = top<TimeConditionPickerDialog>();
    // The clock value 480 must not be carried over as an offset. The picker uses its prepared 120
    // instead, and Done writes that.
    press(p->kindToggles()[1]);
    p = top<TimeConditionPickerDialog>();
    EXPECT_EQ(record->type1, TimeCondition::kSpecialTime);
    ASSERT_NE(p->offsetWheel(), nullptr);
    QTest::keyClick(p->nameRoller(), Qt::Key_Down);
    EXPECT_EQ(record->sp1, 1);
    press(p->doneButton());
    EXPECT_EQ(record->min1, 120);
    EXPECT_EQ(top<TimeConditionDialog>()->section1Button()->text(), QStringLiteral("120 Minute After Sunrise"));
    // "during" hides the offset and stores 0.
    press(top<TimeConditionDialog>()->section1Button());
    p = top<TimeConditionPickerDialog>();
    // One step up on the word roller goes from "after", kind 1, to "during", kind 0. The picker is
    // fetched again because the offset wheel is gone from it.
    QTest::keyClick(p->wordRoller(), Qt::Key_Up);
    p = top<TimeConditionPickerDialog>();
    EXPECT_EQ(p->offsetKind(), 0);
    EXPECT_EQ(p->offsetWheel(), nullptr);
    press(p->doneButton());
    EXPECT_EQ(record->min1, 0);
    EXPECT_EQ(top<TimeConditionDialog>()->section1Button()->text(), QStringLiteral(" during Sunrise"));
}

TEST_F(ConditionDialogs, ThermostatEditorShowsAndSavesTheRecordsKindAndComparison) {
    // A new condition: the first thermostat, temperature, "less than".
    auto record = make<ThermostatCondition>();
    auto* d = open<ThermostatConditionDialog>(record, false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->thermostatButton()->text(), QStringLiteral("Living"));
    ASSERT_EQ(d->kindToggles().size(), 2);
    EXPECT_TRUE(d->kindToggles()[0]->isChecked());
    EXPECT_EQ(d->comparisonRoller()->choices().size(), 3);
    // The roller counts from 0 and the record from 1. A new record holds 0, which shows as the
    // first comparison, stays 0 if the editor is closed and becomes 1 on Done.
    EXPECT_EQ(d->comparisonRoller()->current(), 0);
    EXPECT_EQ(d->wholeRoller(1)->choices()[d->wholeRoller(1)->current()], QStringLiteral("20"));
    EXPECT_EQ(d->tenthsRoller(1)->current(), 0);
    EXPECT_EQ(d->kindLabel()->text(), QStringLiteral("temperature "));
    closeByFrame(d);
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->compare, 0);
    d = open<ThermostatConditionDialog>(record, false);
    press(d->doneButton());
    EXPECT_EQ(record->id, 90);
    EXPECT_EQ(record->compare, 1);
    EXPECT_EQ(record->type, 10);

    // Humidity and "between" read back as they are; "and" between the pairs.
    record->type = 11;
    record->compare = 3;
    d = open<ThermostatConditionDialog>(record, false);
    EXPECT_TRUE(d->kindToggles()[1]->isChecked());
    // The record's 3 is row 2 of the roller, "between", and it brings up the second pair of
    // rollers.
    EXPECT_EQ(d->comparisonRoller()->current(), 2);
    ASSERT_NE(d->wholeRoller(2), nullptr);
    EXPECT_EQ(d->andLabel()->text(), QStringLiteral(" and "));
    EXPECT_EQ(d->kindLabel()->text(), QStringLiteral("humidity "));
    // A trigger offers two comparisons; its "between" opens on "less than".
    closeByFrame(d);
    d = open<ThermostatConditionDialog>(record, true);
    EXPECT_EQ(d->comparisonRoller()->choices().size(), 2);
    // The trigger's roller has two rows, so the stored 3 has none of its own and the editor starts
    // on comparison 1.
    EXPECT_EQ(d->compare(), 1);
    closeByFrame(d);

    // Negative tenths keep their sign both ways.
    record->type = 10;
    record->compare = 1;
    record->temp1 = -5.3;
    d = open<ThermostatConditionDialog>(record, false);
    EXPECT_EQ(d->wholeRoller(1)->choices()[d->wholeRoller(1)->current()], QStringLiteral("-5"));
    EXPECT_EQ(d->tenthsRoller(1)->current(), 3);
    // Below zero a step down on the tenths goes from 3 to 4, which makes the value smaller: -5.3
    // becomes -5.4.
    QTest::keyClick(d->tenthsRoller(1), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(record->temp1, -5.4);
    // The whole numbers rise down the list, so one step up goes from -5 to -6 while the 4 tenths
    // stay, giving -6.4.
    QTest::keyClick(top<ThermostatConditionDialog>()->wholeRoller(1), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(record->temp1, -6.4);
    record->temp1 = 23.2;
    closeByFrame(top<ThermostatConditionDialog>());
    d = open<ThermostatConditionDialog>(record, false);
    // The dialog is looked up anew for each key, since a write may have rebuilt the rollers. Three
    // steps take the tenths from 2 to 5, and the next loop takes the whole part from 23 to 30.
    for (int i = 0; i < 3; ++i) QTest::keyClick(top<ThermostatConditionDialog>()->tenthsRoller(1), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(record->temp1, 23.5);
    for (int i = 0; i < 7; ++i) QTest::keyClick(top<ThermostatConditionDialog>()->wholeRoller(1), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(record->temp1, 30.5);
    // Another thermostat measuring humidity only: its one toggle, the
    // record's kind with it.
    press(top<ThermostatConditionDialog>()->thermostatButton());
    press(top<PickerDialogBase>()->choices()[1]);
    d = top<ThermostatConditionDialog>();
    EXPECT_EQ(record->id, 91);
    ASSERT_EQ(d->kindToggles().size(), 1);
    EXPECT_EQ(d->kindToggles()[0]->text(), QStringLiteral("humidity"));
    // The record was a temperature condition, kind 10. The new thermostat cannot measure that, so
    // the kind changes to 11 together with the id.
    EXPECT_EQ(record->type, 11);

    struct Split {
        double value;
        int whole, tenths;
    };
    // The hard cases are -0.4, whose whole part 0 cannot carry the sign, so compose takes it as a
    // separate flag, and 4.96, which rounds to 50 tenths and must carry over to 5 and 0 instead of
    // giving ten tenths.
    for (const Split& s : {Split{23.7, 23, 7}, Split{-5.3, -5, 3}, Split{-0.4, 0, 4}, Split{4.96, 5, 0}}) {
        EXPECT_EQ(ThermostatConditionDialog::split(s.value), std::make_pair(s.whole, s.tenths)) << s.value;
        EXPECT_NEAR(ThermostatConditionDialog::compose(s.whole, s.tenths, s.value < 0), std::round(s.value * 10) / 10,
                    1e-9);
    }
}

TEST_F(ConditionDialogs, RemoteCodeLearnsOnEveryTransmitterAndEndsHoweverItCloses) {
    // Counts the packets sent since the last clear that carry this transmitter's id, command 4 and
    // the given enable value. It searches the packet text, so it relies on the fields being
    // written without spaces.
    auto learning = [this](std::int64_t id, bool enable) {
        const std::string wanted = "\"id\":" + std::to_string(id);
        const std::string on = std::string("\"enable\":") + (enable ? "true" : "false");
        int n = 0;
        for (const auto& p : packets())
            if (p.find(wanted) != std::string::npos && p.find("\"com\":4") != std::string::npos &&
                p.find(on) != std::string::npos)
                ++n;
        return n;
    };
    auto record = make<RemoteCondition>();
    auto* d = open<RemoteConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->waiting());
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("press remote key"));
    EXPECT_EQ(learning(95, true), 1);
    EXPECT_EQ(learning(96, true), 1);
    EXPECT_NE(packets()[0].find("\"type\":3"), std::string::npos) << packets()[0];
    // An empty capture says nothing; a real one fills the record and stops
    // that board.
    item<UniversalRemote>(95)->onCaptured.call(Json::object(), {});
    // The first call passes no code, and the editor must go on waiting. These calls stand for the
    // board's report, so no board is needed.
    EXPECT_TRUE(top<RemoteConditionDialog>()->waiting());
    item<UniversalRemote>(95)->onCaptured.call(Json::object(), {9000, 4500, 560});
    d = top<RemoteConditionDialog>();
    EXPECT_FALSE(d->waiting());
    EXPECT_EQ(record->data, (std::vector<std::int64_t>{9000, 4500, 560}));
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("remote code received"));
    EXPECT_EQ(learning(95, false), 1);
    EXPECT_NE(packets().back().find("\"code\":9000"), std::string::npos) << packets().back();
    sender.sent.clear();
    press(d->okButton());
    EXPECT_EQ(saves, 1);
    // Transmitter 95 was already told to stop when its code arrived, so Ok must not tell it again.
    // Only 96 is still learning.
    EXPECT_EQ(learning(95, false), 0);
    EXPECT_EQ(learning(96, false), 1) << "Ok ends learning where nothing was captured";
    // This capture comes after the editor has closed. The three stored values must survive it, so
    // the editor may no longer be listening.
    item<UniversalRemote>(96)->onCaptured.call(Json::object(), {1, 2});
    EXPECT_EQ(record->data.size(), 3u) << "a late capture changes nothing";

    // A record with a code: nothing sent; Remove code learns again; Escape ends it.
    sender.sent.clear();
    d = open<RemoteConditionDialog>(record, true);
    EXPECT_TRUE(packets().empty());
    press(d->removeButton());
    // Removing the code empties the record at once, without waiting for Ok, and starts learning on
    // both transmitters again.
    EXPECT_TRUE(record->data.empty());
    EXPECT_EQ(learning(95, true) + learning(96, true), 2);
    QTest::keyClick(top<RemoteConditionDialog>(), Qt::Key_Escape);
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 0);
    // Escape has to stop both transmitters just as Ok would, but without reporting a save.
    EXPECT_EQ(learning(95, false) + learning(96, false), 2);
    EXPECT_EQ(saves, 0);
}

TEST_F(ConditionDialogs, SecurityChoicesReachTheRecordOnlyAfterTheRightPassword) {
    // Types the digits on the keypad one press at a time and submits them. Each character must be
    // a decimal digit, since its distance from '0' selects the button.
    auto typeOn = [](Keypad* pad, const char* digits) {
        for (const char* c = digits; *c; ++c) press(pad->digitButton(*c - '0'));
        press(pad->submitButton());
    };
    auto record = make<SecurityCondition>();
    auto* d = open<SecurityConditionDialog>(record, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Security status"));
    ASSERT_EQ(d->radios().size(), 3);
    EXPECT_EQ(d->radios()[2]->text(), QStringLiteral("If the security horn is activated"));
    EXPECT_TRUE(d->radios()[0]->isChecked());
    ASSERT_NE(d->panelButton(), nullptr);
    EXPECT_EQ(d->panelButton()->text(), QStringLiteral("Alarm"));
    press(d->radios()[1]);
    press(d->panelButton());
    press(top<PickerDialogBase>()->choices()[1]);
    EXPECT_EQ(d->panelButton()->text(), QStringLiteral("Villa alarm"));
    closeByFrame(d);
    EXPECT_EQ(record->id, 0);
    // The chosen row and panel lived in the dialog alone: after the close the record still has id
    // 0 and its initial mode 1.
    EXPECT_EQ(record->mode, 1);

    d = open<SecurityConditionDialog>(record, true);
    press(d->radios()[2]);
    press(d->doneButton());
    auto* login = top<LoginDialog>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->titleLabel()->text(), QStringLiteral("Enter Security Password"));
    typeOn(login->keypad(), "0000");
    // A wrong password leaves the same login dialog on top, and the record is neither written nor
    // reported.
    EXPECT_EQ(top<LoginDialog>(), login);
    EXPECT_EQ(record->mode, 1);
    EXPECT_EQ(saves, 0);
    // Clears the failed entry so that the second attempt starts from an empty keypad.
    login->keypad()->reset();
    typeOn(login->keypad(), "1234");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record->mode, 3);
    EXPECT_EQ(record->id, 60);
    EXPECT_EQ(host->stack().depth(), 0);

    // The action, with its texts; a stored mode without a row opens on the first.
    auto action = std::make_shared<ThenSecurity>();
    action->mode = 7;
    action->id = 61;
    std::shared_ptr<Then> got;
    // The callback captures a local by reference, so this editor has to finish within the test
    // body.
    ASSERT_TRUE(test::shell().programEditors->openAction(
        {.building = building, .owner = host->page(), .record = action, .done = [&](auto a) { got = a; }}));
    auto* a = top<SecurityThenDialog>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->radios()[0]->text(), QStringLiteral("Security be activated"));
    EXPECT_TRUE(a->radios()[0]->isChecked());
    EXPECT_EQ(a->panelButton()->text(), QStringLiteral("Villa alarm"));
    press(a->doneButton());
    typeOn(top<LoginDialog>()->keypad(), "1234");
    EXPECT_EQ(got, action);
    // Done writes the row that was shown, so the unknown mode 7 is replaced by 1 while the stored
    // panel 61 is kept.
    EXPECT_EQ(action->mode, 1);
    EXPECT_EQ(action->id, 61);
}

// The panel and mode each editor opens on, as a table: the stored mode's
// row (a mode without one: the first), the stored panel (none, or one the
// building lost: the first panel); the record stays as stored.
TEST_F(ConditionDialogs, ThePanelEditorsOpenOnTheStoredPanelAndMode) {
    // The first two columns are stored in the record, the last two are expected on screen. Panel
    // and mode fall back separately: 61 with mode 0 keeps its panel and opens on row 1, -4 with
    // mode 2 goes to panel 60 but keeps row 2, and 999 with mode 7 falls back on both.
    const struct {
        std::int64_t id, mode;
        std::int64_t panel;
        int row;
    } cases[] = {{0, 1, 60, 1}, {61, 2, 61, 2}, {60, 3, 60, 3}, {61, 0, 61, 1}, {999, 7, 60, 1}, {-4, 2, 60, 2}};
    openHost();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode);
        auto condition = make<SecurityCondition>();
        condition->id = c.id;
        condition->mode = c.mode;
        auto* d = open<SecurityConditionDialog>(condition, true);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->selectedSecurity()->id, c.panel);
        EXPECT_EQ(d->chosenMode(), c.row);
        EXPECT_EQ(d->selectedMode(), securityConditionModeOf(c.row));
        // Rows count from 1 and the radio buttons from 0, hence the minus one.
        EXPECT_TRUE(d->radios()[c.row - 1]->isChecked());
        closeByFrame(d);
        // The fallbacks must stay in the dialog: even an id that matches no panel is still in the
        // record after closing.
        EXPECT_EQ(condition->id, c.id);
        EXPECT_EQ(condition->mode, c.mode);

        // The action's editor goes through the same rows, so the two editors cannot drift apart in
        // how they choose a panel and a mode.
        auto action = std::make_shared<ThenSecurity>();
        action->id = c.id;
        action->mode = c.mode;
        ASSERT_TRUE(
            test::shell().programEditors->openAction({.building = building, .owner = host->page(), .record = action}));
        auto* a = top<SecurityThenDialog>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->selectedSecurity()->id, c.panel);
        EXPECT_EQ(a->selectedMode(), securityThenModeOf(c.row));
        EXPECT_TRUE(a->radios()[c.row - 1]->isChecked());
        closeByFrame(a);
        EXPECT_EQ(action->id, c.id);
        EXPECT_EQ(action->mode, c.mode);
    }
}

TEST_F(ConditionDialogs, ASinglePanelShowsNoPanelLineAndIsSavedOnRightPassword) {
    // Logs in again as a user with a single panel, in place of the one from SetUp, so there is
    // nothing to pick and no panel button.
    logIn(test::securityUser({}));  // panel 60 alone
    auto record = make<SecurityCondition>();
    record->id = 999;  // a panel the building lost: the first one
    auto* d = open<SecurityConditionDialog>(record, false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->panelButton(), nullptr);
    EXPECT_EQ(d->selectedSecurity()->id, 60);
    press(d->doneButton());
    Keypad* pad = top<LoginDialog>()->keypad();
    for (int digit : {1, 2, 3, 4}) press(pad->digitButton(digit));
    press(pad->submitButton());
    EXPECT_EQ(saves, 1);
    // The id becomes 60 although no panel was picked by hand: Done saves the panel the editor had
    // fallen back to, once the password is accepted.
    EXPECT_EQ(record->id, 60);
    EXPECT_EQ(record->mode, 1);
}

TEST_F(ConditionDialogs, EditorsOpenWhereTheBuildingHasNothingToOffer) {
    // Emptied after the login, so the editors meet a building with neither items nor regions. They
    // must still open and show their notice instead of failing on a missing first item.
    building->items.clear();
    building->regions.clear();
    // The time condition, kind 1, is left out because it needs no item. Kinds 4 and 11 share their
    // editors with 3 and 10, which are in the list.
    for (std::int64_t type : {3, 5, 6, 7, 9, 10, 12, 13, 14, 15}) {
        SCOPED_TRACE(type);
        auto record = SmartScenarioCondition::make(type);
        auto* d = open<DialogOverlay>(record, true);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->findChild<QLabel*>(QStringLiteral("nothingToChoose")), nullptr);
        host->stack().closeAll();
        DialogHost::settle();
    }
}

// The conditions' pictures the families had not drawn are drawn, not glyphs.
TEST(ConditionPictures, InputAndMetersHaveArtwork) {
    for (ImagesList i : {ImagesList::Input, ImagesList::LuxMeterIcon, ImagesList::MultiMeter, ImagesList::LevelMeter,
                         ImagesList::RedShield}) {
        // A picture counts as drawn when it has a file in the resources and no glyph to stand in
        // for it. Rendering it at 48 by 48 then shows that the file is really there and can be
        // read.
        EXPECT_EQ(imageResource(i), QStringLiteral(":/ui/images/") + imageName(i) + QStringLiteral(".svg"));
        EXPECT_FALSE(imageGlyph(i).has_value());
        EXPECT_FALSE(imagePixmap(i, QSize(48, 48)).isNull());
    }
}

}  // namespace
