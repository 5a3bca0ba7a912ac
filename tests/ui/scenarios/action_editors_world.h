#pragma once
// The building the action editors' tests and renders open over: two boards,
// GSM modules on both and a voice recorder only beside the first, regions
// with switchable items (one shared in, a curtain beside them), two music
// players, universal remotes with stored remotes (an air conditioner's, and
// one whose transmitter has gone among them), scenes, and users with a
// guest among them.
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"

#include <memory>

namespace mahal::test {

inline Json actionEditorsUser() {
    Json record = familyUser(
        Json::parse(R"([{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                        {"id": 2, "name": "Dimmer", "persian_name": "d", "dt": 2, "ot": 2, "log": 0},
                        {"id": 12, "name": "Player", "persian_name": "m", "dt": 12, "ot": 12, "log": 0},
                        {"id": 20, "name": "GSM", "persian_name": "g", "dt": 20, "ot": 20, "log": 0},
                        {"id": 23, "name": "Curtain", "persian_name": "c", "dt": 23, "ot": 23, "log": 0},
                        {"id": 24, "name": "IR", "persian_name": "i", "dt": 24, "ot": 24, "log": 0},
                        {"id": 43, "name": "Recorder", "persian_name": "r", "dt": 43, "ot": 43, "log": 0}])"),
        Json::parse(R"([
            {"id": 61, "item_type_id": 20, "name": "SIM home"},
            {"id": 62, "item_type_id": 20, "name": "SIM villa", "device_id": 8},
            {"id": 63, "item_type_id": 43, "name": "Voices"},
            {"id": 64, "item_type_id": 43, "name": "More voices"},
            {"id": 31, "item_type_id": 1, "name": "Hall light", "region_id": 1},
            {"id": 32, "item_type_id": 2, "name": "Lamp", "region_id": 1},
            {"id": 33, "item_type_id": 23, "name": "Curtain", "region_id": 1},
            {"id": 34, "item_type_id": 1, "name": "Shared light", "region_id": 1, "shared": true},
            {"id": 35, "item_type_id": 1, "name": "Kitchen light", "region_id": 2},
            {"id": 41, "item_type_id": 12, "name": "Lounge player", "on": 1},
            {"id": 42, "item_type_id": 12, "name": "Garden player", "on": 2},
            {"id": 71, "item_type_id": 24, "name": "IR out"}])"));
    Json& b = record["buildings"][0];
    b["devices"].push_back(Json::parse(R"({"id": 8, "uid": "M8", "address": 4354, "version_id": 1})"));
    b["users"] = Json::parse(R"([{"id": 12, "name": "Sara", "role": "admin"},
                                 {"id": 14, "name": "Reza", "role": "user"},
                                 {"id": 15, "name": "Visitor", "role": "guest"}])");
    b["floors"] = Json::parse(R"([{"id": 1, "building_id": 5, "name": "Ground"}])");
    b["regions"] = Json::parse(R"([{"id": 1, "floor_id": 1, "name": "Living room", "x": 0, "y": 0},
                                   {"id": 2, "floor_id": 1, "name": "Kitchen", "x": 0, "y": 0}])");
    return record;
}

// Remotes: "TV" (a Power and a Mute key with codes, a Volume group whose
// keys have none), "Fan" (RF, a Power key), an air conditioner's, and one
// on a transmitter that has gone.
inline void addActionEditorRemotes(Building& building) {
    if (!building.remotes) building.remotes = std::make_unique<BuildingRemotes>(building);
    auto remote = [&](const char* id, const char* name, std::int64_t itemId) {
        auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building.id, itemId, QString::fromUtf8(name));
        r->id = QString::fromLatin1(id);
        building.remotes->remotes.push_back(r);
        return r;
    };
    auto tv = remote("2000001", "TV", 71);
    URRow top;
    top.align = RowAlign::spaceBetween;
    top.layouts = {URLayout::fromType(URLayouts::Power), URLayout::fromType(URLayouts::Mute)};
    top.layouts[0].keys[0].id = 501;
    top.layouts[0].keys[0].v = 2;
    top.layouts[0].keys[0].data = {9000, 4500, 560};
    top.layouts[1].keys[0].id = 502;
    top.layouts[1].keys[0].data = {1, 2, 3};
    URRow middle;
    middle.align = RowAlign::center;
    middle.layouts = {URLayout::fromType(URLayouts::Volume)};
    URRow empty;
    empty.align = RowAlign::end;
    tv->rows = {top, middle, empty};
    auto fan = remote("2000002", "Fan", 71);
    fan->type = RemoteType::RF;
    URRow fanRow;
    fanRow.layouts = {URLayout::fromType(URLayouts::Power)};
    fanRow.layouts[0].keys[0].data = {7};
    fan->rows = {fanRow};
    remote("2000003", "Cooler", 71)->viewType = 9;
    remote("2000004", "Old", 99);
}

inline void addActionEditorScenes(Building& building) {
    const char* const names[][2] = {{"3101", "Cinema"}, {"3102", "Good night"}, {"3103", "Party"}};
    for (const auto& n : names) {
        auto s = std::make_shared<Scenario>();
        s->id = QString::fromLatin1(n[0]);
        s->name = QString::fromUtf8(n[1]);
        building.scenarios.push_back(s);
    }
}

}  // namespace mahal::test
