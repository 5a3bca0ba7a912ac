/*
 * Registers how items of the security kind are shown and opened: SecurityView draws the tile, and
 * a tap runs the lambda, which casts the item back to a panel and opens the selector.
 */
#include "model/items/security/security.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/security/security_opener.h"
#include "ui/items/security/security_view.h"

// A tap on the panel's tile opens the password prompt for that panel.
MAHAL_ITEM_VIEWS(security) {
    registry.add({.family = QStringLiteral("security panel"),
                  .kinds = {ItemTypes::Security},
                  .view = childOf<SecurityView, Security>(),
                  .dialog =
                      [](ShellContext& ctx, const std::shared_ptr<Item>& item, QWidget* owner) {
                          auto panel = std::dynamic_pointer_cast<Security>(item);
                          if (!panel) return;
                          // Without a building there is nothing to open the selector on, so the
                          // tap does nothing.
                          if (Building* building = panel->getBuilding())
                              openSecuritySelector(ctx, *building, owner, panel);
                      },
                  .dialogOnTap = true});
}
