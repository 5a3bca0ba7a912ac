/*
 * Registers AudioPower as the class made for items of the AUDIO_POWER kind.
 */
#include "model/items/family_registry.h"
#include "model/items/climate/audio_power/audio_power.h"

MAHAL_FAMILY(audio_power) {
    registry.add(
        {.name = QStringLiteral("audio power"), .kinds = {ItemTypes::AUDIO_POWER}, .make = makeItem<AudioPower>});
}
