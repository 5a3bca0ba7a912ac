/*
 * Registers Speaker as the class built for items of kind SPEAKER.
 */
#include "model/items/family_registry.h"
#include "model/items/music_player/speaker.h"

MAHAL_FAMILY(speaker) {
    registry.add({.name = QStringLiteral("speaker"), .kinds = {ItemTypes::SPEAKER}, .make = makeItem<Speaker>});
}
