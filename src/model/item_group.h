#pragma once
// Item groups of a region (led by a master item) and the memberships of
// items in them.

#include "core/json_fwd.h"
#include "model/item_types.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Item;
class Session;

class ItemGroup {
public:
    // Every key required; buildingId is the "id" of the building JSON.
    static std::shared_ptr<ItemGroup> fromJson(const Json& j, std::int64_t buildingId);
    Json toJson() const;  // "id", "name", "region_id", "master_item_id"

    // Members in the order of the building's memberships; throws ModelError
    // when the building is not the session's user's or a member item is
    // missing.
    std::vector<Item*> items() const;
    Item* master() const;  // none when no member has master_item_id

    // Which control dialog the group opens, chosen by its first member: the
    // dimmer's, the RGB light's, or the switch's for any other kind; none for
    // a group without members. The UI maps it to the dialog.
    std::optional<ItemTypes> dialogKind() const;

    std::int64_t id = 0;
    std::int64_t buildingId = 0;
    std::int64_t region_id = 0;
    std::int64_t master_item_id = 0;
    QString name;
    Session* session = nullptr;  // its building's, set when the building is linked
};

struct ItemGroupItem {
    std::int64_t id = 0;
    std::int64_t item_group_id = 0;
    std::int64_t item_id = 0;
    bool is_visible = false;  // true only for the number 1

    static std::shared_ptr<ItemGroupItem> fromJson(const Json& j);
    Json toJson() const;  // "is_visible" as 1 or 0
};

}  // namespace mahal
