#include "ui/items/climate/th_control/th_control_view.h"

#include "model/items/climate/th_control/th_control.h"
#include "ui/dialogs/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/seven_segment.h"

#include <QPainter>

namespace mahal {

THControlView::THControlView(const std::shared_ptr<THControl>& control, QWidget* parent)
    : ItemViewChild(control, parent), control_(control), fan_(this) {
    setObjectName(QStringLiteral("thControlView"));
    if (control) fan_.follow(control->st == 1);
}

void THControlView::refresh() {
    if (const auto c = control_.lock()) fan_.follow(c->st == 1);
    ItemViewChild::refresh();
}

QString THControlView::valueText() const {
    const auto c = control_.lock();
    return c ? QString::number(c->env, 'f', 1) : QString();
}

QColor THControlView::valueColor() const {
    const ThemeManager& t = DialogOverlay::theme();
    const auto c = control_.lock();
    switch (c ? c->statusColor : THControl::Status::Grey) {
    case THControl::Status::Green: return t.controlOnTarget;
    case THControl::Status::Yellow: return t.controlWorking;
    case THControl::Status::Red: return t.controlOff;
    case THControl::Status::Grey: break;
    }
    return t.controlIdle;
}

void THControlView::paintEvent(QPaintEvent*) {
    const auto c = control_.lock();
    if (!c) return;
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    const int column = side / 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect marks(rtl ? square.right() - column + 1 : square.left(), square.top(), column, side);
    const QRect readout(rtl ? square.left() : square.left() + column, square.top(), side - column, side);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap quantity =
        imagePixmap(c->isHumidity ? ImagesList::Humidity : ImagesList::Temperature, QSize(column, column));
    const QSizeF q = quantity.deviceIndependentSize();
    p.drawPixmap(QPointF(marks.center().x() + 1 - q.width() / 2, marks.top() + side * 0.25 - q.height() / 2), quantity);
    const QPixmap pm = turnedPixmap(ImagesList::AirConditionerFan, column, fan_.angle());
    const QSizeF drawn = pm.deviceIndependentSize();
    p.drawPixmap(QPointF(marks.center().x() + 1 - drawn.width() / 2, marks.top() + side * 0.75 - drawn.height() / 2),
                 pm);
    drawSevenSegmentReadout(p, readout.adjusted(side / 20, 0, -side / 20, 0), valueText(),
                            c->isHumidity ? QStringLiteral("%") : QStringLiteral("°"), valueColor());
}

}  // namespace mahal
