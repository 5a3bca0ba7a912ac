/*
 * Asks for the picture at the largest square that fits the widget and draws it in the middle.
 */
#include "ui/widgets/picture_box.h"

#include <QPainter>

namespace mahal {

PictureBox::PictureBox(ImagesList image, QWidget* parent) : QWidget(parent), image_(image) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureBox::setImage(ImagesList image) {
    image_ = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    const int side = qMin(width(), height());
    if (side <= 0) return;
    const QPixmap pm = imagePixmap(image_, QSize(side, side));
    // The size in logical units, as width() and height() are, so the picture is centred at any
    // screen scale.
    const QSizeF shown = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), pm);
}

}  // namespace mahal
