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
         .dialog = [](ShellContext& ctx, const std::shared_ptr<Item>& item,
                      QWidget* owner) { openCurtainDialog(ctx, owner, std::dynamic_pointer_cast<Curtain>(item)); },
         .dialogOnTap = true});
}
