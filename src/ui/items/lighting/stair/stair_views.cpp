#include "model/items/lighting/stair/stair.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/stair/stair_dialog.h"
#include "ui/items/lighting/stair/stair_view.h"

// A tap switches the stairs; a long press asks for their whole state and
// opens the dialog.
MAHAL_ITEM_VIEWS(stair) {
    registry.add({.family = QStringLiteral("stair lighting"),
                  .kinds = {ItemTypes::STAIR},
                  .view = childOf<StairView, Stair>(),
                  .dialog = dialogOf<Stair, openStairDialog>()});
}
