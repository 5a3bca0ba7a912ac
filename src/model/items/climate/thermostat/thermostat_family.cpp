/*
 * Registers the thermostat kind with the standard factory, which builds a Thermostat from the
 * generic item.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/thermostat/thermostat.h"

MAHAL_FAMILY(thermostat) {
    registry.add(
        {.name = QStringLiteral("thermostat"), .kinds = {ItemTypes::Thermostat}, .make = makeItem<Thermostat>});
}
