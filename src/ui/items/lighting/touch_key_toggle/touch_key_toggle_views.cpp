#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_dialog.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_view.h"

#include <memory>

// A tap and a long press alike ask for the panel's state (and the
// building's scenarios while it has none), then open the panel's dialog.
namespace mahal {
namespace {
ItemViewChild* touchKeyView(const std::shared_ptr<Item>& item, bool tile) {
    auto panel = std::dynamic_pointer_cast<TouchKeyToggle>(item);
    return panel ? new TouchKeyToggleView(panel, tile, false) : nullptr;
}
}  // namespace
}  // namespace mahal

MAHAL_ITEM_VIEWS(touch_key_toggle) {
    registry.add(
        {.family = QStringLiteral("touch key"),
         .kinds = {ItemTypes::TouchKeyToggle},
         .view = [](ShellContext&, const std::shared_ptr<Item>& item) { return touchKeyView(item, false); },
         .dialog =
             [](ShellContext& ctx, const std::shared_ptr<Item>& item, QWidget* owner) {
                 openTouchKeyToggleDialog(ctx, owner, std::dynamic_pointer_cast<TouchKeyToggle>(item));
             },
         .dialogOnBoth = true,
         .tileView = [](ShellContext&, const std::shared_ptr<Item>& item) { return touchKeyView(item, true); }});
}
