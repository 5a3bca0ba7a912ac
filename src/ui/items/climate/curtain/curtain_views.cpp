#include "model/items/climate/curtain/curtain.h"
#include "ui/items/climate/curtain/curtain_dialog.h"
#include "ui/items/climate/curtain/curtain_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the curtain's state, then opens its dialog.
MAHAL_ITEM_VIEWS(curtain) {
    registry.add(
        {.family = QStringLiteral("curtain"),
         .kinds = {ItemTypes::Curtain},
         .view = childOf<CurtainView, Curtain>(),
         .dialog = dialogOf<Curtain, openCurtainDialog>(),
         .dialogOnTap = true});
}
