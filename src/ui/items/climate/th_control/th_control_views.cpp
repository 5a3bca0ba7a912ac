#include "model/items/climate/th_control/th_control.h"
#include "ui/items/climate/th_control/th_control_dialog.h"
#include "ui/items/climate/th_control/th_control_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the controller's state, then opens its dialog.
MAHAL_ITEM_VIEWS(th_control) {
    registry.add(
        {.family = QStringLiteral("temperature and humidity controller"),
         .kinds = {ItemTypes::THControl},
         .view = childOf<THControlView, THControl>(),
         .dialog = dialogOf<THControl, openTHControlDialog>(),
         .dialogOnTap = true});
}
