/*
 * Picks the lamp picture from the light's state, holding the light weakly, so a light already gone
 * gives no picture.
 */
#include "ui/items/lighting/swl/swl_view.h"

#include "model/items/lighting/swl/swl.h"

namespace mahal {

SwlView::SwlView(const std::shared_ptr<Swl>& swl, QWidget* parent) : ItemViewChild(swl, parent), swl_(swl) {
    setObjectName(QStringLiteral("swlView"));
}

std::optional<ImagesList> SwlView::picture() const {
    const auto s = swl_.lock();
    if (!s) return std::nullopt;
    return s->st() != 0 ? ImagesList::LampOn : ImagesList::LampOff;
}

}  // namespace mahal
