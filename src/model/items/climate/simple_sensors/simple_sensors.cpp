/*
 * Passes activity reports on as movement in a region, and builds the board list of a hub switch. A
 * report reaches MotionReporter, which calls motion::mark; that finds the item's region in its
 * building and hands it to the sink kept in the session, so setSink must have run before anything
 * is marked.
 */
#include "model/items/climate/simple_sensors/simple_sensors.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/session.h"

namespace mahal {

namespace motion {

void mark(const Item& item) {
    const Building* building = item.getBuilding();
    if (!building) return;
    for (const auto& region : building->regions)
        if (region && region->id == item.region_id) {
            // A session without a table or a sink is normal and passes silently; only an unknown
            // region is logged.
            if (const Marks* marks = tableOf<Marks>(item.session); marks && marks->sink) marks->sink(region);
            return;
        }
    qCDebug(lcModelItemsClimateSimpleSensors) << "movement of item" << item.id << "in no known region";
}
void setSink(Session& session, Sink sink) { session.roads().table<Marks>().sink = std::move(sink); }

}  // namespace motion

void MotionReporter::onUpdateItem(const Json& state, const ReceivedCommand* command) {
    if (command || !state.is_object()) return;
    const auto it = state.find("st");
    // The number 1 counts, also as 1.0; true and "1" do not.
    if (it != state.end() && it->is_number() && it->get<double>() == 1) motion::mark(*this);
}

std::optional<Json> HubSwitch::generateOptions() {
    const Json list = option("devices");
    if (!list.is_array()) throw ModelError("hub switch " + std::to_string(id) + " has no \"devices\"");
    const Building* building = getBuilding();
    Json devices = Json::array();
    for (const Json& entry : list) {
        json_read::requireObject(entry, "\"devices\" entry");
        const std::int64_t boardId = json_read::requiredInteger(entry, "device_id");
        const KnxDevice* board = building ? building->findDevice(boardId) : nullptr;
        // Without a building the first entry already fails here, while an empty list still gives
        // an empty "devices".
        if (!board) throw ModelError("hub switch " + std::to_string(id) + ": no board " + std::to_string(boardId));
        devices.push_back(Json{{"id", entry.at("device_id")}, {"add", board->address}});
    }
    return Json{{"devices", devices}};
}

}  // namespace mahal
