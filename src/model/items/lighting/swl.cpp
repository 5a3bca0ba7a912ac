/*
 * Reads a switch's state, key link and schedules from a report. Each part is optional, and bad
 * values are skipped without stopping the rest.
 */
#include "model/items/lighting/swl.h"

#include "core/json.h"

namespace mahal {

void Swl::applyReport(const Json& state) {
    OnOffDevice::applyReport(state);
    if (auto it = state.find("keyId"); it != state.end() && it->is_number_integer()) keyId = it->get<std::int64_t>();
    if (auto it = state.find("byKey"); it != state.end() && it->is_boolean()) byKey = it->get<bool>();
    auto schedule = state.find("schedule");
    // Without a schedule object, both the names and the current schedule stay as they were.
    if (schedule == state.end() || !schedule->is_object()) return;
    if (auto list = schedule->find("list"); list != schedule->end() && list->is_array()) {
        // A list replaces the old one whole, and its non-string entries are skipped.
        schedules.clear();
        for (const Json& name : *list)
            if (name.is_string()) schedules.emplace_back(toQString(name.get<std::string>()));
    }
    try {
        currentSchedule = Schedule::fromJson(*schedule);
    } catch (const std::exception&) {
        // The names read above are kept even when the schedule itself cannot be read.
        currentSchedule.reset();
    }
}

}  // namespace mahal
