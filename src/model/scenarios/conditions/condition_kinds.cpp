// The kind table of triggers and conditions: each stored "type" number and
// the record class that reads it.
#include "model/scenarios/conditions/condition.h"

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

#include <array>

namespace mahal {

namespace {

// Pairs a stored number with a plain function pointer, which lets the table be constexpr.
struct ConditionKind {
    std::int64_t type;
    std::shared_ptr<SmartScenarioCondition> (*make)();
};

// Gives every record class the same signature, returning the base pointer, so its address fits
// ConditionKind::make.
template <class T>
std::shared_ptr<SmartScenarioCondition> makeCondition() {
    return std::make_shared<T>();
}

// The size must match the number of rows: an unfilled row would hold type 0 and a null make, and a
// stored 0 would then call it. Some classes serve two numbers, so the class alone does not tell
// the kind.
constexpr std::array<ConditionKind, 15> kConditionKinds{{
    {1, makeCondition<TimeCondition>},
    {2, makeCondition<TimeCondition>},
    {3, makeCondition<SensorCondition>},
    {4, makeCondition<SensorCondition>},
    {5, makeCondition<KeyCondition>},
    {6, makeCondition<SecurityCondition>},
    {7, makeCondition<ItemCondition>},
    {8, makeCondition<RemoteCondition>},
    {9, makeCondition<InputCondition>},
    {10, makeCondition<ThermostatCondition>},
    {11, makeCondition<ThermostatCondition>},
    {12, makeCondition<LuxCondition>},
    {13, makeCondition<MultiMeterCondition>},
    {14, makeCondition<FireDetectorCondition>},
    {15, makeCondition<LevelMeterCondition>},
}};

}  // namespace

std::shared_ptr<SmartScenarioCondition> SmartScenarioCondition::make(std::int64_t type) {
    for (const ConditionKind& k : kConditionKinds)
        if (k.type == type) {
            auto c = k.make();
            // Needed for classes listed twice: 10 and 11 both build a ThermostatCondition, whose
            // sentence depends on type.
            c->type = type;
            return c;
        }
    return nullptr;
}

std::shared_ptr<SmartScenarioCondition> SmartScenarioCondition::fromJson(const Json& j) {
    json_read::requireObject(j, "condition");
    const std::int64_t type = json_read::requiredInteger(j, "type");
    std::shared_ptr<SmartScenarioCondition> c = make(type);
    // Where make gives null for an unlisted number, reading does not: 99 becomes an
    // UnknownCondition that holds the JSON.
    if (!c) c = std::make_shared<UnknownCondition>();
    c->read(j);
    // make has already set this for listed kinds; UnknownCondition gets its number only here.
    c->type = type;
    return c;
}

void KSTimeCondition::readKsTime(const Json& j) { ksTime = json_read::integer(j, "ksTime", 0); }

}  // namespace mahal
