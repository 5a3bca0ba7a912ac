/*
 * Registers the door lock family, so items of kind DoorLock become DoorLock objects.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/door_lock/door_lock.h"

MAHAL_FAMILY(door_lock) {
    registry.add({.name = QStringLiteral("door lock"), .kinds = {ItemTypes::DoorLock}, .make = makeItem<DoorLock>});
}
