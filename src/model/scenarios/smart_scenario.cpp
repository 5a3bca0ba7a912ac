#include "model/scenarios/smart_scenario.h"

namespace mahal {

std::shared_ptr<SmartScenario> SmartScenario::fromJson(const Json& j) {
    json_read::requireObject(j, "smart scenario");
    auto s = std::make_shared<SmartScenario>();
    if (auto it = j.find("id"); it != j.end())
        s->id = it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    s->active = json_read::integer(j, "active", 1);
    s->record = j;
    return s;
}

}  // namespace mahal
