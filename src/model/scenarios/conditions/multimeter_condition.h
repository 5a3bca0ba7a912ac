#pragma once
// A multimeter's reading less than (0), more than (1) or between (2)
// values; type 13. The meter's kind says whether it is a current, a voltage
// or a power.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class MultiMeterCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    MultiMeterCondition() { type = 13; }
    Json toJson() const override;
    const char* getIcon() const override { return "MultiMeter"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t compare = 0;
    double value1 = 0, value2 = 0;
    std::int64_t id = 0;

protected:
    // "compare" missing or null reads as 0, like a new record.
    void read(const Json& j) override;
};

}  // namespace mahal
