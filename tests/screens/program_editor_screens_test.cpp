// Renders of the program editor, the kind pickers and the repeat dialog in
// Persian, English and Arabic at a desktop and a phone window: the editor
// reading and editing a program of every trigger, condition and action
// kind; the trigger and action pickers of a building with every family;
// the repeat dialog's two tabs (the day tab with its listed dates) and the
// Persian date picker.
#include "model/building.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "support/family_world.h"
#include "support/program_families.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/persian_date_picker_dialog.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace mahal;

namespace {

// Builds one program holding many kinds of trigger, condition and action, and renders the editor,
// the kind pickers and the repeat dialog with it. enter() logs in to a building with one item per
// listed family and puts a new program in place, so a change made by one render does not carry
// over to the next. Renders that need another repeat rule change the program after enter() and
// before opening the dialog. Clicks and scrolling come after a settle, because they depend on laid
// out widgets.
class ProgramEditorRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Fixes the time at 17 December 2026, 10:30, so that whatever depends on the current date
    // looks the same in each run.
    test::ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(10, 30))};

    void enter() {
        Json items = Json::array();
        // The id is raised before use: type 1 becomes item 201, type 44 item 212, and type 28,
        // added separately for its has_temp option, item 213.
        int id = 200;
        for (int type : {1, 6, 7, 8, 12, 16, 19, 20, 24, 32, 35, 44}) items.push_back(test::programFamilyItem(++id, type));
        items.push_back(test::programFamilyItem(++id, 28, Json{{"has_temp", 1}}));
        logIn(test::familyUser(test::programFamilyTypes(), items));
        // Comes after logIn(), which provides the building. The scenario list holds a single
        // default Scenario.
        building->scenarios = {std::make_shared<Scenario>()};
        program = std::make_shared<SmartScenario>();
        program->id = QStringLiteral("1765000100");
        program->name = inLanguage("چراغ های شب", "Night lights", "أضواء الليل");
        program->repeat.repeatType = ScenarioRepeatType::WeekDays;
        // 0x41 | 0x08 is 0x49, which sets bits 0, 3 and 6: three days out of the week, not all
        // next to each other.
        program->repeat.days = 0x41 | 0x08;
        program->repeat.mode = 1;
        program->repeat.timeout = 3600;
        // Triggers and conditions come from the same factory; the list an object is put in decides
        // its role. Kinds 1 to 8, without 2 and 4, go to the triggers and 9 to 15 to the
        // conditions.
        for (int type : {1, 3, 5, 6, 7, 8}) program->triggers.push_back(SmartScenarioCondition::make(type));
        for (int type : {9, 10, 11, 12, 13, 14, 15}) program->conditions.push_back(SmartScenarioCondition::make(type));
        for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            auto a = Then::make(type);
            // Only the action of kind 4 gets a delay, so the list shows one delayed action among
            // undelayed ones.
            a->delay = type == 4 ? 90000 : 0;
            program->thenList.push_back(a);
        }
        // The building and the fixture share this one object, so later changes through program
        // also reach the building's list.
        building->smartScenarios = {program};
    }
    QWidget* page(MyApp& window) { return window.router().currentPage(); }
    // Logging out does not free the program: the fixture's own pointer keeps it until the fixture
    // is destroyed.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
    std::shared_ptr<SmartScenario> program;
};

TEST_F(ProgramEditorRenders, EditorInBothModes) {
    // The dialog opens for reading, so this render needs no click; the edit renders below press
    // the edit button.
    renderAll("program_editor", "view", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openDialog<SmartScenarioViewDialog>(page(window), test::shell(), program, *building), nullptr);
        test::settle();
    });
    renderAll("program_editor", "edit", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* d = openDialog<SmartScenarioViewDialog>(page(window), test::shell(), program, *building);
        ASSERT_NE(d, nullptr);
        test::settle();
        // The click goes to the centre of the button's rectangle, which has its final size only
        // after the settle above.
        QTest::mouseClick(d->editButton(), Qt::LeftButton, {}, d->editButton()->rect().center());
        test::settle();
    });
    renderAll("program_editor", "edit_actions", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* d = openDialog<SmartScenarioViewDialog>(page(window), test::shell(), program, *building);
        ASSERT_NE(d, nullptr);
        test::settle();
        QTest::mouseClick(d->editButton(), Qt::LeftButton, {}, d->editButton()->rect().center());
        test::settle();
        auto* scroll = d->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Scrolls to the bottom to bring the actions into view. The maximum is read after settling
        // in edit mode, as the scroll range follows from the height of the laid out content.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::settle();
    });
    renderAll("program_editor", "dates", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Replaces the week day rule from enter() before the dialog is built, so the editor opens
        // with the date list. The days value set earlier stays in the object.
        program->repeat.repeatType = ScenarioRepeatType::DateList;
        program->repeat.dateList = {1, 80, 200};
        program->repeat.mode = 3;
        program->repeat.interval = 5400;
        ASSERT_NE(openDialog<SmartScenarioViewDialog>(page(window), test::shell(), program, *building), nullptr);
        test::settle();
    });
}

TEST_F(ProgramEditorRenders, KindPickers) {
    renderAll("program_editor", "trigger_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The flag selects the trigger version of the picker. The callback is empty because the
        // render picks nothing.
        ASSERT_NE(openDialog<ConditionSelectorDialog>(page(window), *building, true, [](auto) {}), nullptr);
        test::settle();
    });
    renderAll("program_editor", "action_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openDialog<ThenSelectorDialog>(page(window), *building, [](auto) {}), nullptr);
        test::settle();
    });
}

TEST_F(ProgramEditorRenders, RepeatDialogTabsAndDatePicker) {
    renderAll("program_editor", "repeat_in_day", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Opened without touching the tab bar, so the picture shows the tab the dialog starts on.
        ASSERT_NE(openDialog<RepeatDialog>(page(window), [](SmartScenario&) {}, program), nullptr);
        test::settle();
    });
    // The day tab of a rule set up by setUp.
    const auto dayTab = [&](const char* what, const std::function<void(Repeat&)>& setUp) {
        renderAll("program_editor", what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            enter();
            // Must run between enter(), which sets up a week day rule again, and the opening of
            // the dialog, which is handed the program.
            setUp(program->repeat);
            auto* d = openDialog<RepeatDialog>(page(window), [](SmartScenario&) {}, program);
            ASSERT_NE(d, nullptr);
            test::settle();
            // Tabs count from 0, so tabRect(1) is the second tab. Its position is only known after
            // the settle above.
            QTest::mouseClick(d->tabBar(), Qt::LeftButton, {}, d->tabBar()->tabRect(1).center());
            test::settle();
        });
    };
    dayTab("repeat_daily", [](Repeat& r) {
        r.repeatType = ScenarioRepeatType::Daily;
        r.everySomeDays = 3;
    });
    // Four dates here, against three in the editor's render, to fill the list of the day tab.
    dayTab("repeat_dates", [](Repeat& r) {
        r.repeatType = ScenarioRepeatType::DateList;
        r.dateList = {1, 80, 200, 351};
    });
    renderAll("program_editor", "date_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The same day as the fixed clock; the two must be changed together. The range offered
        // comes from the repeat dialog's own first and last day.
        const QDate today(2026, 12, 17);
        ASSERT_NE(openDialog<PersianDatePickerDialog>(page(window), today, RepeatDialog::firstDay(),
                                                      RepeatDialog::lastDay(), [](QDate) {}),
                  nullptr);
        test::settle();
    });
}

}  // namespace
