/*
 * Draws the cooler's fan over the background and drives its turning with one looping animation.
 * The animation writes angle_ and asks for a repaint, and paintEvent draws the fan at that angle.
 * follow() matches the animation to the item's state, on construction and at each refresh.
 */
#include "ui/items/climate/wac/wac_view.h"

#include "model/items/climate/wac/wac.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/climate_marks.h"

#include <QPainter>
#include <QVariantAnimation>

namespace mahal {

WacView::WacView(const std::shared_ptr<Wac>& wac, QWidget* parent)
    : ItemViewChild(wac, parent), wac_(wac), rotation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("wacView"));
    rotation_->setStartValue(0.0);
    rotation_->setEndValue(360.0);
    rotation_->setDuration(2000);
    // A spell of turns after each redraw of a running cooler, then at rest.
    rotation_->setLoopCount(TurningFan::kSpinTurns);
    connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
    // A spell that runs to its end leaves the fan upright.
    connect(rotation_, &QVariantAnimation::finished, this, [this] {
        angle_ = 0;
        update();
    });
    follow();
}

std::optional<ImagesList> WacView::picture() const {
    const auto w = wac_.lock();
    if (!w) return std::nullopt;
    return w->pump != 0 ? ImagesList::CoolerBackgroundOn : ImagesList::CoolerBackgroundOff;
}

void WacView::refresh() {
    follow();
    ItemViewChild::refresh();
}

// A fan already turning at the right pace is left alone, so repeated refreshes do not jerk it back
// to the start. A change of speed, say 2000 to 1000 ms, restarts the turn.
void WacView::follow() {
    const auto w = wac_.lock();
    if (!w) return;
    const int cycle = w->fast() ? 1000 : 2000;
    if (w->st == 1) {
        if (rotation_->state() != QAbstractAnimation::Running || rotation_->duration() != cycle) {
            rotation_->stop();
            rotation_->setDuration(cycle);
            rotation_->start();
        }
    } else {
        // Pausing does not emit finished, whose handler would set the angle to 0.
        if (rotation_->state() == QAbstractAnimation::Running) rotation_->pause();
        rotation_->setDuration(cycle);
    }
}

void WacView::paintEvent(QPaintEvent* e) {
    ItemViewChild::paintEvent(e);
    if (!item()) return;
    const int side = qMin(width(), height()) * 7 / 10;
    if (side <= 0) return;
    const QPixmap pm = turnedPixmap(ImagesList::CoolerFan, side, angle_);
    // Centring by the returned pixmap's own size keeps the fan in the middle even where that
    // differs from side.
    const QSizeF drawn = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
}

}  // namespace mahal
