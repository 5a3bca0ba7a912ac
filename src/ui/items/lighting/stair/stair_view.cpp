/*
 * Picks the stair picture from the item's output state; the item is held weakly, and once it is
 * gone the stairs show dark.
 */
#include "ui/items/lighting/stair/stair_view.h"

#include "model/items/lighting/stair/stair.h"

namespace mahal {

StairView::StairView(const std::shared_ptr<Stair>& stair, QWidget* parent)
    : ItemViewChild(stair, parent), stair_(stair) {
    setObjectName(QStringLiteral("stairView"));
}

std::optional<ImagesList> StairView::picture() const {
    const auto s = stair_.lock();
    return s && s->st != 0 ? ImagesList::StairsOn : ImagesList::StairsOff;
}

}  // namespace mahal
