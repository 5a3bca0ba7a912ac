/*
 * Registers the family "key", so that items of kind KEY are made as QzKey.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/key/qz_key.h"

MAHAL_FAMILY(qz_key) {
    registry.add({.name = QStringLiteral("key"), .kinds = {ItemTypes::KEY}, .make = makeItem<QzKey>});
}
