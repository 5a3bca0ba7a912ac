#include "ui/widgets/toggle_switch.h"

#include "ui/dialogs/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>

namespace mahal {

ToggleSwitch::ToggleSwitch(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? t.thSwitchOn : t.thSwitchOff);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double r = height() / 2.0 - 2;
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const QPointF knob(atRight ? width() - r - 2 : r + 2, height() / 2.0);
    p.setBrush(t.thumbFace);
    p.drawEllipse(knob, r, r);
}

}  // namespace mahal
