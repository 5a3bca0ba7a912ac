/*
 * Registers the family "dimmer", so that items of kind DIM_LIGHT are made as Dimmer.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"

MAHAL_FAMILY(dimmer) {
    registry.add({.name = QStringLiteral("dimmer"), .kinds = {ItemTypes::DIM_LIGHT}, .make = makeItem<Dimmer>});
}
