#include "model/items/climate/wac/wac.h"
#include "ui/items/climate/wac/wac_dialog.h"
#include "ui/items/climate/wac/wac_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the cooler's state, then opens its dialog. The cooler key
// has no screen.
MAHAL_ITEM_VIEWS(wac) {
    registry.add({.family = QStringLiteral("water air cooler"),
                  .kinds = {ItemTypes::WAC},
                  .view = childOf<WacView, Wac>(),
                  .dialog = dialogOf<Wac, openWacDialog>(),
                  .dialogOnTap = true});
}
