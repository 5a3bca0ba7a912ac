/*
 * Registers the family "rgb light", so that items of kind RGB_LIGHT are made as Rgb.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/rgb/rgb.h"

MAHAL_FAMILY(rgb) {
    registry.add({.name = QStringLiteral("rgb light"), .kinds = {ItemTypes::RGB_LIGHT}, .make = makeItem<Rgb>});
}
