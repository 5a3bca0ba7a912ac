/*
 * Registers the factory that builds HubSwitch objects for items of that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"

MAHAL_FAMILY(hub_switch) {
    registry.add({.name = QStringLiteral("hub switch"), .kinds = {ItemTypes::HUBSwitch}, .make = makeItem<HubSwitch>});
}
