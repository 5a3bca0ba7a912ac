/*
 * Registers the factory that builds FireDetector objects for items of kind FIRE_DETECTOR.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"

MAHAL_FAMILY(fire_detector) {
    registry.add(
        {.name = QStringLiteral("fire detector"), .kinds = {ItemTypes::FIRE_DETECTOR}, .make = makeItem<FireDetector>});
}
