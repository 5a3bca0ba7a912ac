// A program's JSON: each trigger and condition kind, each action kind, the
// repeat rule and the program itself; what is written in which order, what
// reading takes, defaults and refuses, that unknown kinds are carried
// unchanged, and that a file holding every kind goes round byte for byte.
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_model.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/lux_condition.h"
#include "model/scenarios/conditions/multimeter_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "model/scenarios/conditions/thermostat_condition.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/smart_scenario.h"
#include "support/log_capture.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

using namespace mahal;
using mahal::test::ClockGuard;

namespace program_json_test {

// Reading `in` and writing the result must give `out` exactly, so a key in the wrong place or 21
// where 21.0 is due fails like a wrong value. Both members are bare pointers: a text built at run
// time must outlive the table that points to it.
struct Case {
    const char* in;
    const char* out;  // written back
};

// One read followed by one write, with the record dropped in between. Errors from the reader pass
// straight through to the caller.
std::string writtenCondition(const char* in) {
    return dumpCompact(SmartScenarioCondition::fromJson(Json::parse(in))->toJson());
}

// An action is written on behalf of a program, so toJson takes that program's id; music steps put
// it in their "scenId". The default is the id that the expected step texts below carry.
std::string writtenAction(const char* in, const QString& programId = QStringLiteral("1700000000")) {
    return dumpCompact(Then::fromJson(Json::parse(in))->toJson(programId));
}

// Pasted unquoted into a step as a ready JSON object. Its keys already stand in the written order,
// so the same text serves as input and as expected output.
const char* const kVolume =
    R"({"input":0,"master":31,"bass":8,"treble":8,"ch1":100,"ch2":100,"ch3":100,"ch4":100,)"
    R"("ch1Enabled":true,"ch2Enabled":true,"ch3Enabled":true,"ch4Enabled":true})";

// Builds the "music" object of an action. `scenId` and `dir` go between the quotes unescaped, so
// they must hold no quote or backslash. The tests pair playState 2 with a folder for kind 6, and
// 10 with an empty `dir` for kind 8.
std::string step(const char* scenId, int playState, const char* dir) {
    return std::string(R"({"id":4801,"scenId":")") + scenId + R"(","playState":)" + std::to_string(playState) +
           R"(,"volume":)" + kVolume + R"(,"dir":")" + dir + R"(","playMode":0,"shuffle":0,"port":1,"onlineMusics":[]})";
}

}  // namespace program_json_test

using namespace program_json_test;

// For known kinds the order comes from the writer, not from the input: in the first row "type"
// leads the input but follows "type2" in the result. That row also shows "between": true alone
// giving true for both "ut" and "between".
TEST(ProgramConditionJson, EachKindReadsItsKeysAndWritesThemInItsOrder) {
    const Case cases[] = {
        // Time: the range from "between" when "ut" is missing, written as both.
        {R"({"type":1,"min1":480,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"between":true})",
         R"({"min1":480,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"type":1,"ut":true,"between":true})"},
        // "ut" wins when present; neither gives no range; type 2 stays 2.
        {R"({"type":1,"min1":1,"min2":2,"sp1":3,"sp2":4,"type1":2,"type2":2,"ut":false,"between":true})",
         R"({"min1":1,"min2":2,"sp1":3,"sp2":4,"type1":2,"type2":2,"type":1,"ut":false,"between":false})"},
        {R"({"type":2,"min1":-10,"min2":0,"sp1":3,"sp2":0,"type1":2,"type2":1,"ut":null})",
         R"({"min1":-10,"min2":0,"sp1":3,"sp2":0,"type1":2,"type2":1,"type":2,"ut":false,"between":false})"},
        // Presence and absence.
        {R"({"type":3,"sensors":[{"id":12},{"id":13}]})", R"({"sensors":[{"id":12},{"id":13}],"type":3})"},
        {R"({"sensors":[],"type":4})", R"({"sensors":[],"type":4})"},
        // Key and input: "st" a bool; ksTime missing gives 0.
        {R"({"type":5,"st":false,"id":7,"ksTime":3000})", R"({"st":false,"id":7,"type":5,"ksTime":3000})"},
        {R"({"type":9,"st":true,"id":8})", R"({"st":true,"id":8,"type":9,"ksTime":0})"},
        {R"({"type":6,"id":2901,"mode":3})", R"({"id":2901,"mode":3,"type":6})"},
        // Item: "st" an integer.
        {R"({"type":7,"id":1001,"st":1,"ksTime":null})", R"({"type":7,"id":1001,"st":1,"ksTime":0})"},
        {R"({"type":8,"remoteId":0,"data":[1,2,3]})", R"({"type":8,"remoteId":0,"data":[1,2,3]})"},
        // Thermostat: integers read where reals are; all four bounds written as reals.
        {R"({"type":10,"id":5,"compare":3,"temp1":21,"temp2":24.5,"hum1":60,"hum2":70})",
         R"({"type":10,"id":5,"compare":3,"temp1":21.0,"temp2":24.5,"hum1":60.0,"hum2":70.0,"ksTime":0})"},
        {R"({"type":11,"id":5,"compare":0,"temp1":20.0,"temp2":30.0,"hum1":55.5,"hum2":70,"ksTime":60000})",
         R"({"type":11,"id":5,"compare":0,"temp1":20.0,"temp2":30.0,"hum1":55.5,"hum2":70.0,"ksTime":60000})"},
        // Lux: everything but "type" may be missing.
        {R"({"type":12})", R"({"biggerThan":true,"lux":0,"id":0,"type":12,"ksTime":0})"},
        {R"({"type":12,"biggerThan":false,"lux":40,"id":2604,"ksTime":5000})",
         R"({"biggerThan":false,"lux":40,"id":2604,"type":12,"ksTime":5000})"},
        // Multimeter without "compare" reads as a new record's 0.
        {R"({"type":13,"value1":2,"value2":null,"id":2602})",
         R"({"compare":0,"value1":2.0,"value2":0.0,"id":2602,"type":13,"ksTime":0})"},
        {R"({"type":14,"id":null})", R"({"id":0,"type":14})"},
        {R"({"type":15,"id":2603,"sensorId":2,"percentage":75,"ksTime":90000})",
         R"({"id":2603,"sensorId":2,"percentage":75.0,"type":15,"ksTime":90000})"},
        // A kind this program does not know is carried as it was.
        {R"({"type":99,"x":[1,{"y":null}],"id":"a"})", R"({"type":99,"x":[1,{"y":null}],"id":"a"})"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed
    // input tells which row it was.
    for (const Case& c : cases) EXPECT_EQ(writtenCondition(c.in), c.out) << c.in;

    // An unknown number gives a record, not null and not an exception. known() is false for it,
    // while `type` still holds the number read.
    const auto unknown = SmartScenarioCondition::fromJson(Json::parse(R"({"type":99})"));
    EXPECT_FALSE(unknown->known());
    EXPECT_EQ(unknown->type, 99);
    // The reader returns the base type, so the cast proves that number 12 builds a LuxCondition.
    // The fields are then looked at directly: the defaults are in the record itself and not just
    // filled in while writing.
    const auto lux = std::dynamic_pointer_cast<LuxCondition>(SmartScenarioCondition::fromJson(Json::parse(R"({"type":12})")));
    // ASSERT, because the lines after it dereference the pointer.
    ASSERT_TRUE(lux);
    EXPECT_TRUE(lux->biggerThan);
    EXPECT_EQ(lux->ksTime, 0);
}

// Null is not the same for all keys: "ksTime": null reads as 0 in the test above, but "min1": null
// fails here. An optional key that is present must still have its type, so "lux": "40" is refused
// though "lux" may be missing. "st" is a bool for kind 5 and an integer for kind 7, and each
// refuses the other's form. Integer lists take no fractions, as in "data": [1.5].
TEST(ProgramConditionJson, ARequiredKeyMissingNullOrMistypedFailsTheRecord) {
    const char* const bad[] = {
        R"({"min1":0})",  // no type
        R"({"type":"1"})",
        R"({"type":1,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1})",
        R"({"type":1,"min1":null,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1})",
        R"({"type":1,"min1":0,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":1})",
        R"({"type":3})",
        R"({"type":3,"sensors":[{"id":"12"}]})",
        R"({"type":3,"sensors":[null]})",
        R"({"type":5,"st":1,"id":7})",
        R"({"type":9,"st":true})",
        R"({"type":6,"id":1})",
        R"({"type":7,"id":1,"st":true})",
        R"({"type":8,"remoteId":0})",
        R"({"type":8,"remoteId":0,"data":[1.5]})",
        R"({"type":10,"id":5,"compare":3,"temp1":21,"temp2":24.5,"hum1":60})",
        R"({"type":10,"id":5,"compare":3,"temp1":"21","temp2":24.5,"hum1":60,"hum2":70})",
        R"({"type":12,"lux":"40"})",
        R"({"type":13,"compare":1.5})",
        R"({"type":15,"ksTime":"1"})",
        R"([1])",
    };
    // Each text is well-formed JSON, so parsing succeeds and the exception comes from the reader.
    // An exception of another type fails the check too.
    for (const char* b : bad) EXPECT_THROW(SmartScenarioCondition::fromJson(Json::parse(b)), JsonTypeError) << b;
}

// These texts pin what a record made in code saves before anything is set, so changing an initial
// value in a condition class shows up here.
TEST(ProgramConditionJson, NewRecordsHaveTheSelectorsDefaults) {
    EXPECT_EQ(dumpCompact(SmartScenarioCondition::make(1)->toJson()),
              R"({"min1":0,"min2":0,"sp1":0,"sp2":0,"type1":1,"type2":1,"type":1,"ut":false,"between":false})");
    EXPECT_EQ(dumpCompact(SmartScenarioCondition::make(11)->toJson()),
              R"({"type":11,"id":0,"compare":0,"temp1":20.0,"temp2":30.0,"hum1":60.0,"hum2":70.0,"ksTime":0})");
    EXPECT_EQ(dumpCompact(SmartScenarioCondition::make(5)->toJson()), R"({"st":true,"id":0,"type":5,"ksTime":0})");
    EXPECT_EQ(dumpCompact(SmartScenarioCondition::make(6)->toJson()), R"({"id":0,"mode":1,"type":6})");
    // Goes over the whole range of known numbers, so what make() builds must hold each key its own
    // reader requires. A record that could be written but not read back would fail here.
    for (int type = 1; type <= 15; ++type) {
        const auto c = SmartScenarioCondition::make(type);
        ASSERT_TRUE(c) << type;
        EXPECT_EQ(c->type, type);
        // The text behind c_str() is a temporary that lives until the end of the statement, which
        // covers the call that reads it.
        EXPECT_EQ(writtenCondition(dumpCompact(c->toJson()).c_str()), dumpCompact(c->toJson())) << type;
    }
    // 0 and 16 lie just outside the known range, 1 to 15. make() answers null for them, unlike
    // fromJson, which carries an unknown number along, so a caller of make() with an unchecked
    // number must test the result.
    EXPECT_EQ(SmartScenarioCondition::make(0), nullptr);
    EXPECT_EQ(SmartScenarioCondition::make(16), nullptr);
}

// Each row goes through two rounds: the first gives the written form, the second must leave it
// unchanged.
TEST(ProgramActionJson, EachKindReadsItsKeysAndWritesThemInItsOrder) {
    // These strings are named locals because the table below keeps only their c_str() pointers;
    // temporaries would be gone before the loop reads them.
    const std::string music = R"({"music":)" + step("1700000000", 2, "/1/a") + R"(,"type":6,"delay":0})";
    const std::string volume = R"({"music":)" + step("1700000000", 10, "") + R"(,"type":8,"delay":1000})";
    // The input step belongs to the program "other" and the volume step below to an empty id. Both
    // must come back with "scenId" 1700000000, the id given to toJson. "delay" is left out here,
    // so the 0 in the expected text is the reader's default.
    const std::string musicIn = R"({"type":6,"music":)" + step("other", 2, "/1/a") + "}";
    const std::string volumeIn = R"({"type":8,"delay":1000,"music":)" + step("", 10, "") + "}";
    const Case cases[] = {
        {R"({"type":1,"id":"330605","delay":2000})", R"({"id":"330605","delay":2000,"type":1})"},
        // SMS: all six keys written, the missing ones with their defaults.
        {R"({"type":2,"message":"ok","id":4})",
         R"({"message":"ok","id":4,"type":2,"delay":0,"item_id":0,"number":""})"},
        {R"({"type":3,"id":8})", R"({"id":8,"mode":1,"type":3,"delay":0})"},
        {R"({"type":4,"delay":5000,"items":[{"id":3,"st":2}]})", R"({"items":[{"id":3,"st":2}],"type":4,"delay":5000})"},
        {R"({"type":5,"id":0,"number":"09120000000","record_name":"a.mp3","recorder_id":6,"item_id":9})",
         R"({"id":0,"type":5,"delay":0,"number":"09120000000","record_name":"a.mp3","recorder_id":6,"item_id":9})"},
        // The step carries the program's id, whatever it held.
        {musicIn.c_str(), music.c_str()},
        {volumeIn.c_str(), volume.c_str()},
        // A step without a player is written as null and reads back the same.
        {R"({"type":6})", R"({"music":null,"type":6,"delay":0})"},
        {R"({"type":8,"music":null})", R"({"music":null,"type":8,"delay":0})"},
        // The remote's command: "id" and "com" first, then every stored key.
        {R"({"type":7,"remoteId":"r1","remoteName":"TV","remoteButtonName":"POWER","delay":0,)"
         R"("command":{"ac":false,"keyId":3,"v":1,"remoteId":"r1","duration":100,"type":2,"data":[1,2],"id":1011,"com":5,"extra":"x"}})",
         R"({"remoteId":"r1","remoteName":"TV","remoteButtonName":"POWER","type":7,)"
         R"("command":{"id":1011,"com":5,"ac":false,"keyId":3,"v":1,"remoteId":"r1","duration":100,"type":2,"data":[1,2],"extra":"x"},"delay":0})"},
        // Without its command it is written with "command": null.
        {R"({"type":7,"remoteId":"","remoteName":"","remoteButtonName":""})",
         R"({"remoteId":"","remoteName":"","remoteButtonName":"","type":7,"command":null,"delay":0})"},
        {R"({"type":9,"status":2})", R"({"status":2,"signalId":0,"type":9,"delay":0})"},
        // A signal action keeps the keys it is not modelled with.
        {R"({"type":9,"signalId":4,"status":1,"delay":200,"name":"x","sig":{"a":[1]}})",
         R"({"status":1,"signalId":4,"type":9,"delay":200,"name":"x","sig":{"a":[1]}})"},
        // A kind this program does not know is carried as it was.
        {R"({"type":12,"id":"330605","x":{"y":[1]}})", R"({"type":12,"id":"330605","x":{"y":[1]}})"},
        {R"({"type":12})", R"({"type":12})"},
    };
    for (const Case& c : cases) {
        // Kept in a variable because it is used twice: compared with the expected text, then fed
        // back in as input.
        const std::string once = writtenAction(c.in);
        EXPECT_EQ(once, c.out) << c.in;
        // The second round proves that defaults and nulls the writer adds are accepted by the
        // reader, for example the "music": null written for an action that had no "music" key.
        EXPECT_EQ(writtenAction(once.c_str()), once) << "read back: " << c.in;
    }

    // Looks at the record itself: the missing "number" is an empty text in memory as well as in
    // the output.
    const auto sms = std::dynamic_pointer_cast<ThenSms>(Then::fromJson(Json::parse(R"({"type":2,"message":"ok","id":4})")));
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->id, 4);
    EXPECT_TRUE(sms->number.isEmpty());
    // Comparing the whole vector checks count, order and both fields at once: one entry with id 3,
    // whose stored "st" of 2 equals ThenItem::kToggle.
    const auto items = std::dynamic_pointer_cast<ThenItems>(Then::fromJson(Json::parse(R"({"type":4,"delay":5000,"items":[{"id":3,"st":2}]})")));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->delay, 5000);
    EXPECT_EQ(items->items, (std::vector<ThenItem>{{3, ThenItem::kToggle}}));
    // Without a "music" key the action still has its `music` member; an empty `volume` in it is
    // what this case leaves behind, so code using the step must be ready for that.
    const auto silent = std::dynamic_pointer_cast<ThenMusic>(Then::fromJson(Json::parse(R"({"type":6})")));
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->music.volume);
    // Actions follow the rule of conditions: an unknown number gives a record that keeps its
    // number and reports known() as false.
    const auto unknown = Then::fromJson(Json::parse(R"({"type":12})"));
    EXPECT_FALSE(unknown->known());
    EXPECT_EQ(unknown->type, 12);
}

// A nested object may be absent or null but not partial: kind 6 reads without "music" and kind 7
// without "command", yet {"id":1} as music and {"com":5} as command fail. Kind 1 takes its "id" as
// text and refuses 330605 as a number. "delay" defaults to 0 when missing, but "5" as text is an
// error.
TEST(ProgramActionJson, ARequiredKeyMissingNullOrMistypedFailsTheAction) {
    const char* const bad[] = {
        R"({"id":"1"})",
        R"({"type":null,"id":"1"})",
        R"({"type":1})",
        R"({"type":1,"id":330605})",
        R"({"type":1,"id":"1","delay":"5"})",
        R"({"type":2,"message":7})",
        R"({"type":3})",
        R"({"type":3,"id":8,"mode":"1"})",
        R"({"type":4})",
        R"({"type":4,"items":[{"id":3}]})",
        R"({"type":4,"items":[null]})",
        R"({"type":5})",
        R"({"type":5,"id":0,"number":5})",
        R"({"type":6,"music":{"id":1}})",
        R"({"type":6,"music":[]})",
        R"({"type":7,"remoteName":"","remoteButtonName":""})",
        R"({"type":7,"remoteId":"","remoteName":"","remoteButtonName":"","command":{"com":5}})",
        R"({"type":7,"remoteId":"","remoteName":"","remoteButtonName":"","command":[1]})",
        R"({"type":9,"status":"0"})",
    };
    for (const char* b : bad) EXPECT_THROW(Then::fromJson(Json::parse(b)), JsonTypeError) << b;
}

TEST(ProgramActionJson, NewActionsHaveTheSelectorsDefaults) {
    // Here `in` is not JSON but the kind's number as text, turned into an integer by std::stoi in
    // the loop.
    const Case cases[] = {
        {"1", R"({"id":"","delay":0,"type":1})"},
        {"2", R"({"message":"","id":0,"type":2,"delay":0,"item_id":0,"number":""})"},
        {"3", R"({"id":0,"mode":1,"type":3,"delay":0})"},
        {"4", R"({"items":[],"type":4,"delay":0})"},
        {"5", R"({"id":0,"type":5,"delay":0,"number":"","record_name":"","recorder_id":0,"item_id":0})"},
        {"6", R"({"music":null,"type":6,"delay":0})"},
        {"7", R"({"remoteId":"","remoteName":"","remoteButtonName":"","type":7,"command":null,"delay":0})"},
        {"8", R"({"music":null,"type":8,"delay":0})"},
        {"9", R"({"status":0,"signalId":0,"type":9,"delay":0})"},
    };
    // The empty program id cannot show in the output: kinds 6 and 8 have no player yet and write
    // "music": null, so no "scenId" is written.
    for (const Case& c : cases) EXPECT_EQ(dumpCompact(Then::make(std::stoi(c.in))->toJson(QString())), c.out) << c.in;
    // The JSON of a new volume action is just null for its music, so the play state that make(8)
    // sets can be seen only on the object. It has to be there before a player is chosen.
    const auto volume = std::dynamic_pointer_cast<ThenVolume>(Then::make(8));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->music.playState, ScenarioMusic::kVolumeOnly);
    EXPECT_TRUE(volume->music.dir.isEmpty());
    // 10 is the first number past the known actions; as with conditions, make() gives null.
    EXPECT_EQ(Then::make(10), nullptr);
}

// Writing divides by 1000 and reading multiplies by 1000, so the part below a second is lost on
// the first save and nothing more after that.
TEST(ProgramRepeatJson, StartTimeIsSecondsInTheFileAndMillisecondsHere) {
    Repeat r;
    r.mode = Repeat::kEveryInterval;
    r.interval = 600;
    r.repeatType = ScenarioRepeatType::Daily;
    r.everySomeDays = 3;
    // The odd 123 milliseconds make the rounding visible: 1700000000123 is written as 1700000000
    // and read back as 1700000000000.
    r.startTime = 1700000000123;
    r.dateList = {1, 45};
    const std::string once = dumpCompact(r.toJson());
    // Fields that were never set, such as "timeout", "days", "from" and "to", are written with
    // their zeros. The mode and the day rule go out as numbers, 3 for kEveryInterval and 1 for
    // Daily; `interval` stays 600, without the scaling that startTime gets.
    EXPECT_EQ(once, R"({"mode":3,"repeatType":1,"everySomeDays":3,"timeout":0,"days":0,"dateList":[1,45],)"
                    R"("from":0,"to":0,"interval":600,"startTime":1700000000})");
    const Repeat back = Repeat::fromJson(Json::parse(once));
    EXPECT_EQ(back.startTime, 1700000000000);
    EXPECT_EQ(back.repeatType, ScenarioRepeatType::Daily);
    EXPECT_EQ(back.dateList, (std::vector<std::int64_t>{1, 45}));

    // "from", "to" and "interval" are missing and "dateList" is null, and the rule still reads; a
    // null list becomes an empty one.
    const Repeat least = Repeat::fromJson(
        Json::parse(R"({"mode":0,"repeatType":2,"everySomeDays":1,"timeout":0,"days":65,"startTime":0,"dateList":null})"));
    EXPECT_EQ(least.repeatType, ScenarioRepeatType::WeekDays);
    EXPECT_EQ(least.days, 65);
    EXPECT_TRUE(least.dateList.empty());
    // An untouched rule has everySomeDays 1, not 0, and writes its ten keys even when they hold
    // defaults.
    EXPECT_EQ(dumpCompact(Repeat().toJson()),
              R"({"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"dateList":[],"from":0,"to":0,)"
              R"("interval":0,"startTime":0})");

    // A day rule outside 0 to 3 fails instead of falling back to NoRepeat. The large startTime is
    // checked against the conversion: 9223372036854776 seconds times 1000 is 9223372036854776000,
    // which is 193 more than a signed 64-bit integer can hold. The last two rows show that
    // optional keys are still checked for type, down to the elements of "dateList".
    const char* const bad[] = {
        R"({"mode":0,"repeatType":4,"everySomeDays":1,"timeout":0,"days":0,"startTime":0})",
        R"({"mode":0,"repeatType":-1,"everySomeDays":1,"timeout":0,"days":0,"startTime":0})",
        R"({"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"startTime":0})",
        R"({"mode":0,"repeatType":0,"everySomeDays":null,"timeout":0,"days":0,"startTime":0})",
        R"({"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0})",
        R"({"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"startTime":9223372036854776})",
        R"({"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"startTime":0,"dateList":["1"]})",
        R"({"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"startTime":0,"interval":1.5})",
    };
    for (const char* b : bad) EXPECT_THROW(Repeat::fromJson(Json::parse(b)), JsonTypeError) << b;
}

TEST(ProgramRepeatJson, DayRulesByTheirStoredNumbersAndPrintedForms) {
    // The stored numbers are part of the file format, so reordering the enum must not change them;
    // each row ties one enumerator to its number and its printed form.
    const struct {
        ScenarioRepeatType type;
        std::int64_t stored;
        const char* printed;
    } rules[] = {{ScenarioRepeatType::NoRepeat, 0, "ScenarioRepeatType.NoRepeat"},
                 {ScenarioRepeatType::Daily, 1, "ScenarioRepeatType.Daily"},
                 {ScenarioRepeatType::WeekDays, 2, "ScenarioRepeatType.WeekDays"},
                 {ScenarioRepeatType::DateList, 3, "ScenarioRepeatType.DateList"}};
    for (const auto& r : rules) {
        EXPECT_EQ(repeatTypeNumber(r.type), r.stored);
        // repeatTypeOf returns an optional, and comparing it with a plain value is true only if it
        // holds that value, so an empty result fails here as well.
        EXPECT_EQ(repeatTypeOf(r.stored), r.type);
        EXPECT_EQ(toString(r.type).toStdString(), r.printed);
    }
    // -1 and 4 are the nearest numbers outside the valid range. The result is empty rather than a
    // default rule, leaving the caller to decide what a bad number means.
    for (std::int64_t none : {-1, 4, 10, 255}) EXPECT_FALSE(repeatTypeOf(none).has_value()) << none;
    EXPECT_EQ(Repeat().repeatType, ScenarioRepeatType::NoRepeat);
}

namespace program_json_test {

// A program holding every kind of trigger, condition and action, an empty
// entry in each list and an unknown kind of each.
std::string everyKind() {
    // The text has to be in the written form already, since the test compares the output with it:
    // keys in each kind's order, reals as 30.0, and "ksTime" and "delay" present even when 0. A
    // kind added later must be entered the same way. "active" is left out because the writer never
    // gives it. The Persian texts also require that non-ASCII characters come out unescaped.
    return std::string(R"({"id":"1700000000","name":"همه","index":2,"delay":7,"triggers":[)") +
           R"({"min1":480,"min2":600,"sp1":0,"sp2":0,"type1":1,"type2":1,"type":1,"ut":true,"between":true},)"
           R"({"sensors":[{"id":2810}],"type":3},{"sensors":[],"type":4},)"
           R"({"st":true,"id":1007,"type":5,"ksTime":0},{"id":2901,"mode":1,"type":6},)"
           R"({"type":7,"id":1001,"st":1,"ksTime":500},{"type":8,"remoteId":0,"data":[9,8]},)"
           R"({"st":false,"id":1003,"type":9,"ksTime":0},null,{"type":42,"q":1}],"conditions":[)"
           R"({"type":10,"id":2550,"compare":2,"temp1":21.5,"temp2":30.0,"hum1":60.0,"hum2":70.0,"ksTime":0},)"
           R"({"type":11,"id":2550,"compare":3,"temp1":20.0,"temp2":30.0,"hum1":40.0,"hum2":60.0,"ksTime":0},)"
           R"({"biggerThan":false,"lux":30,"id":2604,"type":12,"ksTime":0},)"
           R"({"compare":2,"value1":1.5,"value2":3.0,"id":2602,"type":13,"ksTime":0},{"id":0,"type":14},)"
           R"({"id":2603,"sensorId":1,"percentage":50.0,"type":15,"ksTime":90000},)"
           R"({"min1":-15,"min2":0,"sp1":3,"sp2":0,"type1":2,"type2":1,"type":2,"ut":false,"between":false},null],)"
           R"("thenList":[{"id":"330605","delay":0,"type":1},)"
           R"({"message":"سلام","id":0,"type":2,"delay":0,"item_id":0,"number":"09120000000"},)"
           R"({"id":2901,"mode":2,"type":3,"delay":0},{"items":[{"id":1001,"st":1},{"id":1008,"st":2}],"type":4,"delay":3000},)"
           R"({"id":1,"type":5,"delay":0,"number":"","record_name":"","recorder_id":0,"item_id":0},)"
           R"({"music":)" + step("1700000000", 2, "/1/morning") + R"(,"type":6,"delay":0},)"
           R"({"remoteId":"5","remoteName":"TV","remoteButtonName":"POWER","type":7,"command":null,"delay":0},)"
           R"({"music":)" + step("1700000000", 10, "") + R"(,"type":8,"delay":0},)"
           R"({"status":1,"signalId":3,"type":9,"delay":0},{"type":77,"anything":[true]},null],)"
           R"("repeat":{"mode":1,"repeatType":3,"everySomeDays":1,"timeout":3600,"days":0,"dateList":[10,20],)"
           R"("from":1,"to":2,"interval":0,"startTime":1700000000}})";
}

}  // namespace program_json_test

TEST(ProgramJson, AProgramOfEveryKindGoesRoundByteForByte) {
    const std::string file = everyKind();
    // The setting for the list limit is not passed here; the longest list has 11 entries.
    auto program = SmartScenario::fromJson(Json::parse(file));
    EXPECT_TRUE(program->loaded);
    EXPECT_EQ(program->active, SmartScenario::kReady) << "a file without \"active\" keeps 1";
    // Eight known kinds, the null entry and the unknown kind 42 make ten: neither of the last two
    // is dropped.
    EXPECT_EQ(program->triggers.size(), 10u);
    // A null entry keeps its place, so the entries after it keep their positions and it can be
    // written back as null. Code walking these lists must expect null pointers.
    EXPECT_EQ(program->triggers[8], nullptr);
    // Nine known actions, the unknown kind 77 and a null entry.
    EXPECT_EQ(program->thenList.size(), 11u);
    EXPECT_EQ(program->repeat.startTime, 1700000000000);
    // The first trigger, 480 to 600, is the only time record in the text with "ut" true; the other
    // time record, among the conditions, has it false.
    EXPECT_TRUE(program->hasRangeTimeCondition());
    const std::string once = dumpCompact(program->toJson());
    // Any default added, key moved or number printed differently breaks this equality.
    EXPECT_EQ(once, file);
    EXPECT_EQ(dumpCompact(SmartScenario::fromJson(Json::parse(once))->toJson()), once);
}

TEST(ProgramJson, ActiveComesOnlyFromAListEntryAndIsNeverWritten) {
    // An entry of this form has only the program's head. `loaded` stays false, which tells a
    // program whose lists were not read from one whose lists are really empty.
    const auto listed = SmartScenario::fromJson(Json::parse(R"({"id":"1700000000","name":"Garden","active":3})"));
    EXPECT_EQ(listed->active, 3);
    EXPECT_FALSE(listed->loaded);
    EXPECT_TRUE(listed->triggers.empty() && listed->conditions.empty() && listed->thenList.empty());
    EXPECT_EQ(listed->repeat, Repeat());
    // Missing and null differ for "active": a missing key leaves the initial 1, null reads as 0,
    // and a text fails. An "id" stored as a number is accepted and becomes text, 17 giving "17".
    EXPECT_EQ(SmartScenario::fromJson(Json::parse(R"({"id":"1"})"))->active, 1);
    EXPECT_EQ(SmartScenario::fromJson(Json::parse(R"({"id":"1","active":null})"))->active, 0);
    EXPECT_EQ(SmartScenario::fromJson(Json::parse(R"({"id":17})"))->id, QStringLiteral("17"));
    EXPECT_THROW(SmartScenario::fromJson(Json::parse(R"({"id":"1","active":"on"})")), JsonTypeError);

    // Set to 2 while the file below says 0, so taking over the file's value would be noticed.
    listed->active = 2;
    // The empty "triggers" list is enough to mark the program as loaded; the fill at the end of
    // this test has no list at all and leaves the mark false.
    listed->fillFromJson(Json::parse(R"({"id":"1700000000","name":"Garden","active":0,"triggers":[]})"), false);
    EXPECT_EQ(listed->active, 2) << "a file's \"active\" is never taken";
    EXPECT_TRUE(listed->loaded);
    const Json written = listed->toJson();
    EXPECT_FALSE(written.contains("active"));
    // Lists the file did not have are written as empty arrays and the rule in full, so a written
    // program has its complete set of keys.
    EXPECT_EQ(dumpCompact(written), R"({"id":"1700000000","name":"Garden","index":0,"delay":0,"triggers":[],)"
                                    R"("conditions":[],"thenList":[],"repeat":)" +
                                        dumpCompact(Repeat().toJson()) + "}");

    // Missing lists and repeat leave what was there.
    SmartScenario s;
    // Both members get values that differ from a new program's, otherwise a fill that reset them
    // would go unnoticed.
    s.repeat.mode = Repeat::kEveryTime;
    s.thenList.push_back(Then::make(1));
    // A null "repeat" counts as missing; it does not reset the rule.
    s.fillFromJson(Json::parse(R"({"id":"5","repeat":null})"), false);
    EXPECT_EQ(s.repeat.mode, Repeat::kEveryTime);
    EXPECT_EQ(s.thenList.size(), 1u);
    EXPECT_FALSE(s.loaded);
}

// A file (or a list entry) with more triggers, conditions or actions than a
// program ever holds is read up to the limit, each list on its own, the rest
// dropped unread with a log line; a list within the limit reads whole.
TEST(ProgramJson, ListsPastTheLimitAreReadUpToItAndTheRestDropped) {
    test::SettingsGuard settings;
    EXPECT_EQ(kProgramListLimit.get(settings.settings()), 100) << "the default";
    // With the limit at 50, the 51 actions below are exactly one too many, which tests the edge,
    // while 5001 conditions test a list far past it.
    settings.set("programs.maxListEntries", 50);
    const Json condition = SmartScenarioCondition::make(1)->toJson();
    const Json action = Then::make(1)->toJson("5");
    Json file = {{"id", "5"}, {"name", "many"}};
    file["triggers"] = Json::array({condition, condition});
    file["conditions"] = Json::array();
    // These 5000 and the 7 that follows make up the 5001 that the log line has to name.
    for (int i = 0; i < 5000; ++i) file["conditions"].push_back(condition);
    file["conditions"].push_back(7);  // past the limit: not even looked at
    file["thenList"] = Json::array();
    for (int i = 0; i < 51; ++i) file["thenList"].push_back(action);
    // Has to exist before the read, because the lines checked below are logged during it.
    test::LogCapture log;
    SmartScenario program;
    // The limit comes from the settings object handed in as the third argument; without it the 50
    // set above would not be known to belong to this read.
    program.fillFromJson(file, false, &settings.settings());
    EXPECT_EQ(program.triggers.size(), 2u);
    EXPECT_EQ(program.conditions.size(), 50u);
    EXPECT_EQ(program.thenList.size(), 50u);
    EXPECT_TRUE(program.loaded);
    // The line names the program, the entries kept, the entries found and the JSON key of the
    // list. Each cut list logs its own line, and the two triggers, being within the limit, log
    // none.
    EXPECT_TRUE(log.contains(QStringLiteral("program 5: 50 of 5001 conditions read, the rest dropped"))) << log.joined().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("program 5: 50 of 51 thenList read, the rest dropped"))) << log.joined().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("triggers read")));
    // The board's list entry is read by the same rule.
    EXPECT_EQ(SmartScenario::fromJson(file, &settings.settings())->conditions.size(), 50u);
    EXPECT_TRUE(program.cut);

    // A program read only in part is never written back: the board keeps
    // the whole file, and the user is told why nothing was saved.
    auto& files = test::table<ProgramFileTransfer>();
    // The hooks are replaced in a table reached by reference, so a copy is kept to put back
    // afterwards. The checks up to that point are EXPECTs, which carry on after a failure; an
    // ASSERT would return early and leave the replaced hooks in place.
    const ProgramFileTransfer before = files;
    int sent = 0;
    QStringList messages;
    // Counts the attempts and reports the transfer as started, but never calls the completion
    // callback, so only the start of a save is tested.
    files.send = [&](KnxDevice&, const QString&, const QByteArray&, std::function<void(int)>) {
        ++sent;
        return true;
    };
    files.busy = {};
    files.message = [&](const QString&, const QString& text) { messages << text; };
    // Declared before the board that points to it, so it is destroyed after the board.
    Building home;
    home.belongTo(&test::session());
    KnxDevice board(1, 1, QStringLiteral("c0ffee00c0ffee00c0ffee00"));
    board.building = &home;
    // The refusal comes before the transfer: save() returns false, `send` is not called, and
    // exactly one message reaches the user.
    EXPECT_FALSE(program.save(board, {}));
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(messages, QStringList{AppLocalizations::current().text(texts::programTooLongToSave)});
    // Read afresh within the limit, it is whole again and saved.
    file["conditions"] = Json::array({condition});
    file["thenList"] = Json::array({action});
    // The same object is filled again, which shows that `cut` describes the latest read and does
    // not stick once set.
    program.fillFromJson(file, false, &settings.settings());
    EXPECT_FALSE(program.cut);
    EXPECT_TRUE(program.save(board, {}));
    EXPECT_EQ(sent, 1);
    // Puts the original hooks back for the tests that run after this one.
    files = before;

    // Within the limit a bad entry still fails the whole file.
    file["conditions"] = Json::array({condition, 7});
    // The same 7 that was skipped past the limit is now the second of two entries, so it is read
    // and refused.
    EXPECT_THROW(program.fillFromJson(file, false, &settings.settings()), JsonTypeError);
}

// Filling is all or nothing: everything must be read before the first member of the program
// changes, so a failed load leaves the listed program usable.
TEST(ProgramJson, AFileThatFailsHalfWayChangesNothing) {
    auto program = SmartScenario::fromJson(Json::parse(R"({"id":"1700000000","name":"listed","active":2})"));
    // The written form covers the name, lists and rule but not `active` or `loaded`, which is why
    // the loop checks those two separately.
    const std::string before = dumpCompact(program->toJson());
    const char* const bad[] = {
        // The name and triggers read, then an action fails.
        R"({"id":"1700000000","name":"new","triggers":[{"type":3,"sensors":[]}],"thenList":[{"type":1}]})",
        // Everything reads but the repeat rule.
        R"({"id":"1700000000","name":"new","triggers":[],"conditions":[],"thenList":[],)"
        R"("repeat":{"mode":0,"repeatType":4,"everySomeDays":1,"timeout":0,"days":0,"startTime":0}})",
        R"({"id":"1700000000","name":"new","triggers":{}})",
        R"({"id":"1700000000","name":"new","conditions":[5]})",
        R"({"id":"1700000000","name":7})",
    };
    // All the texts are tried on one program, so a change left behind by one of them would also
    // show in the rounds after it. Four of them carry the name "new", which must never replace
    // "listed".
    for (const char* b : bad) {
        EXPECT_THROW(program->fillFromJson(Json::parse(b), false), JsonTypeError) << b;
        EXPECT_EQ(dumpCompact(program->toJson()), before) << b;
        EXPECT_FALSE(program->loaded) << b;
        EXPECT_EQ(program->active, 2) << b;
    }
}

// The clock is held at one second, so the first candidate is known and the result depends only on
// the ids already taken.
TEST(ProgramJson, NewIdsAreTheEpochSecondSteppedPastTheBuildingsPrograms) {
    ClockGuard clock{QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
    // Without a building there is nothing to compare with, and the current second is used as it
    // is.
    EXPECT_EQ(SmartScenario::createNewUniqueID(nullptr), QStringLiteral("1700000000"));
    Building home(QStringLiteral("Home"), 1);
    // The ids leave a gap at ...02. The search steps up from the current second to the first free
    // number, so it must stop there and not continue after the highest, which would give ...04.
    for (const char* id : {"1700000000", "1700000001", "1700000003"}) {
        home.smartScenarios.push_back(std::make_shared<SmartScenario>());
        home.smartScenarios.back()->id = QString::fromLatin1(id);
    }
    // An empty entry in the building's list must be passed over, not dereferenced.
    home.smartScenarios.push_back(nullptr);
    EXPECT_EQ(SmartScenario::createNewUniqueID(&home), QStringLiteral("1700000002"));

    EXPECT_TRUE(isProgramId(QStringLiteral("1700000000")));
    // Signs, spaces, letters and points are refused, and so is a number of 13 digits, which shows
    // that the length is limited too.
    for (const char* id : {"", "s1", "12a", "-1", "1234567890123", " 1", "1.5"})
        EXPECT_FALSE(isProgramId(QString::fromLatin1(id))) << id;
    // An id that is no program id is never written, read, switched or deleted.
    KnxDevice board(1, 1, QStringLiteral("c0ffee00c0ffee00c0ffee00"));
    auto s = std::make_shared<SmartScenario>();
    // The id becomes the last part of the file path, where "../x" would lead out of the programs'
    // folder. filePath() gives an empty text for it, and the four board operations return false.
    s->id = QStringLiteral("../x");
    EXPECT_TRUE(s->filePath().isEmpty());
    EXPECT_FALSE(s->save(board, {}));
    EXPECT_FALSE(s->load(board, {}));
    EXPECT_FALSE(s->changeState(board));
    EXPECT_FALSE(s->remove(board));
    EXPECT_EQ(s->id, QStringLiteral("../x"));
    // The path follows the current id, so correcting the id is enough to make the same object
    // usable.
    s->id = QStringLiteral("42");
    EXPECT_EQ(s->filePath(), QStringLiteral("/0:/SmartScenes/42"));
}
