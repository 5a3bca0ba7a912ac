/*
 * Registers the water air cooler kind with the standard factory.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/wac/wac.h"

MAHAL_FAMILY(wac) {
    registry.add({.name = QStringLiteral("water air cooler"), .kinds = {ItemTypes::WAC}, .make = makeItem<Wac>});
}
