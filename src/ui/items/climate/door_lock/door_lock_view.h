#pragma once
// The door lock's view: open for any state but 0, else locked.
#include "ui/items/item_view_child.h"

namespace mahal {

class DoorLock;

class DoorLockView : public ItemViewChild {
    Q_OBJECT
public:
    explicit DoorLockView(const std::shared_ptr<DoorLock>& lock, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<DoorLock> lock_;
};

}  // namespace mahal
