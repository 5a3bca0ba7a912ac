#pragma once
// The alarm panel armed (mode 1), disarmed (2) or sounding (3); type 6.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class SecurityCondition : public SmartScenarioCondition {
public:
    SecurityCondition() { type = 6; }
    Json toJson() const override;
    const char* getIcon() const override { return "RedShield"; }

    std::int64_t id = 0;  // the alarm panel item
    std::int64_t mode = 1;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
