/*
 * Registers the cooler key kind, built by the standard factory.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/wac/cooler_key.h"

MAHAL_FAMILY(cooler_key) {
    registry.add({.name = QStringLiteral("cooler key"), .kinds = {ItemTypes::CoolerKey}, .make = makeItem<CoolerKey>});
}
