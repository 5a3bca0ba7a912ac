#pragma once
// The pictures of the devices without controls; they never change.
#include "ui/items/item_view_child.h"

namespace mahal {

class SensorPictureView : public ItemViewChild {
    Q_OBJECT
public:
    SensorPictureView(const std::shared_ptr<Item>& item, ImagesList shown, QWidget* parent = nullptr)
        : ItemViewChild(item, parent), shown_(shown) {
        setObjectName(QStringLiteral("sensorView"));
    }
    std::optional<ImagesList> picture() const override { return shown_; }

private:
    ImagesList shown_;
};

}  // namespace mahal
