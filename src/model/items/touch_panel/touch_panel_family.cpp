#include "model/items/family_registry.h"
#include "model/items/touch_panel/touch_panel.h"

MAHAL_FAMILY(touch_panel) {
    registry.add(
        {.name = QStringLiteral("touch panel"), .kinds = {ItemTypes::TouchPanel}, .make = makeItem<TouchPanel>});
    // The old touch-panel kind is no longer shown: its items are left out.
    registry.add({.name = QStringLiteral("deprecated touch panel"),
                  .kinds = {ItemTypes::TOUCH_PANEL_DEPRECATED},
                  .make = [](const Item&) -> std::shared_ptr<Item> { return nullptr; }});
}
