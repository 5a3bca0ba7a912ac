#pragma once
// The on/off light's view, on its tile and in its main view: the lamp on
// for every state but 0.
#include "ui/items/item_view_child.h"

namespace mahal {

class Swl;

class SwlView : public ItemViewChild {
    Q_OBJECT
public:
    explicit SwlView(const std::shared_ptr<Swl>& swl, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<Swl> swl_;
};

}  // namespace mahal
