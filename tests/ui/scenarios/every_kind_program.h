#pragma once
// Programs of every kind for the program view's tests and renders: a
// trigger or condition of each of the twelve kinds naming the items of the
// conditions' test world (support/conditions_world.h), with the editor each
// opens and whether that editor is told the line's trigger flag; and an
// action of each kind naming the items of the action editors' world
// (action_editors_world.h), with its editor.
#include "core/json.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/smart_scenario.h"

#include <iterator>
#include <memory>

namespace mahal::test {

struct ConditionKindCase {
    const char* json;
    const char* editor;
    bool passesTrigger;
};
inline constexpr ConditionKindCase kEveryConditionKind[] = {
    {R"({"type":1,"min1":870,"min2":960,"sp1":0,"sp2":0,"type1":1,"type2":1,"between":true})", "timeConditionDialog", true},
    {R"({"type":3,"sensors":[{"id":70},{"id":71}]})", "sensorConditionDialog", false},
    {R"({"type":5,"id":10,"st":true,"ksTime":0})", "onOffConditionDialog", false},
    {R"({"type":6,"id":61,"mode":2})", "securityConditionDialog", false},
    {R"({"type":7,"id":1,"st":1,"ksTime":90000})", "onOffConditionDialog", true},
    {R"({"type":8,"remoteId":0,"data":[9000,4500,560]})", "remoteConditionDialog", false},
    {R"({"type":9,"id":73,"st":false,"ksTime":0})", "onOffConditionDialog", false},
    {R"({"type":11,"id":91,"compare":3,"temp1":20.0,"temp2":30.0,"hum1":40.0,"hum2":70.0,"ksTime":0})",
     "thermostatConditionDialog", true},
    {R"({"type":12,"id":84,"lux":40,"biggerThan":false,"ksTime":0})", "luxConditionDialog", false},
    {R"({"type":13,"id":86,"compare":2,"value1":10.0,"value2":20.5,"ksTime":0})", "multiMeterConditionDialog", true},
    {R"({"type":14,"id":80})", "fireDetectorConditionDialog", true},
    {R"({"type":15,"id":81,"sensorId":6,"percentage":80.0,"ksTime":0})", "levelMeterConditionDialog", true},
};

// Every kind as a trigger and again as a condition.
inline std::shared_ptr<SmartScenario> everyConditionProgram(const QString& name) {
    auto program = std::make_shared<SmartScenario>();
    program->id = QStringLiteral("1765000300");
    program->name = name;
    program->loaded = true;
    for (const ConditionKindCase& k : kEveryConditionKind) {
        program->triggers.push_back(SmartScenarioCondition::fromJson(Json::parse(k.json)));
        program->conditions.push_back(SmartScenarioCondition::fromJson(Json::parse(k.json)));
    }
    return program;
}

struct ActionKindCase {
    const char* json;  // null: the kind's new action (the music and volume ones, no player)
    std::int64_t type;
    const char* editor;
};
inline constexpr ActionKindCase kEveryActionKind[] = {
    {R"({"type":1,"id":"3102","delay":0})", 1, "scenarioThenDialog"},
    {R"({"type":2,"id":0,"number":"09120000000","message":"Hi","item_id":62,"delay":0})", 2, "smsThenDialog"},
    {R"({"type":3,"id":0,"mode":3,"delay":0})", 3, "securityThenDialog"},
    {R"({"type":4,"items":[{"id":31,"st":1},{"id":35,"st":2}],"delay":90000})", 4, "itemsThenDialog"},
    {R"({"type":5,"id":14,"number":"","record_name":"hello.mp3","recorder_id":63,"item_id":61,"delay":0})", 5,
     "callThenDialog"},
    {nullptr, 6, "musicThenDialog"},
    {R"({"type":7,"remoteId":"2000001","remoteName":"TV","remoteButtonName":"Power","delay":0})", 7,
     "remoteThenDialog"},
    {nullptr, 8, "musicThenDialog"},
    {R"({"type":9,"status":2,"signalId":4,"delay":0})", 9, "signalThenDialog"},
};

inline std::shared_ptr<SmartScenario> everyActionProgram(const QString& name) {
    auto program = std::make_shared<SmartScenario>();
    program->id = QStringLiteral("1765000400");
    program->name = name;
    program->loaded = true;
    for (const ActionKindCase& k : kEveryActionKind)
        program->thenList.push_back(k.json ? Then::fromJson(Json::parse(k.json)) : Then::make(k.type));
    return program;
}

}  // namespace mahal::test
