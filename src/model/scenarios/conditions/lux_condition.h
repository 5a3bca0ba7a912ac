#pragma once
// A light-level sensor above or below a level in percent; type 12.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class LuxCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    LuxCondition() { type = 12; }
    Json toJson() const override;
    const char* getIcon() const override { return "LuxMeterIcon"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    bool biggerThan = true;
    std::int64_t lux = 0;  // 0 to 100
    std::int64_t id = 0;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
