/*
 * Writes the schedule telegrams as JSON: asking and deleting send just the name through
 * idNameCom(), saving sends the whole schedule.
 */
#include "protocol/telegrams/schedule_telegrams.h"

#include "core/json.h"

namespace mahal {

namespace {
// Starts from an empty object, since idAndCom() would already have written com ahead of the name.
Json idNameCom(std::int64_t id, const QString& name, std::int64_t com) {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["com"] = com;
    return j;
}
}  // namespace

Json ITEM_SCHEDULE::toJson() const { return idNameCom(id, name, com); }

Json ITEM_DELETE_SCHEDULE::toJson() const { return idNameCom(id, name, com); }

Json ITEM_SAVE_SCHEDULE::toJson() const {
    Json j = idAndCom();
    j["name"] = toStd(schedule.name);
    j["isOn"] = schedule.isOn;
    j["first"] = schedule.first;
    j["next"] = schedule.next;
    j["days"] = schedule.days;
    j["hasNext"] = schedule.hasNext;
    return j;
}

}  // namespace mahal
