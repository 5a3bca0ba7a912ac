/*
 * Registers the factory that builds QzInput objects for items of kind Input.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"

MAHAL_FAMILY(qz_input) {
    registry.add({.name = QStringLiteral("key input"), .kinds = {ItemTypes::Input}, .make = makeItem<QzInput>});
}
