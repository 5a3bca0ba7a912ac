/*
 * Draws a dimmer as one of four pictures chosen from its reported state and brightness, read
 * through a weak pointer that gives no picture once the dimmer is gone.
 */
#include "ui/items/lighting/dimmer/dimmer_view.h"

#include "model/items/lighting/dimmer/dimmer.h"

namespace mahal {

DimmerView::DimmerView(const std::shared_ptr<Dimmer>& dimmer, QWidget* parent)
    : ItemViewChild(dimmer, parent), dimmer_(dimmer) {
    setObjectName(QStringLiteral("dimmerView"));
}

ImagesList DimmerView::pictureFor(std::int64_t st, std::int64_t br) {
    // The state wins over the brightness: st 0 with br 80 is still DimmerOff.
    if (st == 0) return ImagesList::DimmerOff;
    if (br <= 30) return ImagesList::DimmerMin;
    if (br <= 60) return ImagesList::DimmerHalf;
    return ImagesList::DimmerMax;
}

std::optional<ImagesList> DimmerView::picture() const {
    const auto d = dimmer_.lock();
    if (!d) return std::nullopt;
    return pictureFor(d->st(), d->br);
}

}  // namespace mahal
