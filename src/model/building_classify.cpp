// Item classification, shared-item source boards and access checks of a
// building.
#include "model/building.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building_services.h"
#include "model/feature.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/family_registry.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "model/session.h"

#include <algorithm>

namespace mahal {

// Turns generic items into objects of their family's class: the item's type id finds the item
// type, the type's ot gives the kind, and families makes the object. The order is kept, but items
// that cannot be made are left out, so the result may be shorter than the input. Although the
// method is const, it writes the building id and the session into the items passed in.
std::vector<std::shared_ptr<Item>> Building::classifyItems(const FamilyRegistry& families,
                                                           const std::vector<std::shared_ptr<ItemType>>& types,
                                                           const std::vector<std::shared_ptr<Item>>& list) const {
    std::vector<std::shared_ptr<Item>> out;
    out.reserve(list.size());
    for (const auto& item : list) {
        // Stands outside the try, so a null element ends the whole call, while a bad item below
        // costs only itself. castItems then keeps its old list, since its assignment has not
        // happened.
        if (!item) throw ModelError("null element in the item list");
        item->building_id = id;
        item->session = &families.session();  // the family's class sees its session as it is made
        const ItemType* type = nullptr;
        for (const auto& t : types)
            if (t && t->id == item->item_type_id) {
                type = t.get();
                break;
            }
        try {
            if (!type) throw ModelError("item type " + std::to_string(item->item_type_id) + " not found");
            const auto kind = itemTypeFromOt(type->ot);
            if (!kind) throw ModelError("object type " + std::to_string(type->ot) + " is out of range");
            // When make returns null the item is left out without a log line; only exceptions are
            // logged.
            if (auto made = families.make(*kind, *item)) out.push_back(std::move(made));
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "item" << item->id << "of building" << id << "dropped:" << e.what();
        }
    }
    return out;
}

// Classifies the building's own items first and then appends those made from shared items.
// Standard exceptions are logged and go no further, so the caller is not told of a failure. One
// raised in the shared part leaves the own items classified and the shared ones missing.
void Building::castItems(const FamilyRegistry& families, const std::vector<std::shared_ptr<ItemType>>* itemTypes) {
    try {
        if (!itemTypes) {
            const User* user = families.session().user();
            if (!user) throw ModelError("no item types and nobody is logged in");
            itemTypes = &user->itemTypes;
        }
        items = classifyItems(families, *itemTypes, items);
        std::vector<std::shared_ptr<Item>> sharedList;
        for (const auto& s : sharedItems) {
            if (!s) throw ModelError("null element in the shared item list");
            sharedList.push_back(Item::fromSharedItem(*s));
        }
        // Own items win over shared ones of the same id. The search sees what was just appended
        // too, so with own item 5 and shared items 5, 8, 8 only a single 8 is added.
        for (auto& item : classifyItems(families, *itemTypes, sharedList))
            if (!findItem(item->id)) items.push_back(std::move(item));
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "items of building" << id << "not classified:" << e.what();
    }
}

namespace {

// Gives shared items the board they come from. Each entry leads from its share id to the
// building's share, from there to the item, and from the entry's board id to a record in its
// "devices" list. A failing entry is logged and skipped, and the others still apply.
void applySharedDevices(Building& b, const std::optional<Json>& answer) {
    if (!answer || !answer->is_object() || !answer->contains("sharedItems") || !(*answer)["sharedItems"].is_array()) {
        qCWarning(lcModel) << "shared boards of building" << b.id << ": the answer holds no \"sharedItems\" list";
        return;
    }
    for (const Json& entry : (*answer)["sharedItems"]) {
        try {
            const std::int64_t shareId = json_read::requiredInteger(entry, "id");
            const SharedItem* share = nullptr;
            for (const auto& s : b.sharedItems)
                if (s && s->id == shareId) {
                    share = s.get();
                    break;
                }
            if (!share) throw ModelError("share " + std::to_string(shareId) + " is not in the building");
            // Shared items must already be in the item list, where castItems puts them; otherwise
            // their entries are skipped.
            Item* item = b.findItem(share->item_id);
            if (!item) throw ModelError("shared item " + std::to_string(share->item_id) + " is not in the building");
            // "item_device_id" is read only when "building_device_id" is missing or null.
            const auto buildingBoard = json_read::optionalInteger(entry, "building_device_id");
            const std::int64_t boardId =
                buildingBoard ? *buildingBoard : json_read::requiredInteger(entry, "item_device_id");
            const auto devices = entry.find("devices");
            if (devices == entry.end() || !devices->is_array()) throw JsonTypeError("\"devices\": expected a list");
            bool found = false;
            for (const Json& d : *devices) {
                if (!d.is_object() || json_read::integer(d, "id", 0) != boardId) continue;
                // Filled completely before it is assigned, so a record without a "uid" leaves the
                // item's earlier source unchanged.
                SharedItemDevice source;
                source.id = json_read::requiredInteger(d, "id");
                source.uid = json_read::requiredText(d, "uid");
                source.pk = json_read::text(d, "pk");
                item->sharedItemDevice = source;
                found = true;
                break;
            }
            if (!found) throw ModelError("board " + std::to_string(boardId) + " is not in the answer");
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "shared board entry of building" << b.id << "skipped:" << e.what();
        }
    }
}

}  // namespace

void Building::fillSharedDevices(std::function<void()> done) {
    // Holds done by reference and is therefore only for the returns inside this call; the callback
    // below, which may run later, takes its own copy.
    auto finish = [&done] {
        if (done) done();
    };
    if (sharedItems.empty()) return finish();
    // A single item with a known source counts as proof that the lookup has been done, so the
    // server is not asked again for the rest.
    for (const auto& item : items)
        if (item && item->sharedItemDevice) return finish();
    ModelRoads* roads = roadsOf(session);
    SharedDevicesLookup* lookup = roads ? roads->sharedDevices : nullptr;
    if (!lookup) {
        qCWarning(lcModel) << "shared boards of building" << id << "cannot be asked: no account-server client";
        return finish();
    }
    // The callback uses this, which may be gone when the answer comes. The token expires with the
    // building and is tested before anything else; in that case done does not run either.
    std::weak_ptr<const bool> alive = alive_;
    lookup->sharedItemDevices(id, [this, alive, done](std::optional<Json> answer) {
        if (alive.expired()) return;  // the building was replaced meanwhile
        try {
            applySharedDevices(*this, answer);
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "shared boards of building" << id << ":" << e.what();
        }
        if (done) done();
    });
}

// Collects what is known of the user, the touch panel and the employment, then decides by access
// type. Two user records are involved: user is the one logged in, entry is the same person's
// record in this building's list, which carries the rights given here. Either may be null. Without
// a stored panel configuration the defaults of TouchPanelConfig apply.
bool Building::checkAccess(AccessTypes type) const {
    const User* user = userOf(session);
    const bool touchPanel = session && session->isTouchPanel();
    const TouchPanelConfig panel = user && user->tpConfig ? *user->tpConfig : TouchPanelConfig{};
    const User* entry = nullptr;
    if (user)
        for (const auto& u : users)
            if (u && u->id == user->id) {
                entry = u.get();
                break;
            }
    const bool employee = isEmployee();

    switch (type) {
    case AccessTypes::Scenario:
    case AccessTypes::SmartScenario:
        if (device_id == 0) return false;
        // On a touch panel its configuration alone decides, even for an admin or employee. Any
        // setting but Disable opens scenarios, while smart scenarios need Enable.
        if (touchPanel)
            return type == AccessTypes::Scenario ? panel.scenario != TouchPanelScenarioAccess::Disable
                                                 : panel.scenario == TouchPanelScenarioAccess::Enable;
        if (employee || isAdmin) return true;
        return entry && entry->scene == 1;
    case AccessTypes::Security:
        if (touchPanel && !panel.security) return false;
        if (!user) return false;
        for (Item* item : getSecurities()) {
            // Items not yet classified are no Security objects and are passed over, so castItems
            // has to run before this can succeed.
            auto* securityPanel = dynamic_cast<Security*>(item);
            if (!securityPanel) continue;
            for (const SecurityUser& su : securityPanel->fillOptions().users)
                if (employee || su.user_id == user->id) return true;
        }
        return false;
    case AccessTypes::Camera:
        if (isAdmin) return true;
        if (!entry || !user) return false;
        {
            // The building's entry may identify a feature by id alone, so the id of "camera" is
            // first taken from the user's own features. If that is 4, an entry feature with id 4
            // matches whatever its name.
            std::optional<std::int64_t> cameraFeatureId;
            for (const auto& f : user->features)
                if (f && f->en_name == QLatin1String("camera")) cameraFeatureId = f->id;
            for (const auto& f : entry->features)
                if (f && (f->en_name == QLatin1String("camera") || (cameraFeatureId && f->id == *cameraFeatureId)))
                    return true;
        }
        return false;
    case AccessTypes::LandscapePlan:
    case AccessTypes::Log:
    case AccessTypes::Internet:
        return true;
    case AccessTypes::Guest:
        if (touchPanel) return false;
        // An admin who is also an employee gets no shortcut and must be in the guest list like
        // other users.
        if (isAdmin && !employee) return true;
        if (!entry || !user || !user->buildingUserGuestAccess) return false;
        // The list holds building_user_id values, not user ids, so the comparison needs the
        // building's entry.
        return std::find(user->buildingUserGuestAccess->begin(), user->buildingUserGuestAccess->end(),
                         entry->building_user_id) != user->buildingUserGuestAccess->end();
    case AccessTypes::Settings:
        return !touchPanel || panel.settings;
    }
    return false;
}

// These are the features of the session's user, not those granted in the building's entry. The
// user owns them, so the pointers must not outlive it.
std::vector<Feature*> Building::getFeatures() const {
    std::vector<Feature*> out;
    if (const User* user = userOf(session))
        for (const auto& f : user->features)
            if (f) out.push_back(f.get());
    return out;
}

}  // namespace mahal
