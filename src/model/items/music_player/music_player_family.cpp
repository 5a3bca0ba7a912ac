/*
 * Registers MusicPlayer as the class that is built for items of kind MUSIC_PLAYER.
 */
#include "model/items/family_registry.h"
#include "model/items/music_player/music_player.h"

MAHAL_FAMILY(music_player) {
    registry.add(
        {.name = QStringLiteral("music player"), .kinds = {ItemTypes::MUSIC_PLAYER}, .make = makeItem<MusicPlayer>});
}
