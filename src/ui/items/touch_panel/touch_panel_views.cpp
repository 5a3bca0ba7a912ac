#include "model/items/touch_panel/touch_panel.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/touch_panel/touch_panel_page.h"
#include "ui/items/touch_panel/touch_panel_view.h"

// A tap by the building's admin (never on a panel) asks the board for the
// panel's state and opens its configuration page.
MAHAL_ITEM_VIEWS(touch_panel) {
    registry.add(
        {.family = QStringLiteral("touch panel"),
         .kinds = {ItemTypes::TouchPanel},
         .view = childOf<TouchPanelView, TouchPanel>(),
         .dialog = dialogOf<TouchPanel, openTouchPanelPage>(),
         .dialogOnTap = true});
}
