/*
 * Paints an on/off switch in the theme's colours, with the drawing in a free function that needs
 * no widget, only a painter and a box.
 */
#include "ui/widgets/toggle_switch.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>

namespace mahal {

ToggleSwitch::ToggleSwitch(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void paintToggle(QPainter& p, const QRectF& box, bool on, Qt::LayoutDirection direction, const ThemeManager& t,
                 const QColor& onColour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = box.adjusted(2, 5, -2, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? (onColour.isValid() ? onColour : t.thSwitchOn) : t.thSwitchOff);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double r = box.height() / 2.0 - 2;
    // On is right in left-to-right and left in right-to-left; off is the reverse.
    const bool atRight = on != (direction == Qt::RightToLeft);
    // In the 48 by 28 box r is 12, so the knob's centre is at x = 34 or 14.
    const QPointF knob(atRight ? box.right() - r - 2 : box.left() + r + 2, box.center().y());
    p.setBrush(t.thumbFace);
    p.drawEllipse(knob, r, r);
    p.restore();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Set before paintToggle, whose save() carries the opacity into the drawing.
    if (!isEnabled()) p.setOpacity(0.5);
    paintToggle(p, QRectF(rect()), isChecked(), layoutDirection(), DialogOverlay::theme(), onColour_);
}

}  // namespace mahal
