/*
 * Draws the fan picture at an angle driven by a looping animation. follow reads the fan's reported
 * state and starts, restarts or pauses the animation; the animation's ticks store angle_ and ask
 * for a repaint, and paintEvent draws that angle. The fan is held weakly, and once it is gone
 * follow leaves the animation as it was.
 */
#include "ui/items/climate/fan/fan_view.h"

#include "model/items/climate/fan/fan.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/climate_marks.h"

#include <QPainter>
#include <QVariantAnimation>

namespace mahal {

FanView::FanView(const std::shared_ptr<Fan>& fan, QWidget* parent)
    : ItemViewChild(fan, parent), fan_(fan), rotation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("fanView"));
    rotation_->setStartValue(0.0);
    rotation_->setEndValue(360.0);
    rotation_->setDuration(1000);
    // A spell of turns after each redraw of a running fan, then at rest.
    rotation_->setLoopCount(TurningFan::kSpinTurns);
    connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
    connect(rotation_, &QVariantAnimation::finished, this, [this] {
        angle_ = 0;
        update();
    });
    follow();
}

std::optional<ImagesList> FanView::picture() const { return ImagesList::Fan; }

void FanView::refresh() {
    follow();
    ItemViewChild::refresh();
}

void FanView::follow() {
    const auto f = fan_.lock();
    if (!f) return;
    if (f->st() == 1 && !turning_) {
        // A paused animation would go on from where it stood, so it is stopped first to make start
        // begin at 0.
        rotation_->stop();
        angle_ = 0;
        rotation_->start();
        turning_ = true;
    } else if (f->st() == 1 && rotation_->state() != QAbstractAnimation::Running) {
        // The last spell of turns ran out while turning_ stayed true, so a further refresh of a
        // running fan begins a new spell.
        rotation_->start();
    } else if (f->st() == 0 && turning_) {
        rotation_->pause();
        turning_ = false;
    }
}

void FanView::paintEvent(QPaintEvent*) {
    if (!item()) return;
    const int side = qMin(width(), height());
    if (side <= 0) return;
    const QPixmap pm = turnedPixmap(ImagesList::Fan, side, angle_);
    // The offset uses the turned pixmap's own size in logical pixels, which keeps its centre in
    // the middle of the view.
    const QSizeF drawn = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), pm);
}

}  // namespace mahal
