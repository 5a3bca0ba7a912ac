/*
 * Registers the factory that builds THControl objects, the temperature and humidity controllers,
 * for that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/th_control/th_control.h"

MAHAL_FAMILY(th_control) {
    registry.add({.name = QStringLiteral("temperature and humidity controller"),
                  .kinds = {ItemTypes::THControl},
                  .make = makeItem<THControl>});
}
