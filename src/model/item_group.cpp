/*
 * Groups and memberships hold ids only, so each call to items() looks the members up afresh
 * through the session's user and the building's membership list. master() and dialogKind() both
 * build on items() and pass on its ModelError. A group is read strictly, a membership leniently,
 * with 0 or false for what is absent.
 */
#include "model/item_group.h"

#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/model_error.h"
#include "model/user.h"
#include "model/session.h"

namespace mahal {

// The building id comes from the caller, and toJson leaves it out again.
std::shared_ptr<ItemGroup> ItemGroup::fromJson(const Json& j, std::int64_t buildingId) {
    using namespace json_read;
    requireObject(j, "item group");
    auto g = std::make_shared<ItemGroup>();
    g->id = requiredInteger(j, "id");
    g->buildingId = buildingId;
    g->region_id = requiredInteger(j, "region_id");
    g->master_item_id = requiredInteger(j, "master_item_id");
    g->name = requiredText(j, "name");
    return g;
}

Json ItemGroup::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["region_id"] = region_id;
    j["master_item_id"] = master_item_id;
    return j;
}

std::vector<Item*> ItemGroup::items() const {
    const User* user = userOf(session);
    Building* building = user ? user->findBuilding(buildingId) : nullptr;
    if (!building) throw ModelError("group " + std::to_string(id) + ": building not found");
    std::vector<Item*> out;
    for (const auto& membership : building->itemGroupItems) {
        // Empty entries and other groups' memberships are skipped; two memberships of the same
        // item would list it twice.
        if (!membership || membership->item_group_id != id) continue;
        Item* item = building->findItem(membership->item_id);
        // One unresolved member fails the whole call, so callers never act on a partial group.
        if (!item)
            throw ModelError("group " + std::to_string(id) + ": item " +
                             std::to_string(membership->item_id) + " not found");
        out.push_back(item);
    }
    return out;
}

// A null result means only that no member has the master's id; an unknown building throws instead.
Item* ItemGroup::master() const {
    for (Item* item : items())
        if (item->id == master_item_id) return item;
    return nullptr;
}

std::optional<ItemTypes> ItemGroup::dialogKind() const {
    const auto members = items();
    if (members.empty()) return std::nullopt;
    const auto first = members.front()->kind();
    // A first member without a kind equals neither value and so gets the switch dialog, as does a
    // group of a switch followed by a dimmer.
    if (first == ItemTypes::DIM_LIGHT || first == ItemTypes::RGB_LIGHT) return first;
    return ItemTypes::SW_LIGHT;
}

std::shared_ptr<ItemGroupItem> ItemGroupItem::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "item group membership");
    auto m = std::make_shared<ItemGroupItem>();
    m->id = integer(j, "id", 0);
    m->item_group_id = integer(j, "item_group_id", 0);
    m->item_id = integer(j, "item_id", 0);
    auto it = j.find("is_visible");
    // The type test comes before get, so true, "1" or 2 reads as false instead of failing.
    m->is_visible = it != j.end() && it->is_number_integer() && it->get<std::int64_t>() == 1;
    return m;
}

Json ItemGroupItem::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["item_group_id"] = item_group_id;
    j["item_id"] = item_id;
    j["is_visible"] = is_visible ? 1 : 0;
    return j;
}

}  // namespace mahal
