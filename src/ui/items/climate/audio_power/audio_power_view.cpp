/*
 * Chooses the amplifier's picture from its current state at each call; the weak pointer keeps no
 * item alive, and an item already gone gives no picture.
 */
#include "ui/items/climate/audio_power/audio_power_view.h"

#include "model/items/climate/audio_power/audio_power.h"

namespace mahal {

AudioPowerView::AudioPowerView(const std::shared_ptr<AudioPower>& item, QWidget* parent)
    : ItemViewChild(item, parent), item_(item) {
    setObjectName(QStringLiteral("audioPowerView"));
}

std::optional<ImagesList> AudioPowerView::picture() const {
    const auto a = item_.lock();
    if (!a) return std::nullopt;
    return a->st() != 0 ? ImagesList::AmplifierOn : ImagesList::AmplifierOff;
}

}  // namespace mahal
