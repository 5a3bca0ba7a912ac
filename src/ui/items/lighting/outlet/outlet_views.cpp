#include "model/items/lighting/outlet/outlet.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/outlet/outlet_dialog.h"
#include "ui/items/lighting/outlet/outlet_view.h"

// A tap and a long press alike ask the board for the outlet's state, then
// open its dialog.
MAHAL_ITEM_VIEWS(outlet) {
    registry.add(
        {.family = QStringLiteral("outlet"),
         .kinds = {ItemTypes::OUTLET},
         .view = childOf<OutletView, Outlet>(),
         .dialog = dialogOf<Outlet, openOutletDialog>(),
         .dialogOnBoth = true});
}
