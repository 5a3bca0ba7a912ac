#pragma once
// A switchable item on ("st" 1) or off (any other value); type 7.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class ItemCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    ItemCondition() { type = 7; }
    Json toJson() const override;
    const char* getIcon() const override { return "LampOff"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t id = 0;
    std::int64_t st = 0;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
