/*
 * Registers ATS as the class made for items of its kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/ats/ats.h"

MAHAL_FAMILY(ats) {
    registry.add({.name = QStringLiteral("transfer switch"), .kinds = {ItemTypes::ATS}, .make = makeItem<ATS>});
}
