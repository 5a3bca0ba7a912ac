#include "model/items/lighting/key/qz_key.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/key/key_view.h"

// A tile only: where main views are shown the key stands as the empty box;
// tap and long press do nothing.
MAHAL_ITEM_VIEWS(qz_key) {
    registry.add({.family = QStringLiteral("key"),
                  .kinds = {ItemTypes::KEY},
                  .view = childOf<KeyView, QzKey>(),
                  .mainView = false});
}
