#pragma once
// The alarm panel armed (mode 1), disarmed (2) or sounding (3); type 6.
#include "model/scenarios/conditions/condition.h"

#include <optional>

namespace mahal {

// What a security condition watches for, stored as its position + 1.
enum class SecurityConditionMode { enable, disable, alarm };
// "SecurityConditionMode.enable", ...
QString toString(SecurityConditionMode mode);
// The mode of a stored number; none outside 1 to 3.
std::optional<SecurityConditionMode> securityConditionModeOf(std::int64_t stored);
inline std::int64_t storedMode(SecurityConditionMode mode) { return std::int64_t(mode) + 1; }

class SecurityCondition : public SmartScenarioCondition {
public:
    SecurityCondition() { type = 6; }
    Json toJson() const override;
    const char* getIcon() const override { return "RedShield"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t id = 0;  // the alarm panel item
    std::int64_t mode = 1;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
