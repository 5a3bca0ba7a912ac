#pragma once
// The RGB light's view, the same on its tile and in its main view: the
// colour ring, over a disk in the light's colour while it is on.
#include "ui/items/item_view_child.h"

#include <QColor>

namespace mahal {

class Rgb;

class RgbView : public ItemViewChild {
    Q_OBJECT
public:
    explicit RgbView(const std::shared_ptr<Rgb>& rgb, QWidget* parent = nullptr);
    // The ring always; the disk under it only while the light is on.
    std::optional<ImagesList> picture() const override { return ImagesList::ColorCircle; }
    // The disk's colour, or none while the light is off.
    std::optional<QColor> diskColour() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Rgb> rgb_;
};

// A picture's shape filled with one colour, at size.
QPixmap tintedPixmap(ImagesList image, const QColor& colour, const QSize& size);

}  // namespace mahal
