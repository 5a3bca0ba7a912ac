#pragma once
// The door's view: open for state 2, closed for any other.
#include "ui/items/item_view_child.h"

namespace mahal {

class Door;

class DoorView : public ItemViewChild {
    Q_OBJECT
public:
    explicit DoorView(const std::shared_ptr<Door>& door, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<Door> door_;
};

}  // namespace mahal
