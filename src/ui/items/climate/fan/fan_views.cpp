#include "model/items/climate/fan/fan.h"
#include "ui/items/climate/fan/fan_dialog.h"
#include "ui/items/climate/fan/fan_view.h"
#include "ui/items/item_view_registry.h"

// A tap switches the fan; a long press asks for its state, then opens its
// dialog.
MAHAL_ITEM_VIEWS(fan) {
    registry.add({.family = QStringLiteral("fan"),
                  .kinds = {ItemTypes::Fan},
                  .view = childOf<FanView, Fan>(),
                  .dialog = dialogOf<Fan, openFanDialog>()});
}
