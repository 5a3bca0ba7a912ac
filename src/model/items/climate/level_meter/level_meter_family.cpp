/*
 * Registers the level meter family, so items of kind LevelMeter become LevelMeter objects.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/level_meter/level_meter.h"

MAHAL_FAMILY(level_meter) {
    registry.add(
        {.name = QStringLiteral("level meter"), .kinds = {ItemTypes::LevelMeter}, .make = makeItem<LevelMeter>});
}
