#include "model/items/lighting/dimmer/dimmer.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/dimmer/dimmer_view.h"

// A long press asks the board for the dimmer's state, then opens its dialog.
MAHAL_ITEM_VIEWS(dimmer) {
    registry.add(
        {.family = QStringLiteral("dimmer"),
         .kinds = {ItemTypes::DIM_LIGHT},
         .view = childOf<DimmerView, Dimmer>(),
         .dialog = dialogOf<Dimmer, openDimmerDialog>(),
         .groupDialog = [](ShellContext& ctx, const std::shared_ptr<ItemGroup>& group,
                           QWidget* owner) { openDimmerGroupDialog(ctx, owner, group); }});
}
