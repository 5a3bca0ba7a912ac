#pragma once
// A tank level meter reaching one of its level inputs; type 15.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class LevelMeterCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    LevelMeterCondition() { type = 15; }
    Json toJson() const override;
    const char* getIcon() const override { return "LevelMeter"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t id = 0;        // the level meter item
    std::int64_t sensorId = 0;  // its chosen level input
    double percentage = 0;      // that input's level, copied from it

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
