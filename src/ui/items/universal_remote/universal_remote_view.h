#pragma once
// The universal remote transmitter's tile and main view: the transmitter's
// picture (the radio one for a radio transmitter).
#include "model/item.h"
#include "ui/items/item_view_child.h"

namespace mahal {

class UniversalRemoteView : public ItemViewChild {
    Q_OBJECT
public:
    explicit UniversalRemoteView(const std::shared_ptr<Item>& item, QWidget* parent = nullptr)
        : ItemViewChild(item, parent) {
        setObjectName(QStringLiteral("universalRemoteView"));
    }
    std::optional<ImagesList> picture() const override {
        const auto i = item();
        return i && i->kind() == ItemTypes::UniversalIRRemote ? ImagesList::UniversalRemote : ImagesList::RFRemote;
    }
};

}  // namespace mahal
