/*
 * Draws an outlet either as the standard socket picture or, when the building's settings name one
 * for it, as that chosen picture in its on or off form. The choice is looked up at every paint, so
 * a changed setting shows at the next repaint.
 */
#include "ui/items/lighting/outlet/outlet_view.h"

#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/lighting/outlet/outlet.h"
#include "ui/dialogs/item_selector_dialog.h"

#include <QPainter>

namespace mahal {

OutletView::OutletView(const std::shared_ptr<Outlet>& outlet, QWidget* parent)
    : ItemViewChild(outlet, parent), outlet_(outlet) {
    setObjectName(QStringLiteral("outletView"));
}

std::optional<ItemViews> OutletView::chosenView() const {
    const auto o = outlet_.lock();
    const Building* building = o ? o->getBuilding() : nullptr;
    if (!building || !building->setting) return std::nullopt;
    const auto& views = building->setting->itemViews;
    // Settings are keyed by the outlet's id as decimal text: id 12 is looked up as "12".
    const auto it = views.find(QString::number(o->id));
    return it == views.end() ? std::nullopt : itemViewFromIndex(it->second);
}

std::optional<ImagesList> OutletView::picture() const {
    const auto o = outlet_.lock();
    if (!o) return std::nullopt;
    return o->st != 0 ? ImagesList::SocketOn : ImagesList::SocketOff;
}

void OutletView::paintEvent(QPaintEvent* e) {
    const auto o = outlet_.lock();
    const auto view = chosenView();
    // With no chosen picture the base class paints, using picture().
    if (!o || !view) {
        ItemViewChild::paintEvent(e);
        return;
    }
    const int side = qMin(width(), height());
    if (side <= 0) return;
    const QPixmap pm = itemViewPixmap(*view, o->st != 0, side);
    // The size in logical pixels matches width() and height() on high-density screens. In a 200 by
    // 120 view, a 120 by 120 picture is drawn at x 40, y 0.
    const QSizeF drawn = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
}

}  // namespace mahal
