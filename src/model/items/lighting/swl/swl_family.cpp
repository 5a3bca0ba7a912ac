/*
 * Registers Swl as the item class made for the SW_LIGHT kind.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/swl/swl.h"

MAHAL_FAMILY(swl) {
    registry.add({.name = QStringLiteral("switch light"), .kinds = {ItemTypes::SW_LIGHT}, .make = makeItem<Swl>});
}
