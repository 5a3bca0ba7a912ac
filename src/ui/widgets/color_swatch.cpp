/*
 * Paints a colour as a disk or a rounded card on a button. The sign of radius_ picks the shape,
 * and setColour() repaints when the colour differs. showOnly() takes mouse and focus away and
 * returns the swatch itself, so it can be chained to the constructor.
 */
#include "ui/widgets/color_swatch.h"

#include "ui/theme/theme_manager.h"

#include <QPainter>

namespace mahal {

ColorSwatch::ColorSwatch(const QColor& colour, int radius, const ThemeManager& theme, QWidget* parent)
    : QAbstractButton(parent), colour_(colour), radius_(radius), theme_(theme) {
    setObjectName(QStringLiteral("colorSwatch"));
}

void ColorSwatch::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

ColorSwatch* ColorSwatch::showOnly() {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    return this;
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme_.swatchBorder, 1));
    p.setBrush(colour_);
    if (radius_ < 0) {
        const double side = qMin(width(), height()) - 2;
        p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    } else {
        // The half-pixel inset centres the 1 wide outline on whole pixels, which keeps it sharp
        // and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }
}

}  // namespace mahal
