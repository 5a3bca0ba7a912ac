/*
 * Registers the factory that builds RangeMeter objects for items of that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/range_meter/range_meter.h"

MAHAL_FAMILY(range_meter) {
    registry.add(
        {.name = QStringLiteral("range meter"), .kinds = {ItemTypes::RangeMeter}, .make = makeItem<RangeMeter>});
}
