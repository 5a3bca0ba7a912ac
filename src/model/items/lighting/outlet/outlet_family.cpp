/*
 * Registers the family "outlet", so that items of kind OUTLET are made as Outlet.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/outlet/outlet.h"

MAHAL_FAMILY(outlet) {
    registry.add({.name = QStringLiteral("outlet"), .kinds = {ItemTypes::OUTLET}, .make = makeItem<Outlet>});
}
