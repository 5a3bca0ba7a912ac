#pragma once
// The dimmer's view, the same on its tile and in its main view: one of
// four pictures from the reported state and brightness.
#include "ui/items/item_view_child.h"

namespace mahal {

class Dimmer;

class DimmerView : public ItemViewChild {
    Q_OBJECT
public:
    explicit DimmerView(const std::shared_ptr<Dimmer>& dimmer, QWidget* parent = nullptr);
    // Off; on at up to 30 %; up to 60 %; above.
    static ImagesList pictureFor(std::int64_t st, std::int64_t br);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<Dimmer> dimmer_;
};

}  // namespace mahal
