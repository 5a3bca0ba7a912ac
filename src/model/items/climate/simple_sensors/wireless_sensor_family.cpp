/*
 * Registers one factory for two kinds, so Signal items also become WirelessSensor objects and
 * report that kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"

MAHAL_FAMILY(wireless_sensor) {
    registry.add({.name = QStringLiteral("wireless sensor"),
                  .kinds = {ItemTypes::WirelessSensor, ItemTypes::Signal},
                  .make = makeItem<WirelessSensor>});
}
