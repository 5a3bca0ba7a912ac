// The program view's lines over a building with an item of every kind a
// program names, driven by mouse events: each trigger and condition line of
// the twelve kinds shows its sentence and, tapped in edit mode, opens its
// kind's editor with the trigger flag its kind takes (the line's own flag
// for the time, item, thermostat, multimeter, fire detector and level meter
// editors, none for the others); an editor closed by its frame leaves the
// record as stored. Each action line opens its kind's editor too. When the
// building's items change the lines read them again, and a line whose
// sentence would be empty reads as an unknown item.
#include "ui/dialogs/dialog_host.h"

#include "core/json.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "services/auth.h"
#include "support/conditions_world.h"
#include "support/family_world.h"
#include "support/visual_order.h"
#include "ui/scenarios/action_editors_world.h"
#include "ui/scenarios/conditions/condition_dialog.h"
#include "ui/scenarios/every_kind_program.h"
#include "ui/scenarios/program_entries.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/context/music_step_hooks.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace mahal;
using test::DialogHost;

namespace program_view_lines_test {

using Section = SmartScenarioViewDialog::Section;

void press(QAbstractButton* b) {
    DialogHost::settle();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    DialogHost::settle();
}

using test::kEveryActionKind;
using test::kEveryConditionKind;
constexpr const auto& kKinds = kEveryConditionKind;

class ProgramViewLines : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::conditionsUser());
        program = test::everyConditionProgram(QStringLiteral("Every condition"));
        building->smartScenarios = {program};
    }
    void TearDown() override {
        host.reset();
        logOut();
    }
    SmartScenarioViewDialog* openView(Language language = Language::En) {
        host = std::make_unique<DialogHost>(QSize(1024, 700), language);
        auto* d = host->open<SmartScenarioViewDialog>(test::shell(), program, *building);
        DialogHost::settle();
        return d;
    }
    QStringList texts(const SmartScenarioViewDialog& d, Section s) const {
        QStringList out;
        for (const auto& e : d.entries(s)) out << e.text->text();
        return out;
    }
    // Taps a line as a person does: scrolled into sight first.
    void tapLine(SmartScenarioViewDialog& d, QPushButton* body) {
        if (auto* scroll = d.findChild<QScrollArea*>()) scroll->ensureWidgetVisible(body);
        press(body);
    }

    std::unique_ptr<DialogHost> host;
    std::shared_ptr<SmartScenario> program;
};

TEST_F(ProgramViewLines, EveryKindsLineOpensItsEditorWithItsTriggerFlagAndClosingChangesNothing) {
    SmartScenarioViewDialog* d = openView();
    ASSERT_NE(d, nullptr);
    // The lines read as their sentences, found through the lookup or not.
    for (const bool trigger : {true, false}) {
        const auto& records = trigger ? program->triggers : program->conditions;
        const Section section = trigger ? Section::Triggers : Section::Conditions;
        ASSERT_EQ(d->entries(section).size(), std::size(kKinds));
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(kKinds[i].json);
            const QString sentence = conditionSentence(*records[i], trigger, *building);
            EXPECT_FALSE(sentence.trimmed().isEmpty());
            EXPECT_EQ(d->entries(section)[i].text->text(), sentence);
            const ItemLookup lookup(*building);
            EXPECT_EQ(conditionSentence(*records[i], trigger, *building, &lookup), sentence);
        }
    }
    EXPECT_EQ(d->entries(Section::Triggers)[4].text->text().toStdString(),
              "Hall lamp be On and will not change status within 1 Minute and 30 Second ");
    EXPECT_EQ(d->entries(Section::Conditions)[3].text->text().toStdString(), "Villa alarm be Off");

    // In read mode a tap opens nothing.
    press(d->entries(Section::Triggers)[0].body);
    EXPECT_EQ(host->stack().top(), d);

    press(d->editButton());
    ASSERT_TRUE(d->isEditing());
    for (const bool trigger : {true, false}) {
        const Section section = trigger ? Section::Triggers : Section::Conditions;
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            SCOPED_TRACE(std::string(trigger ? "trigger " : "condition ") + kKinds[i].json);
            const auto& record = (trigger ? program->triggers : program->conditions)[i];
            const std::string stored = dumpCompact(record->toJson());
            tapLine(*d, d->entries(section)[i].body);
            auto* editor = dynamic_cast<BaseDialogStructure*>(host->stack().top());
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(editor, d);
            EXPECT_EQ(editor->objectName().toStdString(), kKinds[i].editor);
            if (auto* c = dynamic_cast<ConditionDialog*>(editor)) {
                EXPECT_EQ(c->record(), record) << "the listed record itself";
                EXPECT_EQ(c->trigger(), kKinds[i].passesTrigger && trigger);
            }
            press(editor->closeButton());
            EXPECT_EQ(host->stack().top(), d);
            EXPECT_EQ(dumpCompact(record->toJson()), stored) << "opening and closing changed the record";
        }
    }
}

TEST_F(ProgramViewLines, TheLinesFollowTheBuildingsItems) {
    SmartScenarioViewDialog* d = openView();
    ASSERT_NE(d, nullptr);
    const QString lamp = d->entries(Section::Conditions)[4].text->text();
    ASSERT_TRUE(lamp.startsWith(QStringLiteral("Hall lamp "))) << lamp.toStdString();

    // A rename, a synchronisation: the lines read the names again, once
    // for several signals in a row.
    building->findItem(1)->storedName = QStringLiteral("Porch lamp");
    building->findItem(70)->storedName = QStringLiteral("Stairs");
    EXPECT_EQ(d->entries(Section::Conditions)[4].text->text(), lamp) << "not before the building says so";
    const QPushButton* before = d->entries(Section::Conditions)[4].body;
    Q_EMIT test::engine().auth().buildingsChanged();
    Q_EMIT test::engine().auth().buildingsChanged();
    DialogHost::settle();
    EXPECT_NE(d->entries(Section::Conditions)[4].body, before);
    EXPECT_TRUE(d->entries(Section::Conditions)[4].text->text().startsWith(QStringLiteral("Porch lamp ")));
    EXPECT_EQ(d->entries(Section::Triggers)[1].text->text(), QStringLiteral("Detect presence in Stairs and Kitchen "));

    // Items removed: each kind's own fallback, and the item change, whose
    // sentence is then empty, reads as an unknown item instead of a blank
    // line.
    std::erase_if(building->items, [](const std::shared_ptr<Item>& i) {
        return i && (i->id == 1 || i->id == 10 || i->id == 61 || i->id == 86);
    });
    Q_EMIT test::engine().auth().buildingsChanged();
    DialogHost::settle();
    EXPECT_EQ(conditionSentence(*program->conditions[4], false, *building), QString()) << "the sentence itself";
    EXPECT_EQ(d->entries(Section::Conditions)[4].text->text(), QStringLiteral("Unknown item"));
    EXPECT_EQ(d->entries(Section::Triggers)[2].text->text(), QStringLiteral("Unknown key"));
    EXPECT_EQ(d->entries(Section::Triggers)[3].text->text(), QStringLiteral("Unknown item")) << "the panel";
    EXPECT_EQ(d->entries(Section::Triggers)[9].text->text(), QStringLiteral("Unknown item")) << "the multimeter";
    // The same in Persian.
    host.reset();
    d = openView(Language::Fa);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->entries(Section::Conditions)[4].text->text(), QStringLiteral("آیتم شناسایی نشد"));

    // A view that has closed hears nothing.
    host->stack().closeAll();
    DialogHost::settle();
    Q_EMIT test::engine().auth().buildingsChanged();
    DialogHost::settle();
}

TEST_F(ProgramViewLines, AClockTimeReadsHourFirstInEveryLanguageAndDirection) {
    for (const Language language : {Language::Fa, Language::En, Language::Ar}) {
        SCOPED_TRACE(int(language));
        AppLocalizations::setCurrent(language);
        // A trigger at 18:30, a condition from 18:30 to 7:05.
        program->triggers = {SmartScenarioCondition::fromJson(Json::parse(
            R"({"type":1,"min1":1110,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":false})"))};
        program->conditions = {SmartScenarioCondition::fromJson(Json::parse(
            R"({"type":1,"min1":1110,"min2":425,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":true})"))};
        host.reset();
        SmartScenarioViewDialog* d = openView(language);
        ASSERT_NE(d, nullptr);
        const QString trigger = d->entries(Section::Triggers).at(0).text->text();
        const QString range = d->entries(Section::Conditions).at(0).text->text();
        // The logical text holds the hour first, each time in its own run.
        EXPECT_TRUE(trigger.contains(leftToRight(QStringLiteral("18 : 30")))) << trigger.toStdString();
        EXPECT_TRUE(range.contains(leftToRight(QStringLiteral("18 : 30")))) << range.toStdString();
        EXPECT_TRUE(range.contains(leftToRight(QStringLiteral("7 : 05")))) << range.toStdString();
        // On screen, whichever way the line runs.
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const QString seen = test::visualOrder(trigger, direction, d->entries(Section::Triggers).at(0).text->font());
            EXPECT_TRUE(seen.contains(QStringLiteral("18 : 30"))) << seen.toStdString();
            const QString seenRange = test::visualOrder(range, direction);
            EXPECT_TRUE(seenRange.contains(QStringLiteral("18 : 30"))) << seenRange.toStdString();
            EXPECT_TRUE(seenRange.contains(QStringLiteral("7 : 05"))) << seenRange.toStdString();
        }
    }
}

// Every action kind's line opens its kind's editor over the listed action;
// its frame closes it with the action as stored.
class ProgramViewActionLines : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::actionEditorsUser());
        test::addActionEditorRemotes(*building);
        test::addActionEditorScenes(*building);
    }
    void TearDown() override { logOut(); }
};

TEST_F(ProgramViewActionLines, EveryActionLineOpensItsEditor) {
    const auto& kinds = kEveryActionKind;
    auto program = test::everyActionProgram(QStringLiteral("Every action"));
    building->smartScenarios = {program};
    DialogHost host({1024, 700}, Language::En);
    auto* d = host.open<SmartScenarioViewDialog>(test::shell(), program, *building);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->entries(Section::Actions).size(), std::size(kinds));
    EXPECT_TRUE(d->entries(Section::Actions)[3].text->text().startsWith(QStringLiteral("After ")));
    press(d->editButton());
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].editor);
        const auto& action = program->thenList[i];
        const std::string stored = dumpCompact(action->toJson(program->id));
        QPushButton* body = d->entries(Section::Actions)[i].body;
        EXPECT_EQ(d->entries(Section::Actions)[i].text->text(),
                  delayPrefix(action->delay) + entrySentence(*action, *building));
        if (auto* scroll = d->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(body);
        press(body);
        auto* editor = dynamic_cast<BaseDialogStructure*>(host.stack().top());
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, d);
        EXPECT_EQ(editor->objectName().toStdString(), kinds[i].editor);
        if (kinds[i].type == 3) {  // this building has no alarm panel
            EXPECT_NE(editor->findChild<QLabel*>(QStringLiteral("nothingToChoose")), nullptr);
        }
        press(editor->closeButton());
        EXPECT_EQ(host.stack().top(), d);
        EXPECT_EQ(dumpCompact(action->toJson(program->id)), stored) << "opening and closing changed the action";
    }
}

}  // namespace program_view_lines_test
