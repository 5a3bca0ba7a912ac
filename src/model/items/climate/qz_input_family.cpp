/*
 * Registers the factory that builds QzInput objects for items of kind Input.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/qz_input.h"

MAHAL_FAMILY(qz_input) {
    registry.add({.name = QStringLiteral("key input"), .kinds = {ItemTypes::Input}, .make = makeItem<QzInput>});
}
