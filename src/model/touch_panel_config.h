#pragma once
// The access configuration of a wall touch panel ("tpConfig" of the user).
//
// Three forms: the item's server options {"touchPanel": {"scene", "security",
// "settings", "sms"}, "regions": [{"id"}, ...]} (a flag is true only as the
// number 1), the stored form of toJson/fromJson, and the save body of the
// configuration page.

#include "core/json_fwd.h"

#include <cstdint>
#include <vector>

namespace mahal {

enum class TouchPanelScenarioAccess { Enable, Disable, ReadOnly };

// "Enable", "Disable", "ReadOnly".
const char* scenarioAccessName(TouchPanelScenarioAccess a);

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
    // The item's options; anything unreadable gives the default.
    static TouchPanelConfig fromServer(const Json* options);
    // The save body: "scene", then "settings", "security", "sms" as 1 when
    // set (absent otherwise), then "regions".
    Json saveBody(const std::vector<std::int64_t>& selectedRegions) const;

    void changeAccess(bool security, bool settings);
};

}  // namespace mahal
