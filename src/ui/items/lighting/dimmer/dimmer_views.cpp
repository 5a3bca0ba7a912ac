#include "model/items/lighting/dimmer/dimmer.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_view.h"

// The dimmer's dialog joins here (.dialog) when it is built; until then a
// long press only asks the board for the dimmer's state.
MAHAL_ITEM_VIEWS(dimmer) {
    registry.add(
        {.family = QStringLiteral("dimmer"), .kinds = {ItemTypes::DIM_LIGHT}, .view = childOf<DimmerView, Dimmer>()});
}
