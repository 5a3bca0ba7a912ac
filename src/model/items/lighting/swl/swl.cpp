/*
 * Turns taps and schedule edits into telegrams for one light output and folds the board's reports
 * back into the item. Commands change no field here: the state, sensor link and schedules change
 * when applyReport reads the answering packet. The two schedule read requests first ask
 * recording(), while switching, saving and deleting do not. The list and the current schedule both
 * come from the "schedule" value, and newSchedule and currentSchedulePosition work from what it
 * left.
 */
#include "model/items/lighting/swl/swl.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"
#include "protocol/telegrams/schedule_telegrams.h"

#include <algorithm>

namespace mahal {

QString uniqueScheduleName(QDateTime local, const std::vector<Schedule>& taken) {
    auto used = [&](const QString& name) {
        return std::any_of(taken.begin(), taken.end(), [&](const Schedule& s) { return s.name == name; });
    };
    // The first name tried is that of the time passed in, so the time is stepped only when that
    // name is taken.
    QString name = Schedule::nameFor(local);
    // A day holds 86400 names; the list is far shorter.
    for (int i = 0; used(name) && i < 86400 * 2; ++i) {
        local = local.addSecs(1);
        name = Schedule::nameFor(local);
    }
    return name;
}

Json Swl::getOnOffCommand(bool on) const { return SWC_UPDATE_OUTPUT(id, on ? 1 : 0).toJson(); }

// Any state other than 1 sends 1. As st_ is not touched, two taps before the next report send the
// same value twice.
void Swl::sendOnOffCommand() const { sendTelegram(SWC_UPDATE_OUTPUT(id, st_ == 1 ? 0 : 1)); }

void Swl::sendSetSensorCommand(const SensorChange& change) const {
    sendTelegram(SET_SENSOR(id, changedSensor(sensor, change, false).toJson()));
}

void Swl::sendSetKey(std::int64_t key) const { sendTelegram(SET_KEY(id, key)); }

bool Swl::recording() const {
    const Building* building = getBuilding();
    return building && building->scenarioMode;
}

void Swl::getAllSchedules() const {
    if (recording()) return;
    sendTelegram(ITEM_SCHEDULE_GET_ALL(id));
}

void Swl::getSchedule(const QString& name) const {
    if (recording()) return;
    sendTelegram(ITEM_SCHEDULE(id, name));
}

void Swl::saveSchedule(const Schedule& s) const {
    sendTelegram(ITEM_SAVE_SCHEDULE(id, {.name = s.name,
                                         .isOn = s.isOn,
                                         .first = s.first.toJson(),
                                         .next = s.next.toJson(),
                                         .days = s.days,
                                         .hasNext = s.hasNext}));
}

void Swl::deleteSchedule(const QString& name) const { sendTelegram(ITEM_DELETE_SCHEDULE(id, name)); }

Schedule Swl::newSchedule() const {
    Schedule s;
    s.name = uniqueScheduleName(Clock::now().toLocalTime(), schedules);
    return s;
}

// Matched by name: with "a", "b", "c" listed and "b" current the result is 2.
int Swl::currentSchedulePosition() const {
    if (!currentSchedule) return 0;
    for (std::size_t i = 0; i < schedules.size(); ++i)
        if (schedules[i].name == currentSchedule->name) return int(i) + 1;
    return 0;
}

void Swl::onClick(QObject*) { sendOnOffCommand(); }

void Swl::onLongClick(QObject*) {
    fullStateRequest();
    getAllSchedules();
}

void Swl::applyReport(const Json& packet) {
    using namespace json_read;
    // "reset" comes before "st", so a packet with both ends at the reported state and not at 0.
    if (packet.contains("reset")) st_ = 0;
    if (packet.contains("st")) st_ = requiredInteger(packet, "st");
    applyKeyLink(packet);
    if (packet.contains("sen")) sensor.applyReport(packet.at("sen"));
    if (packet.contains("hasSchedule")) hasSchedule = requiredBoolean(packet, "hasSchedule");
    if (packet.contains("schedule")) readSchedule(packet.at("schedule"));
}

void Swl::readSchedule(const Json& value) {
    // Each report replaces the list; a value without a "list" array leaves it empty.
    schedules.clear();
    if (value.is_object()) {
        if (auto list = value.find("list"); list != value.end() && list->is_array()) {
            for (const Json& entry : *list) {
                if (entry.is_null()) {
                    Schedule unnamed;
                    // Checked against the names read so far, so two null entries in one list get
                    // different names.
                    unnamed.name = uniqueScheduleName(Clock::now().toLocalTime(), schedules);
                    schedules.push_back(unnamed);
                    continue;
                }
                if (!entry.is_string()) {
                    qCWarning(lcModelItemsLightingSwl) << "schedule list of item" << id << "holds a non-text name";
                    // The names before the bad entry stay; those after it are not read.
                    break;
                }
                schedules.emplace_back(toQString(entry.get<std::string>()));
            }
        }
    }
    try {
        currentSchedule = Schedule::fromJson(value);
    } catch (const std::exception&) {
        // An unreadable schedule clears the old one, which may no longer match the new list.
        currentSchedule.reset();
    }
}

}  // namespace mahal
