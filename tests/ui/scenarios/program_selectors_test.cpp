// The pickers of a new trigger's, condition's and action's kind: the tiles
// a building offers by its items (a table, one building a row), their
// titles in every language, the grid's columns on both sides of 400
// pixels, a tile chosen with the mouse or the keyboard handing over a new
// record with the first values of its kind (as JSON), and the frame's
// close handing over nothing.
#include "ui/dialogs/dialog_host.h"

#include "core/json.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"
#include "support/program_families.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace program_selectors_test {

// Checks which kinds of trigger, condition and action a building offers, what a newly made record
// of a kind holds, and how the two picker dialogs show the kinds and hand one over. The tile tests
// log in a user with chosen items and read the tiles straight from the functions, or through a
// dialog opened on a DialogHost. This helper reduces tiles to their type numbers in the order
// offered, so comparing its result checks the order as well as the set.
std::vector<std::int64_t> typesOf(const std::vector<ProgramKindTile>& tiles) {
    std::vector<std::int64_t> out;
    for (const auto& t : tiles) out.push_back(t.type);
    return out;
}

class ProgramSelectors : public ::testing::Test, public FamilyWorld {
protected:
    // Logs in afresh with just the given items, so one test can go through several buildings in
    // turn. The scenarios are cleared after the login, and the single one added back carries only
    // an id: its presence is what the action tiles are tested for.
    void world(Json items, bool scenes = false) {
        logIn(familyUser(programFamilyTypes(), std::move(items)));
        building->scenarios.clear();
        if (scenes) {
            auto s = std::make_shared<Scenario>();
            s->id = QStringLiteral("1");
            building->scenarios.push_back(s);
        }
    }
};

}  // namespace program_selectors_test

using namespace program_selectors_test;

// The lists are compared as vectors, so order matters. The alarm panel row expects actions {4, 3},
// with 3 after 4, and the row with a GSM module and a player expects {1, 2, 5, 4, 6, 8}, which is
// not numeric order either.
TEST_F(ProgramSelectors, TilesFollowTheBuildingsItems) {
    struct Row {
        const char* what;
        Json items;
        bool scenes;
        std::vector<std::int64_t> triggers, conditions, actions;
    };
    const Row rows[] = {
        {"no items", Json::array(), false, {1}, {1}, {4}},
        {"no items, a scene", Json::array(), true, {1}, {1}, {1, 4}},
        {"a light", Json::array({programFamilyItem(101, 1)}), false, {1, 7}, {1, 7}, {4}},
        {"a motion sensor and a key", Json::array({programFamilyItem(102, 8), programFamilyItem(103, 7)}), false, {1, 3, 5}, {1, 3, 5}, {4}},
        {"an input", Json::array({programFamilyItem(104, 6)}), false, {1, 9}, {1, 9}, {4}},
        {"an alarm panel", Json::array({programFamilyItem(105, 19)}), false, {1, 6}, {1, 6}, {4, 3}},
        {"a thermostat measuring temperature", Json::array({programFamilyItem(106, 28, Json{{"has_temp", 1}})}), false, {1, 10},
         {1, 10}, {4}},
        {"a thermostat measuring neither", Json::array({programFamilyItem(107, 28, Json{{"has_temp", 0}})}), false, {1}, {1}, {4}},
        {"an IR remote", Json::array({programFamilyItem(108, 24)}), false, {1, 8}, {1}, {4, 7}},
        {"the meters and a fire detector", Json::array({programFamilyItem(109, 32), programFamilyItem(110, 35), programFamilyItem(111, 16), programFamilyItem(112, 44)}),
         false, {1, 12, 13, 14, 15}, {1, 12, 13, 14, 15}, {4}},
        {"a GSM module and a player, a scene", Json::array({programFamilyItem(113, 20), programFamilyItem(114, 12)}), true, {1}, {1},
         {1, 2, 5, 4, 6, 8}},
    };
    for (const Row& r : rows) {
        world(r.items, r.scenes);
        // The flag asks for triggers when true and for conditions when false. The two differ in
        // one row only: the IR remote adds kind 8 to the triggers, while its conditions stay {1}.
        EXPECT_EQ(typesOf(conditionTiles(*building, true)), r.triggers) << r.what;
        EXPECT_EQ(typesOf(conditionTiles(*building, false)), r.conditions) << r.what;
        EXPECT_EQ(typesOf(actionTiles(*building)), r.actions) << r.what;
    }
}

// Kinds are made by number without a building, and each record is compared through its JSON, so
// this pins the values a new record would be stored with as well as the fields in memory.
TEST_F(ProgramSelectors, NewRecordsStartWithTheirKindsValues) {
    const std::pair<std::int64_t, const char*> conditions[] = {
        {3, R"({"type":3,"sensors":[]})"},
        {5, R"({"type":5,"id":0,"st":true,"ksTime":0})"},
        {9, R"({"type":9,"id":0,"st":true,"ksTime":0})"},
        {7, R"({"type":7,"id":0,"st":0,"ksTime":0})"},
        {6, R"({"type":6,"id":0,"mode":1})"},
        {10, R"({"type":10,"id":0,"compare":0,"temp1":20,"temp2":30,"hum1":60,"hum2":70,"ksTime":0})"},
        {8, R"({"type":8,"remoteId":0,"data":[]})"},
        {12, R"({"type":12,"id":0,"lux":0,"biggerThan":true,"ksTime":0})"},
        {13, R"({"type":13,"id":0,"compare":0,"value1":0,"value2":0,"ksTime":0})"},
        {14, R"({"type":14,"id":0})"},
        {15, R"({"type":15,"id":0,"sensorId":0,"percentage":0})"},
    };
    // The keys of the record's JSON with the selector's values (a record may
    // carry more keys of its own).
    const auto holds = [](const Json& record, const Json& wanted) {
        // Only the wanted keys are walked, so an extra key in the record passes while a missing
        // one fails. Returning an AssertionResult instead of a bool lets EXPECT_TRUE print the key
        // and the whole record.
        for (const auto& [key, value] : wanted.items()) {
            if (!record.contains(key)) return ::testing::AssertionFailure() << "no " << key << " in " << record.dump();
            const Json& got = record.at(key);
            // Two numbers are compared as doubles, so a temperature of 20 matches whether the
            // record keeps it as an integer or as 20.0. Strings, booleans, nulls and arrays must
            // be equal as JSON values.
            const bool same = (got.is_number() && value.is_number()) ? got.get<double>() == value.get<double>()
                                                                     : got == value;
            if (!same) return ::testing::AssertionFailure() << key << ": " << got.dump() << " in " << record.dump();
        }
        return ::testing::AssertionSuccess();
    };
    for (const auto& [type, json] : conditions) {
        const auto c = newCondition(type);
        ASSERT_TRUE(c) << type;
        EXPECT_TRUE(holds(c->toJson(), Json::parse(json))) << type;
    }
    // The time condition is checked for its type alone; its other first values are not fixed by
    // this test.
    const auto time = newCondition(1);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->toJson()["type"], 1);
    const std::pair<std::int64_t, const char*> actions[] = {
        {1, R"({"type":1,"id":"","delay":0})"},
        {2, R"({"type":2,"id":0,"item_id":0,"number":"","message":"","delay":0})"},
        {5, R"({"type":5,"id":0,"item_id":0,"recorder_id":0,"number":"","record_name":"","delay":0})"},
        {4, R"({"type":4,"items":[],"delay":0})"},
        {3, R"({"type":3,"id":0,"mode":1,"delay":0})"},
        {7, R"({"type":7,"remoteId":"","remoteName":"","remoteButtonName":"","delay":0})"},
        {6, R"({"type":6,"delay":0})"},
        {8, R"({"type":8,"delay":0})"},
    };
    for (const auto& [type, json] : actions) {
        const auto a = newAction(type);
        ASSERT_TRUE(a) << type;
        EXPECT_TRUE(holds(a->toJson(QString()), Json::parse(json))) << type;
    }
    EXPECT_TRUE(newAction(6)->toJson(QString()).contains("music")) << "a new music step (no player yet)";
    EXPECT_TRUE(newAction(7)->toJson(QString())["command"].is_null()) << "no command yet";
    // Then::make does build type 9, as the pictures test shows, so the refusal belongs to
    // newAction. A caller that passes a type on to newAction has to allow for null.
    EXPECT_EQ(newAction(9), nullptr) << "no screen makes a signal action";
}

// The comparison is exact, so the spacing is part of the expected text: two blanks after the first
// Persian word and one before the first Arabic word. The Arabic titles keep the English wording
// after their first word, and the action title is English throughout.
TEST_F(ProgramSelectors, TitlesInEveryLanguage) {
    struct Case {
        Language language;
        const char *trigger, *condition, *action;
    };
    const Case cases[] = {
        {Language::Fa, "اگر  یکی از شرایط زیر اتفاق افتاد", "و  یکی از شرایط زیر اتفاق افتاد",
         "آنگاه یکی از فرامین زیر اجرا شود"},
        {Language::En, "If one of the following conditions occurred", "and one of the following conditions occurred",
         "Then execute one of the following commands"},
        {Language::Ar, " لو one of the following conditions occurred", "و one of the following conditions occurred",
         "Then execute one of the following commands"},
    };
    for (const Case& c : cases) {
        AppLocalizations::setCurrent(c.language);
        EXPECT_EQ(ConditionSelectorDialog::title(true), QString::fromUtf8(c.trigger));
        EXPECT_EQ(ConditionSelectorDialog::title(false), QString::fromUtf8(c.condition));
        EXPECT_EQ(ThenSelectorDialog::title(), QString::fromUtf8(c.action));
    }
    // The current language is shared by the whole process, so it is set back to Persian; otherwise
    // tests run later would start in Arabic.
    AppLocalizations::setCurrent(Language::Fa);
}

// Item 101 of type 1 brings tile 7 and item 108 of type 24 brings tile 8, the same pairs as in the
// rows of the tiles test. The actions get tile 7 from the remote as well.
TEST_F(ProgramSelectors, ATileHandsOverANewRecordAndTheFrameNothing) {
    world(Json::array({programFamilyItem(101, 1), programFamilyItem(108, 24)}));
    // The widths stand on both sides of the limit: 399 gives 2 columns, while 400 and 1024 give 3.
    for (const QSize window : {QSize(399, 700), QSize(400, 700), QSize(1024, 700)}) {
        DialogHost host(window, Language::En);
        int calls = 0;
        std::shared_ptr<SmartScenarioCondition> got;
        // The depth is checked inside the callback, since only there can it be seen that the
        // picker left the stack before handing over its record. A receiver can therefore open the
        // next dialog without the picker still lying under it.
        auto* d = host.open<ConditionSelectorDialog>(*building, true, [&](std::shared_ptr<SmartScenarioCondition> c) {
            ++calls;
            got = std::move(c);
            EXPECT_EQ(host.stack().depth(), 0) << "the picker closes first";
        });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->columns(), window.width() >= 400 ? 3 : 2) << window.width();
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("If one of the following conditions occurred"));
        ASSERT_NE(d->tile(8), nullptr) << "the remote key press as a trigger";
        QTest::mouseClick(d->tile(7), Qt::LeftButton, {}, d->tile(7)->rect().center());
        // The events have to run before the counter is read, as the handover need not be finished
        // when the click returns.
        DialogHost::settle();
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->type, 7);

        // Closed by the frame: nothing handed over.
        d = host.open<ConditionSelectorDialog>(*building, false, [&](auto) { ++calls; });
        // The same building now asked for conditions: tile() returns null for a kind that is not
        // offered, which is why the tests check it before pressing.
        EXPECT_EQ(d->tile(8), nullptr) << "no remote key press among the conditions";
        QTest::mouseClick(d->closeButton(), Qt::LeftButton, {}, d->closeButton()->rect().center());
        DialogHost::settle();
        // The second dialog's callback raises the same counter, so a count still at 1 proves that
        // closing by the frame did not call it.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(host.stack().depth(), 0);
    }
    // The keyboard: Space on the tile that has the focus chooses it.
    DialogHost host({1024, 700}, Language::Fa);
    std::shared_ptr<Then> action;
    auto* d = host.open<ThenSelectorDialog>(*building, [&](std::shared_ptr<Then> a) { action = std::move(a); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("آنگاه یکی از فرامین زیر اجرا شود"));
    QPushButton* remote = d->tile(7);
    ASSERT_NE(remote, nullptr);
    remote->setFocus();
    // keyClick sends both the press and the release; a QPushButton clicks when Space is released,
    // so a press alone would choose nothing.
    QTest::keyClick(remote, Qt::Key_Space);
    DialogHost::settle();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->type, 7);
    EXPECT_EQ(action->delay, 0);
}
