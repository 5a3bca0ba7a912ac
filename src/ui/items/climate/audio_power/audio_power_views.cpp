#include "model/items/climate/audio_power/audio_power.h"
#include "ui/items/climate/audio_power/audio_power_view.h"
#include "ui/items/item_view_registry.h"

// A tap switches the amplifier; it has no dialog.
MAHAL_ITEM_VIEWS(audio_power) {
    registry.add({.family = QStringLiteral("audio power"),
                  .kinds = {ItemTypes::AUDIO_POWER},
                  .view = childOf<AudioPowerView, AudioPower>()});
}
