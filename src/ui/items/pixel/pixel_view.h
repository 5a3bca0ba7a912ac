#pragma once
// A pixel strip's view, the same on its tile and in its main view: the
// strip off, dimmable or colourful; a colour strip that is on also shows
// its colour in the centre.
#include "ui/items/item_view_child.h"

#include <QColor>

namespace mahal {

class Pixel;

class PixelView : public ItemViewChild {
    Q_OBJECT
public:
    explicit PixelView(const std::shared_ptr<Pixel>& pixel, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    // The centre's colour: only for a colour strip whose state is 1.
    std::optional<QColor> centreColour() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Pixel> pixel_;
};

}  // namespace mahal
