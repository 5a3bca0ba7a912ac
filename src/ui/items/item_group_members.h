#pragma once
// The items a group dialog drives: the members of the group that are of the
// family, in the group's order, and its master (the group's master when it
// is of the family, else the first such member). A member of another kind
// is left out with a log line; a group without any gives none. The group's
// building is the one session's user holds.
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item_group.h"
#include "model/session.h"
#include "model/user.h"

#include <memory>
#include <optional>
#include <vector>

namespace mahal {

template <typename T>
struct GroupMembers {
    std::shared_ptr<T> master;
    std::vector<std::shared_ptr<T>> items;
};

template <typename T>
std::optional<GroupMembers<T>> groupMembers(const Session& session, const ItemGroup& group) {
    const User* user = session.user();
    Building* building = user ? user->findBuilding(group.buildingId) : nullptr;
    if (!building) return std::nullopt;
    GroupMembers<T> out;
    try {
        for (Item* member : group.items()) {
            std::shared_ptr<T> typed;
            for (const auto& held : building->items)
                if (held.get() == member) typed = std::dynamic_pointer_cast<T>(held);
            if (!typed) {
                qCWarning(lcUiItems) << "group" << group.id << ": item" << member->id << "is not of its dialog's kind";
                continue;
            }
            out.items.push_back(typed);
            if (member->id == group.master_item_id) out.master = typed;
        }
    } catch (const std::exception& e) {
        qCWarning(lcUiItems) << "group" << group.id << ":" << e.what();
        return std::nullopt;
    }
    if (out.items.empty()) return std::nullopt;
    if (!out.master) out.master = out.items.front();
    return out;
}

}  // namespace mahal
