#pragma once
// The access configuration of a wall touch panel ("tpConfig" of the user).

#include "core/json_fwd.h"

#include <cstdint>
#include <vector>

namespace mahal {

enum class TouchPanelScenarioAccess { Enable, Disable, ReadOnly };

struct TouchPanelConfig {
    TouchPanelScenarioAccess scenario = TouchPanelScenarioAccess::Disable;
    bool security = false;
    bool settings = false;
    bool sms = false;
    std::vector<std::int64_t> regions;

    // "security", "settings", "sms", "regions" required; "scenario" naming no
    // value gives Disable.
    static TouchPanelConfig fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace mahal
