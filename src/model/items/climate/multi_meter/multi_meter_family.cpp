/*
 * Registers the factory that builds MultiMeter objects for items of that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/multi_meter/multi_meter.h"

MAHAL_FAMILY(multi_meter) {
    registry.add(
        {.name = QStringLiteral("multi-meter"), .kinds = {ItemTypes::MultiMeter}, .make = makeItem<MultiMeter>});
}
