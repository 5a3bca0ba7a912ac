/*
 * Registers TouchKeyToggle as the item class made for the kind of the same name.
 */
#include "model/items/family_registry.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"

MAHAL_FAMILY(touch_key_toggle) {
    registry.add(
        {.name = QStringLiteral("touch key"), .kinds = {ItemTypes::TouchKeyToggle}, .make = makeItem<TouchKeyToggle>});
}
