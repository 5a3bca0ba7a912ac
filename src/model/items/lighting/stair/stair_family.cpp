/*
 * Registers the family "stair lighting", so that items of kind STAIR are made as Stair.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/stair/stair.h"

MAHAL_FAMILY(stair) {
    registry.add({.name = QStringLiteral("stair lighting"), .kinds = {ItemTypes::STAIR}, .make = makeItem<Stair>});
}
