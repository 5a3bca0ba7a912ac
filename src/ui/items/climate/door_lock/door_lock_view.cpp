/*
 * Picks the open or the locked picture from the lock's isOpen() at each call, and none once the
 * weakly held lock has gone.
 */
#include "ui/items/climate/door_lock/door_lock_view.h"

#include "model/items/climate/door_lock/door_lock.h"

namespace mahal {

DoorLockView::DoorLockView(const std::shared_ptr<DoorLock>& lock, QWidget* parent)
    : ItemViewChild(lock, parent), lock_(lock) {
    setObjectName(QStringLiteral("doorLockView"));
}

std::optional<ImagesList> DoorLockView::picture() const {
    const auto l = lock_.lock();
    if (!l) return std::nullopt;
    return l->isOpen() ? ImagesList::DoorLockOpen : ImagesList::DoorLock;
}

}  // namespace mahal
