/*
 * A slider that has to be dragged nearly to its end before it acts. It moves through three phases:
 * Ready takes the drag, Waiting spins after onWaiting is called, and Completing shows a tick until
 * onFinish is called. The owner moves it on with setFinished(true) and back to Ready with
 * setFinished(false); without those calls it stays in its phase. The mouse handlers and the slide
 * animation both write position_, from 0 to 1, and painting derives the thumb from it.
 */
#include "ui/items/climate/door_lock/swipe_confirm.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace mahal {

using theme_metrics::m;

SwipeConfirm::SwipeConfirm(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), slide_(new QVariantAnimation(this)), spinner_(new QVariantAnimation(this)),
      completion_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("swipeConfirm"));
    // The thumb's place is counted from the left edge and its arrow points right, so the control
    // keeps this direction in mirrored layouts too.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(60);
    slide_->setDuration(200);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
    spinner_->setStartValue(0.0);
    spinner_->setEndValue(360.0);
    spinner_->setDuration(1000);
    // The spinner has no end of its own; setFinished(true) stops it.
    spinner_->setLoopCount(-1);
    connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spin_ = v.toDouble();
        update();
    });
    completion_->setStartValue(0.0);
    completion_->setEndValue(1.0);
    completion_->setDuration(600);
    // The running value is not used in painting: this animation sets how long the tick shows, 600
    // ms, before onFinish is called.
    connect(completion_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(completion_, &QVariantAnimation::finished, this, [this] {
        if (onFinish) onFinish();
    });
}

int SwipeConfirm::travel() const { return qMax(0, width() - height()); }

// At 300 × 60 the thumb is 52 wide and the travel 240, so its left edge goes from 4 to 244 and the
// right edge ends at 296, again 4 from the border.
QRect SwipeConfirm::thumbRect() const {
    const int side = height() - 8;
    return QRect(4 + int(position_ * travel()), 4, side, side);
}

// Each call counts in one phase only: true while waiting, false while completing. Any other call
// leaves the phase as it is and just repaints.
void SwipeConfirm::setFinished(bool finished) {
    if (finished && phase_ == Phase::Waiting) {
        spinner_->stop();
        phase_ = Phase::Completing;
        completion_->start();
    } else if (!finished && phase_ == Phase::Completing) {
        completion_->stop();
        phase_ = Phase::Ready;
        position_ = 0;
    }
    update();
}

void SwipeConfirm::slideBack() {
    slide_->stop();
    slide_->setStartValue(position_);
    slide_->setEndValue(0.0);
    slide_->start();
}

void SwipeConfirm::mousePressEvent(QMouseEvent* e) {
    if (phase_ != Phase::Ready || e->button() != Qt::LeftButton) return;
    const QRect thumb = thumbRect();
    if (!thumb.contains(e->position().toPoint())) return;
    // A thumb still sliding back can be caught; the slide must stop, or it would go on overwriting
    // the position the drag sets.
    slide_->stop();
    dragging_ = true;
    // Remembering where the thumb was gripped keeps it from jumping under the pointer at the first
    // move.
    grabOffset_ = e->position().toPoint().x() - thumb.left();
}

void SwipeConfirm::mouseMoveEvent(QMouseEvent* e) {
    // A widget no wider than it is high has no travel, and the division below would be by zero.
    if (!dragging_ || travel() == 0) return;
    // With a travel of 240, a grip 26 into the thumb and the pointer at x = 150 give 150 - 26 - 4
    // = 120, a position of 0.5. Pointers beyond the ends are held at 0 or 1.
    const int left = e->position().toPoint().x() - grabOffset_ - 4;
    position_ = qBound(0.0, double(left) / travel(), 1.0);
    update();
}

void SwipeConfirm::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    dragging_ = false;
    // The last 5% is forgiven: with a travel of 240, letting go at 228 or more counts as a full
    // swipe, and the thumb snaps to the end.
    if (position_ >= 0.95) {
        position_ = 1.0;
        // The phase changes before onWaiting runs, so a callback that calls setFinished(true) at
        // once is heeded.
        phase_ = Phase::Waiting;
        spinner_->start();
        update();
        if (onWaiting) onWaiting();
    } else {
        slideBack();
    }
}

void SwipeConfirm::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    p.setPen(QPen(t.swipeText, 1.5));
    p.setBrush(t.swipeTrack);
    p.drawRoundedRect(track, radius, radius);

    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(m.bodyPt);
    p.setFont(f);
    p.setPen(t.swipeText);
    // The text is centred in what is left beside the thumb's resting place, not in the whole
    // track.
    const QRect textArea = rect().adjusted(height(), 0, -8, 0);
    p.drawText(textArea, Qt::AlignCenter, text_);

    const QRectF thumb = thumbRect();
    p.setPen(Qt::NoPen);
    p.setBrush(t.swipeThumb);
    p.drawEllipse(thumb);
    const QPointF c = thumb.center();
    const qreal r = thumb.height() / 2;
    if (phase_ == Phase::Ready) {
        QPen arrow(t.swipeArrow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(arrow);
        p.drawLine(QPointF(c.x() - r * 0.4, c.y()), QPointF(c.x() + r * 0.4, c.y()));
        p.drawLine(QPointF(c.x() + r * 0.1, c.y() - r * 0.3), QPointF(c.x() + r * 0.4, c.y()));
        p.drawLine(QPointF(c.x() + r * 0.1, c.y() + r * 0.3), QPointF(c.x() + r * 0.4, c.y()));
    } else if (phase_ == Phase::Waiting) {
        // The progress mark turns on the thumb.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t.swipeArrow, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise; the minus makes the mark
        // turn clockwise, and 270 degrees leave a quarter open so that the turning can be seen.
        p.drawArc(thumb.adjusted(10, 10, -10, -10), int(-spin_ * 16), 270 * 16);
    } else {
        // Only the completing phase is left here, and it shows the tick.
        QPen tick(t.swipeArrow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        QPainterPath path;
        path.moveTo(c.x() - r * 0.4, c.y());
        path.lineTo(c.x() - r * 0.1, c.y() + r * 0.3);
        path.lineTo(c.x() + r * 0.45, c.y() - r * 0.35);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

}  // namespace mahal
