/*
 * Registers the family "light", so that items of kind NewLight are made as NewLight objects.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/new_light/new_light.h"

MAHAL_FAMILY(new_light) {
    registry.add({.name = QStringLiteral("light"), .kinds = {ItemTypes::NewLight}, .make = makeItem<NewLight>});
}
