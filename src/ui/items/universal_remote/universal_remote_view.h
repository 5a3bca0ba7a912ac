#pragma once
// The universal remote transmitter's tile and main view: the transmitter's
// picture.
#include "ui/items/item_view_child.h"

namespace mahal {

class UniversalRemoteView : public ItemViewChild {
    Q_OBJECT
public:
    explicit UniversalRemoteView(const std::shared_ptr<Item>& item, QWidget* parent = nullptr)
        : ItemViewChild(item, parent) {
        setObjectName(QStringLiteral("universalRemoteView"));
    }
    std::optional<ImagesList> picture() const override { return ImagesList::UniversalRemote; }
};

}  // namespace mahal
