#pragma once
// The alarm panel's view: the green shield while armed, the red one
// otherwise (also before the board has reported).
#include "ui/items/item_view_child.h"

namespace mahal {

class Security;

class SecurityView : public ItemViewChild {
    Q_OBJECT
public:
    explicit SecurityView(const std::shared_ptr<Security>& panel, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<Security> panel_;
};

}  // namespace mahal
