/*
 * Turns a button's icon by redrawing it at each angle an animation reports.
 */
#include "ui/widgets/turning_icon.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVariantAnimation>

namespace mahal {

QPixmap turnedPixmap(const QIcon& icon, int size, double degrees) {
    const QPixmap base = icon.pixmap(size, size);
    if (degrees == 0) return base;
    QPixmap out(base.size());
    // The pixmap's size is in device pixels; with the ratio set, the painter works in icon units
    // and size / 2 is the middle.
    out.setDevicePixelRatio(base.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(size / 2.0, size / 2.0);
    p.rotate(degrees);
    p.translate(-size / 2.0, -size / 2.0);
    p.drawPixmap(0, 0, base);
    return out;
}

// The animation is returned unstarted and belongs to owner.
QVariantAnimation* turningAnimation(QObject* owner, int ms) {
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(360.0);
    a->setDuration(ms);
    return a;
}

void turnIconWith(QAbstractButton* button, const QIcon& icon, int size, QVariantAnimation* turn) {
    button->setIconSize(QSize(size, size));
    // A button joined in mid-turn starts at the current angle.
    const double now = turn && turn->state() == QAbstractAnimation::Running ? turn->currentValue().toDouble() : 0.0;
    button->setIcon(QIcon(turnedPixmap(icon, size, now)));
    if (!turn) return;
    // With button as the context, the connection ends when the button is destroyed.
    QObject::connect(turn, &QVariantAnimation::valueChanged, button, [button, icon, size](const QVariant& v) {
        button->setIcon(QIcon(turnedPixmap(icon, size, v.toDouble())));
    });
    // The last step is 360, still a resampled drawing; 0 brings back the untouched pixmap.
    QObject::connect(turn, &QAbstractAnimation::finished, button,
                     [button, icon, size] { button->setIcon(QIcon(turnedPixmap(icon, size, 0))); });
}

}  // namespace mahal
