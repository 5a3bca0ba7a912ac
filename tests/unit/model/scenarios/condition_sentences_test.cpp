// The triggers' and conditions' sentences, one table of cases in Persian,
// English and Arabic: every piece and blank, the state words by the line's
// kind, the closing clause, the number forms, the presence list and its
// cut, the time sections, and each fallback when the building lost what a
// record names; the item lookup gives the same sentences as the search;
// the security condition's modes.
#include "core/duration.h"
#include "model/building.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "model/scenarios/conditions/security_condition.h"
#include "model/scenarios/conditions/time_condition.h"
#include "support/conditions_world.h"
#include "support/family_world.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Each test parses JSON records with SmartScenarioCondition::fromJson and compares the sentences
// made from them with literal texts, in a building that the fixture logs in to. The current
// language is one setting shared by the whole process, so it is set before a record is parsed and
// put back to Persian after each test. The table test phrases every record twice, with and without
// an ItemLookup, and expects the same text. The other test covers what a record keeps from the
// language it was read in, and the stored numbers of the security modes.
class ConditionSentences : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::conditionsUser());
        // The multimeter rows depend on these two updates: with type 1 item 85 reads as Voltage in
        // volt, with type 0 item 86 reads as Current in amper.
        item<MultiMeter>(85)->onUpdateItem(Json::parse(R"({"type":1})"));
        item<MultiMeter>(86)->onUpdateItem(Json::parse(R"({"type":0})"));
    }
    // Both tests end with another language set than they may have begun with, and the setting
    // outlives the fixture, so without this the next test in the process would start in English.
    void TearDown() override { AppLocalizations::setCurrent(Language::Fa); }
};

// One row: a record, how it is to be read, and its exact text. The expected text is a QString and
// not a char pointer because some rows are joined at run time from clause().
struct ConditionCase {
    const char* what;
    const char* record;
    // The same record has two wordings: the key "Door bell" that is on ends in "وصل شد" as a
    // trigger (true) and in "وصل باشد" as a condition (false).
    bool trigger;
    Language language;
    QString expected;
};

// Builds the closing clause expected for a record whose ksTime is not 0; rows with ksTime 0 end
// without it. Only Persian has its own wording, so Arabic gets the English words around a duration
// that is still asked for in Arabic.
QString clause(Language l, std::int64_t ms) {
    const QString t = Time::fromMilliseconds(ms).getTimeString(l);
    return l == Language::Fa ? QStringLiteral("و در مدت ") + t + QStringLiteral(" تغییر وضعیت ندهد")
                             : QStringLiteral("and will not change status within ") + t;
}

// Runs every row through the same two comparisons, so a new kind or fallback needs only a new row.
// Texts must match character by character, blanks included.
TEST_F(ConditionSentences, EveryKindInEveryLanguage) {
    using L = Language;
    // A blank as a QString makes the leading and closing blanks countable, and gives each + a
    // QString operand, since two plain literals cannot be added.
    const QString s = QStringLiteral(" ");
    const ConditionCase cases[] = {
        // Keys and inputs: two blanks first, the state word by the line.
        {"key trigger on", R"({"type":5,"id":10,"st":true,"ksTime":0})", true, L::Fa, s + s + "Door bell" + s + "وصل شد" + s},
        {"key condition on", R"({"type":5,"id":10,"st":true,"ksTime":0})", false, L::Fa, s + s + "Door bell" + s + "وصل باشد" + s},
        {"key on, English", R"({"type":5,"id":10,"st":true,"ksTime":0})", false, L::En, s + s + "Door bell be On "},
        {"input off, Arabic condition", R"({"type":9,"id":72,"st":false,"ksTime":0})", false, L::Ar, s + s + "Door key" + s + "يكون خارجًا" + s},
        {"input off, Arabic trigger", R"({"type":9,"id":72,"st":false,"ksTime":0})", true, L::Ar, s + s + "Door key be Off "},
        {"input with a wait", R"({"type":9,"id":72,"st":true,"ksTime":90000})", true, L::En, s + s + "Door key be On " + clause(L::En, 90000)},
        {"key gone", R"({"type":5,"id":999,"st":true})", true, L::Fa, "کلید نامشخص"},
        {"input gone", R"({"type":9,"id":999,"st":true})", true, L::En, "Unknown input"},
        // Items: "st" 1 is on, any other number off; a lost item reads as nothing.
        {"item on", R"({"type":7,"id":1,"st":1,"ksTime":0})", true, L::En, "Hall lamp be On "},
        {"item st 2", R"({"type":7,"id":1,"st":2,"ksTime":0})", false, L::Fa, "Hall lamp" + s + "قطع باشد" + s},
        {"item with a wait", R"({"type":7,"id":1,"st":0,"ksTime":2500})", true, L::Fa, "Hall lamp" + s + "قطع شد" + s + clause(L::Fa, 2500)},
        {"item gone", R"({"type":7,"id":999,"st":1})", true, L::En, ""},
        // Level meters: the sensor's level, Persian in every language.
        {"level trigger", R"({"type":15,"id":81,"sensorId":6,"percentage":1})", true, L::En, "Tank" + s + "وقتی سطح به 80% رسید" + s},
        {"level condition", R"({"type":15,"id":81,"sensorId":5,"percentage":1})", false, L::Ar, "Tank" + s + "وقتی سطح 30% باشد" + s},
        {"level sensor gone", R"({"type":15,"id":81,"sensorId":9,"percentage":1})", true, L::Fa, "Tank" + s + "وقتی سطح به 0% رسید" + s},
        {"level meter gone", R"({"type":15,"id":1,"sensorId":5,"percentage":1})", true, L::En, "Unknown item"},
        // Lux.
        {"lux more, condition", R"({"type":12,"id":83,"lux":40,"biggerThan":true,"ksTime":0})", false, L::En, "brightness of Yard lux be more than 40 precent "},
        {"lux more, trigger", R"({"type":12,"id":83,"lux":40,"biggerThan":true,"ksTime":0})", true, L::En, "brightness of Yard lux be more than 40 percent "},
        {"lux less, Persian", R"({"type":12,"id":83,"lux":7,"biggerThan":false,"ksTime":0})", false, L::Fa, "روشنایی Yard lux کمتر از 7 درصد باشد "},
        {"lux gone, Arabic", R"({"type":12,"id":999,"lux":7,"biggerThan":false,"ksTime":0})", true, L::Ar, "brightness of مجهول be less than 7 percent "},
        // Multimeters: two decimals, the unit right after the last number.
        {"multi between", R"({"type":13,"id":85,"compare":2,"value1":10,"value2":20.5,"ksTime":0})", false, L::En, "Voltage of Mains between 10.00 and 20.50volt "},
        {"multi between, Persian", R"({"type":13,"id":85,"compare":2,"value1":10,"value2":20.5,"ksTime":0})", false, L::Fa, "ولتاژ Mains بین 10.00 و 20.50ولت "},
        {"multi less, Arabic", R"({"type":13,"id":86,"compare":0,"value1":1.5,"value2":0,"ksTime":0})", true, L::Ar, "Current of Pump less than 1.50amper "},
        {"multi compare 5", R"({"type":13,"id":86,"compare":5,"value1":1.5,"value2":0,"ksTime":0})", true, L::En, "Current of Pump amper "},
        {"multi on a lamp", R"({"type":13,"id":1,"compare":0,"value1":1,"value2":0})", true, L::Fa, "آیتم شناسایی نشد"},
        // Thermostats: one decimal; the thermostat is not named.
        {"humidity between", R"({"type":11,"id":90,"compare":3,"temp1":20,"temp2":30,"hum1":60,"hum2":70,"ksTime":0})", false, L::En, " humidity between 60.0 percent and 70.0 percent "},
        {"new temperature", R"({"type":10,"id":0,"compare":0,"temp1":20,"temp2":30,"hum1":60,"hum2":70,"ksTime":0})", true, L::Fa, " دما برابر با 20.0 درجه "},
        {"temperature between, Arabic", R"({"type":10,"id":0,"compare":3,"temp1":-5.3,"temp2":30,"hum1":60,"hum2":70,"ksTime":0})", false, L::Ar, " temperature between -5.3 degree و 30.0 degree "},
        {"compare 9", R"({"type":10,"id":0,"compare":9,"temp1":25,"temp2":30,"hum1":60,"hum2":70,"ksTime":0})", false, L::En, " temperature  25.0 degree "},
        // Remote, panel, presence, fire.
        {"remote", R"({"type":8,"remoteId":3,"data":[1,2]})", true, L::Fa, "دکمه ریموت فشرده شد"},
        {"remote, English", R"({"type":8,"remoteId":3,"data":[]})", false, L::En, "remote key pressed"},
        {"panel armed, Arabic", R"({"type":6,"id":61,"mode":1})", true, L::Ar, "Villa alarm يتم تفعيله"},
        {"panel disarmed", R"({"type":6,"id":60,"mode":2})", true, L::Fa, "Alarm قطع باشد"},
        {"panel siren", R"({"type":6,"id":60,"mode":3})", true, L::En, "Alarm sound the alarm"},
        {"panel gone", R"({"type":6,"id":999,"mode":1})", true, L::En, "Unknown item"},
        {"panel gone, Persian", R"({"type":6,"id":0,"mode":2})", false, L::Fa, "آیتم شناسایی نشد"},
        {"presence of two", R"({"type":3,"sensors":[{"id":70},{"id":71}]})", true, L::Fa, "تشخیص حضور در Hall و Kitchen "},
        {"absence of two", R"({"type":4,"sensors":[{"id":70},{"id":71}]})", false, L::En, "Detect absence in Hall and Kitchen "},
        {"presence of none", R"({"type":3,"sensors":[]})", true, L::En, "Detect presence in "},
        {"second sensor gone", R"({"type":3,"sensors":[{"id":70},{"id":999},{"id":71}]})", true, L::Ar, "Detect presence in Hall و "},
        {"fire", R"({"type":14,"id":80})", true, L::En, "تشخیص حریق در Smoke"},
        {"fire gone", R"({"type":14,"id":999})", true, L::En, "Unknown item"},
        // Time: a single moment, a range, special times, an index out of range.
        {"time at 14:30", R"({"type":1,"min1":870,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":false})", true, L::En, " \u206614 : 30\u2069"},
        {"time range", R"({"type":1,"min1":870,"min2":960,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":true})", false, L::En, " from \u206614 : 30\u2069 to \u206616 : 00\u2069"},
        {"time range, Persian", R"({"type":1,"min1":0,"min2":-15,"sp1":1,"sp2":3,"type1":2,"type2":2,"ut":true})", false, L::Fa, " از  هنگام طلوع آفتاب تا 15 دقیقه قبل از غروب آفتاب"},
        {"time after, Arabic", R"({"type":2,"min1":20,"min2":0,"sp1":4,"sp2":0,"type1":2,"type2":1,"between":false})", true, L::Ar, " 20 دقيقة بعد Maghrib Azan"},
        {"special index 7", R"({"type":1,"min1":5,"min2":0,"sp1":7,"sp2":0,"type1":2,"type2":1,"ut":false})", true, L::En, " 5 Minute After ?"},
        {"kind 3 reads as special", R"({"type":1,"min1":0,"min2":0,"sp1":0,"sp2":0,"type1":3,"type2":1,"ut":false})", true, L::En, "  during Fajr Azan"},
    };
    // Built once, after SetUp has filled the building; no row changes the building, so one lookup
    // serves the whole table.
    const ItemLookup lookup(*building);
    for (const ConditionCase& c : cases) {
        // All rows share the two checks below, so a failure could not be told apart without the
        // row's label.
        SCOPED_TRACE(c.what);
        // The record is read in the line's language (its special times'
        // names are kept in the language it was read in).
        AppLocalizations::setCurrent(c.language);
        auto record = SmartScenarioCondition::fromJson(Json::parse(c.record));
        EXPECT_EQ(conditionSentence(*record, c.trigger, *building), c.expected);
        // The expected text is the same as without the lookup, also for ids such as 999 that the
        // building does not have: both ways of finding an item must miss alike and end in the same
        // fallback.
        EXPECT_EQ(conditionSentence(*record, c.trigger, *building, &lookup), c.expected);
    }
}

// Checks that a special time's name stays in the language of parsing while the words around it
// follow the current language, then that the security modes and their stored numbers match in both
// directions.
TEST_F(ConditionSentences, NamesKeepTheirLanguageAndModesTheirNumbers) {
    // This must come before fromJson, because the name is taken while the record is parsed.
    AppLocalizations::setCurrent(Language::Fa);
    auto record = SmartScenarioCondition::fromJson(
        Json::parse(R"({"type":1,"min1":0,"min2":0,"sp1":3,"sp2":0,"type1":2,"type2":1,"ut":false})"));
    AppLocalizations::setCurrent(Language::En);
    // The mixed text is intended: "during" (min1 is 0) is chosen now, in English, while the name
    // for sp1 3 was kept in Persian. The cast to a reference throws if the record is of another
    // type, so a wrong type cannot go unnoticed.
    EXPECT_EQ(dynamic_cast<TimeCondition&>(*record).sectionString(1), QStringLiteral(" during غروب آفتاب"));

    EXPECT_EQ(toString(SecurityConditionMode::enable), QStringLiteral("SecurityConditionMode.enable"));
    EXPECT_EQ(toString(SecurityConditionMode::alarm), QStringLiteral("SecurityConditionMode.alarm"));
    for (std::int64_t stored : {1, 2, 3}) {
        const auto mode = securityConditionModeOf(stored);
        // An ASSERT, because the next line reads the optional, which must not be empty.
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(storedMode(*mode), stored);
    }
    // 0 and 4 are the neighbours of the valid range 1 to 3; they give an empty optional and not a
    // default mode.
    EXPECT_FALSE(securityConditionModeOf(0).has_value());
    EXPECT_FALSE(securityConditionModeOf(4).has_value());
}

}  // namespace
