#include "model/items/lighting/new_light/new_light.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/new_light/new_light_dialog.h"
#include "ui/items/lighting/new_light/new_light_view.h"

// A long press asks the board for the light's state, then opens its
// dialog; these lights have no group dialog.
MAHAL_ITEM_VIEWS(new_light) {
    registry.add({.family = QStringLiteral("new light"),
                  .kinds = {ItemTypes::NewLight},
                  .view = childOf<NewLightView, NewLight>(),
                  .dialog = dialogOf<NewLight, openNewLightDialog>()});
}
