#include "model/items/family_registry.h"
#include "model/items/climate/door/door.h"

MAHAL_FAMILY(door) {
    registry.add({.name = QStringLiteral("door"), .kinds = {ItemTypes::Door}, .make = makeItem<Door>});
}
