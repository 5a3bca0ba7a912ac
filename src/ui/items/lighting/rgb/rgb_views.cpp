#include "model/items/lighting/rgb/rgb.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/rgb/rgb_dialog.h"
#include "ui/items/lighting/rgb/rgb_view.h"

// A tap toggles the light; a long press opens its dialog, which asks for
// the state itself. A group led by an RGB light opens the same dialog for
// the whole group.
MAHAL_ITEM_VIEWS(rgb) {
    registry.add({.family = QStringLiteral("rgb light"),
                  .kinds = {ItemTypes::RGB_LIGHT},
                  .view = childOf<RgbView, Rgb>(),
                  .dialog = dialogOf<Rgb, openRgbDialog>(),
                  .groupDialog = [](ShellContext& ctx, const std::shared_ptr<ItemGroup>& group,
                                    QWidget* owner) { openRgbGroupDialog(ctx, owner, group); }});
}
