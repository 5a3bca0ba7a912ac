#include "model/items/item_factory.h"

#include "model/item.h"

namespace mahal {

std::shared_ptr<Item> createDeviceItem(ItemTypes kind, const Item& item) {
    if (kind == ItemTypes::TOUCH_PANEL_DEPRECATED) return nullptr;
    return std::make_shared<Item>(item);
}

}  // namespace mahal
