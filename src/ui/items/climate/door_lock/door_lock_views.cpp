/*
 * Registers the view and the dialog for door lock items; the opener is a lambda of its own, as the
 * dialog is built from the lock alone and leaves the shell context unused.
 */
#include "model/items/climate/door_lock/door_lock.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/door_lock/door_lock_dialog.h"
#include "ui/items/climate/door_lock/door_lock_view.h"
#include "ui/items/item_view_registry.h"

// A tap opens the lock's dialog (no state request).
MAHAL_ITEM_VIEWS(door_lock) {
    registry.add({.family = QStringLiteral("door lock"),
                  .kinds = {ItemTypes::DoorLock},
                  .view = childOf<DoorLockView, DoorLock>(),
                  .dialog =
                      [](ShellContext&, const std::shared_ptr<Item>& item, QWidget* owner) {
                          // An item that is not a DoorLock opens nothing.
                          if (auto lock = std::dynamic_pointer_cast<DoorLock>(item))
                              openDialog<DoorLockDialog>(owner, lock);
                      },
                  .dialogOnTap = true});
}
