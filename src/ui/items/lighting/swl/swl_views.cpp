#include "model/items/lighting/swl/swl.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/swl/swl_dialog.h"
#include "ui/items/lighting/swl/swl_view.h"

// A long press asks the board for the light's state and its schedules,
// then opens its dialog. Groups led by any kind but the dimmer and the RGB
// light open the on/off light's group dialog.
MAHAL_ITEM_VIEWS(swl) {
    registry.add({.family = QStringLiteral("switch light"),
                  .kinds = {ItemTypes::SW_LIGHT},
                  .view = childOf<SwlView, Swl>(),
                  .dialog = dialogOf<Swl, openSwlDialog>(),
                  .groupDialog = [](ShellContext& ctx, const std::shared_ptr<ItemGroup>& group,
                                    QWidget* owner) { openSwlGroupDialog(ctx, owner, group); }});
}
