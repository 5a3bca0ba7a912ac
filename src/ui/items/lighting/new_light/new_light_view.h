#pragma once
// The tunable-white light's view, the same on its tile and in its main
// view: one of four pictures from the reported state and brightness (the
// colour temperature is not shown).
#include "ui/items/item_view_child.h"

namespace mahal {

class NewLight;

class NewLightView : public ItemViewChild {
    Q_OBJECT
public:
    explicit NewLightView(const std::shared_ptr<NewLight>& light, QWidget* parent = nullptr);
    // Off; on at up to 30 %; up to 60 %; above.
    static ImagesList pictureFor(std::int64_t st, std::int64_t br);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<NewLight> light_;
};

}  // namespace mahal
