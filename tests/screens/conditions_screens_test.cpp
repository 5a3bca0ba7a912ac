// Renders of the trigger and condition editors and the alarm-panel
// action's, in Persian, English and Arabic at a desktop and a phone
// window, each as it opens on a record of the demo-like world (the item,
// key and input tiles with one chosen, the level meter's sensor, the lux
// and multimeter rows, the presence tiles, the fire detectors, the time
// sections and the section picker in both kinds, the thermostat's rollers
// with "between", the remote code waiting and received, the alarm panel).
#include "model/building.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/key_input_conditions.h"
#include "model/scenarios/conditions/multimeter_condition.h"
#include "model/scenarios/conditions/remote_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "model/scenarios/conditions/thermostat_condition.h"
#include "model/scenarios/conditions/time_condition.h"
#include "support/conditions_world.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/scenarios/conditions/item_condition_dialogs.h"
#include "ui/scenarios/conditions/meter_condition_dialogs.h"
#include "ui/scenarios/conditions/security_condition_dialogs.h"
#include "ui/scenarios/conditions/thermostat_remote_condition_dialogs.h"
#include "ui/scenarios/conditions/time_condition_dialogs.h"
#include "ui/scenarios/every_kind_program.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"

#include <gtest/gtest.h>

#include <QScrollArea>

using namespace mahal;

namespace {

class ConditionScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Builds the world anew for each window. It has to run before a test uses building, which
    // openEditor and the pickers take from the logged-in user.
    void enter() {
        // The world is handed the language function itself rather than finished texts, so its item
        // names can follow the language of the current render.
        logIn(test::conditionsUser(&ScreenRenders::inLanguage));
        // The two multimeters get different types, 1 and 0, so that the world holds one of each
        // for the rows that list them.
        item<MultiMeter>(85)->onUpdateItem(Json::parse(R"({"type":1})"));
        item<MultiMeter>(86)->onUpdateItem(Json::parse(R"({"type":0})"));
        building->locationValid = true;
    }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
    // Opens the record's editor through the editors' table.
    void openEditor(MyApp& window, std::shared_ptr<SmartScenarioCondition> record, bool trigger) {
        // No editor class is named here: the table gets the record, its building, the owner page
        // and the trigger flag, and has to find the editor from them. Each render therefore tests
        // that lookup as well as the drawing.
        ASSERT_TRUE(test::shell().programEditors->openCondition(
            {.building = building, .owner = window.router().currentPage(), .record = record, .trigger = trigger}));
        test::settle();
        // A lower bound, not an exact depth, so an editor that stacks a second dialog still
        // passes.
        ASSERT_GE(window.dialogs().depth(), 1);
    }
    // Renders the editor for one kind of record. The type number goes to
    // SmartScenarioCondition::make, and fill may then set fields on the result; without fill the
    // editor opens on the record just as it was made.
    void render(const char* what, std::int64_t type, bool trigger,
                const std::function<void(SmartScenarioCondition&)>& fill = {}) {
        renderAll("conditions", what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            enter();
            // A new record for each window, so edits made by one editor cannot show up in the next
            // image.
            auto record = SmartScenarioCondition::make(type);
            // An empty std::function tests false; calling it would throw std::bad_function_call.
            if (fill) fill(*record);
            openEditor(window, record, trigger);
        });
    }
};

TEST_F(ConditionScreens, ItemKeyAndInput) {
    render("item", 7, true, [](SmartScenarioCondition& r) {
        // The cast is to a reference, so it throws std::bad_cast if the type number passed to
        // render does not make this class. Number and class must be changed together, here and in
        // the other fill functions.
        auto& c = dynamic_cast<ItemCondition&>(r);
        c.id = 1;
        c.st = 1;
        c.ksTime = 90000;
    });
    render("key", 5, false, [](SmartScenarioCondition& r) { dynamic_cast<KeyCondition&>(r).id = 10; });
    render("input", 9, false);
}

TEST_F(ConditionScreens, MetersAndSensors) {
    render("level_meter", 15, true);
    render("lux", 12, false);
    render("multi_meter", 13, false, [](SmartScenarioCondition& r) {
        auto& c = dynamic_cast<MultiMeterCondition&>(r);
        c.compare = 2;
        c.value1 = 10;
        // Both values are set, one whole and one with a fraction, so the image shows how each is
        // written.
        c.value2 = 20.5;
    });
    render("sensor", 3, false,
           [](SmartScenarioCondition& r) { dynamic_cast<SensorCondition&>(r).sensors = {{70}}; });
    render("fire_detector", 14, true);
}

TEST_F(ConditionScreens, TimeAndItsPicker) {
    // The two ends are of different kinds. The first keeps the type the record was made with and
    // gets 870, which as minutes of a day is 14:30 (14 × 60 + 30). The second is a special time
    // with a negative min2, so the row must also cope with a minus.
    render("time", 1, false, [](SmartScenarioCondition& r) {
        auto& c = dynamic_cast<TimeCondition&>(r);
        c.min1 = 870;
        c.type2 = TimeCondition::kSpecialTime;
        c.min2 = -15;
        c.sp2 = 3;
    });
    // Opens the picker twice, first on a clock time and then on a special time, under separate
    // image names so that the second does not replace the first.
    for (const bool special : {false, true})
        renderAll("conditions", special ? "time_picker_special" : "time_picker_clock", QStringLiteral("/checkPhone"),
                  [&](MyApp& window) {
                      enter();
                      auto record = std::make_shared<TimeCondition>();
                      record->min1 = special ? 20 : 870;
                      record->type1 = special ? TimeCondition::kSpecialTime : TimeCondition::kClockTime;
                      // Set in both passes; type1 is what tells the two kinds apart.
                      record->sp1 = 3;
                      // The picker is opened directly rather than through the editor that normally
                      // leads to it. The last argument is an empty callback, since nothing is
                      // chosen during a render.
                      ASSERT_NE(openDialog<TimeConditionPickerDialog>(window.router().currentPage(), test::shell(),
                                                                      record, *building, 1, [] {}),
                                nullptr);
                      test::settle();
                  });
}

TEST_F(ConditionScreens, ThermostatAndRemote) {
    render("thermostat", 10, false, [](SmartScenarioCondition& r) {
        auto& c = dynamic_cast<ThermostatCondition&>(r);
        // Comparison 3 is the "between" case, which needs both temperatures. One is negative and
        // both have a fraction, so the rollers have to show sign and decimals: -5.3 and 23.7.
        c.compare = 3;
        c.temp1 = -5.3;
        c.temp2 = 23.7;
    });
    // The two remote renders differ in the record's data alone: left as made, the editor is still
    // waiting for a code; with two values in it, a code counts as received.
    render("remote_waiting", 8, true);
    render("remote_received", 8, true,
           [](SmartScenarioCondition& r) { dynamic_cast<RemoteCondition&>(r).data = {9000, 4500}; });
}

TEST_F(ConditionScreens, AlarmPanel) {
    render("security", 6, true);
    // Does not go through render, because that helper makes conditions while this record is an
    // action and is opened with openAction.
    renderAll("conditions", "security_action", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_TRUE(test::shell().programEditors->openAction({.building = building,
                                                              .owner = window.router().currentPage(),
                                                              .record = std::make_shared<ThenSecurity>()}));
        test::settle();
    });
}

// The program view over a program of every trigger and condition kind, each
// line naming the world's items: read as it opens, then scrolled to the
// conditions.
TEST_F(ConditionScreens, ProgramOfEveryKind) {
    for (const bool scrolled : {false, true})
        renderAll("conditions", scrolled ? "program_view_conditions" : "program_view", QStringLiteral("/checkPhone"),
                  [&](MyApp& window) {
                      enter();
                      auto program = test::everyConditionProgram(inLanguage("همه شرط‌ها", "Every condition", "كل الشروط"));
                      // Replaces the building's programs with this one before the dialog opens, so
                      // the view is given a program that its building also holds.
                      building->smartScenarios = {program};
                      auto* d = openDialog<SmartScenarioViewDialog>(window.router().currentPage(), test::shell(),
                                                                    program, *building);
                      ASSERT_NE(d, nullptr);
                      test::settle();
                      // Leaves the callback, not the test: the first pass is drawn as the dialog
                      // opens, at the top.
                      if (!scrolled) return;
                      auto* scroll = d->findChild<QScrollArea*>();
                      ASSERT_NE(scroll, nullptr);
                      const auto& lines = d->entries(SmartScenarioViewDialog::Section::Conditions);
                      // Checked because back() on an empty list is undefined.
                      ASSERT_FALSE(lines.empty());
                      // Brings the last condition's line into view. The settle above has to come
                      // first, as scrolling to a widget depends on the layout having placed it;
                      // the one below lets the new position be drawn.
                      scroll->ensureWidgetVisible(lines.back().body);
                      test::settle();
                  });
}

}  // namespace
