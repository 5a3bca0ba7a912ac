/*
 * Registers the factory that builds a Pixel for items of kind ItemTypes::Pixel.
 */
#include "model/items/family_registry.h"
#include "model/items/pixel/pixel.h"

MAHAL_FAMILY(pixel) {
    registry.add({.name = QStringLiteral("pixel strip"), .kinds = {ItemTypes::Pixel}, .make = makeItem<Pixel>});
}
