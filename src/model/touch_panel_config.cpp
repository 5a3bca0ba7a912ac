#include "model/touch_panel_config.h"

#include "core/json.h"
#include "core/json_lists.h"

namespace mahal {
namespace {
const char* scenarioName(TouchPanelScenarioAccess a) {
    switch (a) {
    case TouchPanelScenarioAccess::Enable: return "Enable";
    case TouchPanelScenarioAccess::Disable: return "Disable";
    case TouchPanelScenarioAccess::ReadOnly: return "ReadOnly";
    }
    return "Disable";
}
}  // namespace

TouchPanelConfig TouchPanelConfig::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "tpConfig");
    TouchPanelConfig c;
    if (auto it = j.find("scenario"); it != j.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "Enable") c.scenario = TouchPanelScenarioAccess::Enable;
        else if (s == "ReadOnly") c.scenario = TouchPanelScenarioAccess::ReadOnly;
    }
    c.security = requiredBoolean(j, "security");
    c.settings = requiredBoolean(j, "settings");
    c.sms = requiredBoolean(j, "sms");
    auto regions = j.find("regions");
    if (regions == j.end()) throw JsonTypeError("\"regions\": required key is missing");
    c.regions = json_list::integers(*regions, "regions");
    return c;
}

Json TouchPanelConfig::toJson() const {
    Json j = Json::object();
    j["scenario"] = scenarioName(scenario);
    j["security"] = security;
    j["settings"] = settings;
    j["sms"] = sms;
    j["regions"] = regions;
    return j;
}

}  // namespace mahal
