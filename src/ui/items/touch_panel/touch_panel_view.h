#pragma once
// The touch panel's view, on its tile and in its main view: the panel's
// picture, nothing else.
#include "ui/items/item_view_child.h"

namespace mahal {

class TouchPanelView : public ItemViewChild {
    Q_OBJECT
public:
    using ItemViewChild::ItemViewChild;
    std::optional<ImagesList> picture() const override { return ImagesList::TouchPanel; }
};

}  // namespace mahal
