/*
 * Registers the factory that builds PirSensor objects for items of kind PIR_SENSOR.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"

MAHAL_FAMILY(pir_sensor) {
    registry.add(
        {.name = QStringLiteral("motion sensor"), .kinds = {ItemTypes::PIR_SENSOR}, .make = makeItem<PirSensor>});
}
