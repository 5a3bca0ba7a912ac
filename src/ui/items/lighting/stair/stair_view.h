#pragma once
// The stair lighting's view, the same on its tile and in its main view:
// the stairs lit while the output is on, dark while it is off.
#include "ui/items/item_view_child.h"

namespace mahal {

class Stair;

class StairView : public ItemViewChild {
    Q_OBJECT
public:
    explicit StairView(const std::shared_ptr<Stair>& stair, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<Stair> stair_;
};

}  // namespace mahal
