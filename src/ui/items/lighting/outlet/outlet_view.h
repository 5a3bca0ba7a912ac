#pragma once
// The outlet's view, on its tile, in its main view and on its dialog's
// face: the socket, on or off, or the picture the building's display
// settings give the outlet (its on or off form).
#include "ui/items/item_view_child.h"

#include "model/item_types.h"

namespace mahal {

class Outlet;

class OutletView : public ItemViewChild {
    Q_OBJECT
public:
    explicit OutletView(const std::shared_ptr<Outlet>& outlet, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    // The display settings' picture for the outlet, if any.
    std::optional<ItemViews> chosenView() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Outlet> outlet_;
};

}  // namespace mahal
