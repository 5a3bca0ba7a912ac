// Item classification, shared-item source boards and access checks of a
// building.
#include "model/building.h"

#include "model/building_services.h"
#include "model/feature.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/item_factory.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "services/auth.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcClassify, "mahal.model.classify")

namespace mahal {

std::vector<std::shared_ptr<Item>> Building::classifyItems(const std::vector<std::shared_ptr<ItemType>>& types,
                                                           const std::vector<std::shared_ptr<Item>>& list) const {
    std::vector<std::shared_ptr<Item>> out;
    out.reserve(list.size());
    for (const auto& item : list) {
        if (!item) throw ModelError("null element in the item list");
        item->building_id = id;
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
            if (auto made = createDeviceItem(*kind, *item)) out.push_back(std::move(made));
        } catch (const std::exception& e) {
            qCWarning(lcClassify) << "item" << item->id << "of building" << id << "dropped:" << e.what();
        }
    }
    return out;
}

void Building::castItems(const std::vector<std::shared_ptr<ItemType>>* itemTypes) {
    try {
        if (!itemTypes) {
            const User* user = Auth::instance().user();
            if (!user) throw ModelError("no item types and nobody is logged in");
            itemTypes = &user->itemTypes;
        }
        items = classifyItems(*itemTypes, items);
        std::vector<std::shared_ptr<Item>> sharedList;
        for (const auto& s : sharedItems) {
            if (!s) throw ModelError("null element in the shared item list");
            sharedList.push_back(Item::fromSharedItem(*s));
        }
        for (auto& item : classifyItems(*itemTypes, sharedList))
            if (!findItem(item->id)) items.push_back(std::move(item));
    } catch (const std::exception& e) {
        qCWarning(lcClassify) << "items of building" << id << "not classified:" << e.what();
    }
}

void Building::fillSharedDevices() {}

bool Building::checkAccess(AccessTypes) const { return false; }

std::vector<Feature*> Building::getFeatures() const {
    std::vector<Feature*> out;
    if (const User* user = Auth::instance().user())
        for (const auto& f : user->features)
            if (f) out.push_back(f.get());
    return out;
}

}  // namespace mahal
