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
                  .dialog = [](ShellContext& ctx, const std::shared_ptr<Item>& item,
                               QWidget* owner) { openWacDialog(ctx, owner, std::dynamic_pointer_cast<Wac>(item)); },
                  .dialogOnTap = true});
}
