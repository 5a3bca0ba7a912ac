/*
 * Registers the factory that builds Power objects for items of kind POWER.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/power/power.h"

MAHAL_FAMILY(power) {
    registry.add({.name = QStringLiteral("power"), .kinds = {ItemTypes::POWER}, .make = makeItem<Power>});
}
