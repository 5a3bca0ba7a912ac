/*
 * Registers how a GSM module appears in the building: its picture tile and the dialog behind it.
 * Both callbacks receive a plain Item and narrow it to Gsm first, so an item of another class gets
 * neither view nor dialog.
 */
#include "model/items/security/gsm.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/simple_sensors/sensor_views.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/security/gsm_dialog.h"

// The module's tile is the SIM card; a tap asks for its state and opens its
// dialog.
MAHAL_ITEM_VIEWS(gsm) {
    registry.add({.family = QStringLiteral("GSM module"),
                  .kinds = {ItemTypes::GSM_Module},
                  .view = [](ShellContext&, const std::shared_ptr<Item>& item) -> ItemViewChild* {
                      return std::dynamic_pointer_cast<Gsm>(item) ? new SensorPictureView(item, ImagesList::SimCard)
                                                                  : nullptr;
                  },
                  .dialog =
                      [](ShellContext& ctx, const std::shared_ptr<Item>& item, QWidget* owner) {
                          auto gsm = std::dynamic_pointer_cast<Gsm>(item);
                          // The cast gives null for another class, and openDialog needs a widget
                          // to open from.
                          if (!gsm || !owner) return;
                          openDialog<GsmDialog>(owner, ctx, gsm);
                      },
                  .dialogOnTap = true});
}
