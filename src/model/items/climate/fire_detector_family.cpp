/*
 * Registers the fire detector family, so items of kind FIRE_DETECTOR become FireDetector objects.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/fire_detector.h"

MAHAL_FAMILY(fire_detector) {
    registry.add(
        {.name = QStringLiteral("fire detector"), .kinds = {ItemTypes::FIRE_DETECTOR}, .make = makeItem<FireDetector>});
}
