/*
 * Registers the GSM module kind with Gsm as its class.
 */
#include "model/items/family_registry.h"
#include "model/items/security/gsm.h"

MAHAL_FAMILY(gsm) {
    registry.add({.name = QStringLiteral("GSM module"), .kinds = {ItemTypes::GSM_Module}, .make = makeItem<Gsm>});
}
