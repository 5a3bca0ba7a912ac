/*
 * Registers the curtain family, so items of kind Curtain become Curtain objects.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/curtain/curtain.h"

MAHAL_FAMILY(curtain) {
    registry.add({.name = QStringLiteral("curtain"), .kinds = {ItemTypes::Curtain}, .make = makeItem<Curtain>});
}
