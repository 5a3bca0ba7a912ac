#pragma once
// A code the building's universal remotes received (a trigger only); type 8.
#include "model/scenarios/conditions/condition.h"

#include <vector>

namespace mahal {

class RemoteCondition : public SmartScenarioCondition {
public:
    RemoteCondition() { type = 8; }
    Json toJson() const override;
    const char* getIcon() const override { return "UniversalRemote"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t remoteId = 0;       // carried unchanged
    std::vector<std::int64_t> data;  // the captured code values

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
