/*
 * Registers the factory that builds LuxMeter objects for items of that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/lux_meter/lux_meter.h"

MAHAL_FAMILY(lux_meter) {
    registry.add({.name = QStringLiteral("lux meter"), .kinds = {ItemTypes::LuxMeter}, .make = makeItem<LuxMeter>});
}
