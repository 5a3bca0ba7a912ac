#pragma once
// The key input's tile: always the key picture.
#include "ui/items/item_view_child.h"

namespace mahal {

class KeyView : public ItemViewChild {
    Q_OBJECT
public:
    explicit KeyView(const std::shared_ptr<Item>& item, QWidget* parent = nullptr) : ItemViewChild(item, parent) {
        setObjectName(QStringLiteral("keyView"));
    }
    std::optional<ImagesList> picture() const override { return ImagesList::Key; }
};

}  // namespace mahal
