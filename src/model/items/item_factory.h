#pragma once
// Makes the device-class instance of a kind from a generic item. Returns
// none for the deprecated touch-panel kind; throws where a family's
// constructor rejects the item.

#include "model/item_types.h"

#include <memory>

namespace mahal {

class Item;

std::shared_ptr<Item> createDeviceItem(ItemTypes kind, const Item& item);

}  // namespace mahal
