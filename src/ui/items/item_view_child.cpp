/*
 * Draws the picture chosen for the item's state, asking for it again at each paint, so refresh
 * only has to schedule one.
 */
#include "ui/items/item_view_child.h"

#include "model/item.h"

#include <QPainter>
#include <QPixmap>

namespace mahal {

ItemViewChild::ItemViewChild(const std::shared_ptr<Item>& item, QWidget* parent) : QWidget(parent), item_(item) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the frame takes the gestures
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ItemViewChild::refresh() {
    ++refreshes_;
    update();
}

QSize ItemViewChild::sizeHint() const { return {90, 90}; }

void ItemViewChild::paintEvent(QPaintEvent*) {
    const auto shown = picture();
    if (!shown || !item()) return;
    // The picture fits the shorter side and is centred: in a view of 120 by 90, one drawn at 90 by
    // 90 starts at x = 15.
    const int side = qMin(width(), height());
    if (side <= 0) return;
    const QPixmap pm = imagePixmap(*shown, QSize(side, side));
    const QSizeF drawn = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
}

}  // namespace mahal
