/*
 * Draws a tunable-white light as one of four pictures chosen from its state and brightness, read
 * through a weak pointer that gives no picture once the light is gone.
 */
#include "ui/items/lighting/new_light/new_light_view.h"

#include "model/items/lighting/new_light/new_light.h"

namespace mahal {

NewLightView::NewLightView(const std::shared_ptr<NewLight>& light, QWidget* parent)
    : ItemViewChild(light, parent), light_(light) {
    setObjectName(QStringLiteral("newLightView"));
}

ImagesList NewLightView::pictureFor(std::int64_t st, std::int64_t br) {
    // Off is tested first, so a brightness kept while off has no effect; when on, 30 is still
    // NewLightMin and 31 is NewLightHalf.
    if (st == 0) return ImagesList::NewlightOff;
    if (br <= 30) return ImagesList::NewLightMin;
    if (br <= 60) return ImagesList::NewLightHalf;
    return ImagesList::NewLightMax;
}

std::optional<ImagesList> NewLightView::picture() const {
    const auto l = light_.lock();
    if (!l) return std::nullopt;
    return pictureFor(l->st(), l->br);
}

}  // namespace mahal
