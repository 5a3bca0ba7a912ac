/*
 * Registers the fan family, so items of kind Fan become Fan objects.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/fan/fan.h"

MAHAL_FAMILY(fan) { registry.add({.name = QStringLiteral("fan"), .kinds = {ItemTypes::Fan}, .make = makeItem<Fan>}); }
