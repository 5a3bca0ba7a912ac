#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"

#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "ui/dialogs/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/widgets/seven_segment.h"

#include <QPainter>

namespace mahal {

FanCoilCommonView::FanCoilCommonView(const std::shared_ptr<FanCoilCommonInterface>& unit, QWidget* parent)
    : ItemViewChild(unit, parent), unit_(unit), fan_(this) {
    setObjectName(QStringLiteral("fanCoilView"));
    if (unit) fan_.follow(unit->st == 1);
}

void FanCoilCommonView::refresh() {
    if (const auto u = unit_.lock()) fan_.follow(u->st == 1);
    ItemViewChild::refresh();
}

void FanCoilCommonView::paintEvent(QPaintEvent*) {
    const auto u = unit_.lock();
    if (!u) return;
    const ThemeManager& t = DialogOverlay::theme();
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    const int column = side / 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect marks(rtl ? square.right() - column + 1 : square.left(), square.top(), column, side);
    const QRect readout(rtl ? square.left() : square.left() + column, square.top(), side - column, side);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF modeBox(marks.left(), marks.top() + side / 4.0 - column / 2.0, column, column);
    if (u->cooling())
        drawSnowflakeMark(p, modeBox, t.climateCooling);
    else
        drawSunMark(p, modeBox, t.climateHeating);
    const QPixmap pm = turnedPixmap(ImagesList::AirConditionerFan, column, fan_.angle());
    const QSizeF drawn = pm.deviceIndependentSize();
    p.drawPixmap(QPointF(marks.center().x() + 1 - drawn.width() / 2, marks.top() + side * 0.75 - drawn.height() / 2),
                 pm);
    QColor text = t.textColor;
    text.setAlpha(t.readoutAlpha);
    drawSevenSegmentReadout(p, readout.adjusted(side / 20, 0, -side / 20, 0), QString::number(u->maxTemp),
                            QStringLiteral("°"), text);
}

}  // namespace mahal
