/*
 * Turns the door's isOpen() into one of two pictures at each call; the door is held weakly, and
 * once gone gives no picture.
 */
#include "ui/items/climate/door/door_view.h"

#include "model/items/climate/door/door.h"

namespace mahal {

DoorView::DoorView(const std::shared_ptr<Door>& door, QWidget* parent) : ItemViewChild(door, parent), door_(door) {
    setObjectName(QStringLiteral("doorView"));
}

std::optional<ImagesList> DoorView::picture() const {
    const auto d = door_.lock();
    if (!d) return std::nullopt;
    return d->isOpen() ? ImagesList::DoorOpen : ImagesList::DoorClose;
}

}  // namespace mahal
