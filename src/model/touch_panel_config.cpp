/*
 * Holds a panel's access settings and turns them into and out of JSON. Each reader starts from a
 * default object, with scenario Disable and the flags off, and only raises what the input states
 * clearly. fromJson is strict and throws to its caller, while fromServer swallows errors and falls
 * back to that default. saveBody builds what the configuration page sends after changeAccess has
 * flipped flags.
 */
#include "model/touch_panel_config.h"

#include "core/json.h"
#include "core/json_lists.h"

namespace mahal {
const char* scenarioAccessName(TouchPanelScenarioAccess a) {
    switch (a) {
    case TouchPanelScenarioAccess::Enable: return "Enable";
    case TouchPanelScenarioAccess::Disable: return "Disable";
    case TouchPanelScenarioAccess::ReadOnly: return "ReadOnly";
    }
    return "Disable";
}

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
    j["scenario"] = scenarioAccessName(scenario);
    j["security"] = security;
    j["settings"] = settings;
    j["sms"] = sms;
    j["regions"] = regions;
    return j;
}

TouchPanelConfig TouchPanelConfig::fromServer(const Json* options) {
    TouchPanelConfig c;
    if (!options || !options->is_object()) return c;
    try {
        // The test is for an integer equal to 1, so JSON true, 1.0 and "1" all read as false.
        const auto flag = [](const Json& o, const char* key) {
            const auto it = o.find(key);
            return it != o.end() && it->is_number_integer() && it->get<std::int64_t>() == 1;
        };
        if (const auto tp = options->find("touchPanel"); tp != options->end() && tp->is_object()) {
            if (const auto scene = tp->find("scene"); scene != tp->end() && scene->is_string()) {
                const std::string& s = scene->get_ref<const std::string&>();
                if (s == "Enable") c.scenario = TouchPanelScenarioAccess::Enable;
                else if (s == "ReadOnly") c.scenario = TouchPanelScenarioAccess::ReadOnly;
            }
            c.security = flag(*tp, "security");
            c.settings = flag(*tp, "settings");
            c.sms = flag(*tp, "sms");
        }
        if (const auto regions = options->find("regions"); regions != options->end()) {
            if (!regions->is_array()) throw JsonTypeError("\"regions\": not a list");
            for (const Json& r : *regions) c.regions.push_back(json_read::requiredInteger(r, "id"));
        }
    } catch (const std::exception&) {
        // A fresh object is returned because c may already hold flags and some region ids: one bad
        // region entry discards the whole configuration.
        return TouchPanelConfig{};
    }
    return c;
}

// The ids come from the argument, not from the regions member, and go out as plain numbers,
// whereas fromServer reads objects with an "id".
Json TouchPanelConfig::saveBody(const std::vector<std::int64_t>& selectedRegions) const {
    Json j = Json::object();
    j["scene"] = scenarioAccessName(scenario);
    if (settings) j["settings"] = 1;
    if (security) j["security"] = 1;
    if (sms) j["sms"] = 1;
    j["regions"] = selectedRegions;
    return j;
}

// The arguments pick which flags to flip; they are not new values. With security false,
// changeAccess(true, false) sets it, and the same call again clears it.
void TouchPanelConfig::changeAccess(bool securityArg, bool settingsArg) {
    if (securityArg) security = !security;
    if (settingsArg) settings = !settings;
}

}  // namespace mahal
