#include "model/items/climate/door/door.h"
#include "ui/items/climate/door/door_dialog.h"
#include "ui/items/climate/door/door_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the door's state, then opens its dialog.
MAHAL_ITEM_VIEWS(door) {
    registry.add({.family = QStringLiteral("door"),
                  .kinds = {ItemTypes::Door},
                  .view = childOf<DoorView, Door>(),
                  .dialog = dialogOf<Door, openDoorDialog>(),
                  .dialogOnTap = true});
}
