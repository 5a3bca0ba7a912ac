/*
 * Draws one picture centred in the widget, looked up by a name the curtain's kind and frame make
 * up. For a horizontal door an animation moves loopFrame_ and asks for a repaint, and picture()
 * reads that number; for the other kinds picture() asks the curtain for its frame name. A refresh
 * from outside restarts a loop that has ended.
 */
#include "ui/items/climate/curtain/curtain_view.h"

#include "model/items/climate/curtain/curtain.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace mahal {

namespace {
constexpr int kCurtainMargin = 10;
}

CurtainView::CurtainView(const std::shared_ptr<Curtain>& curtain, QWidget* parent)
    : ItemViewChild(curtain, parent), curtain_(curtain) {
    setObjectName(QStringLiteral("curtainView"));
    // The kind is read once, here: a view built for another kind never gets a loop, even if the
    // curtain's axis changes later.
    if (curtain && curtain->axis == CurtainAxis::horizontal_door) {
        loop_ = new QVariantAnimation(this);
        loop_->setStartValue(0.0);
        loop_->setEndValue(1.0);
        loop_->setDuration(kLoopMs);
        loop_->setLoopCount(1);  // again on each redraw (refresh), at rest between
        const int n = curtain->frameCount();
        connect(loop_, &QVariantAnimation::valueChanged, this, [this, n](const QVariant& v) {
            // Closing in the first half, opening in the second.
            const double t = v.toDouble();
            const double along = t < 0.5 ? t * 2 : (1 - t) * 2;
            // Frames count from 1. With 5 frames, t = 0.25 gives along 0.5 and frame 3, t = 0.5
            // gives the last frame, 5, and t = 0.75 gives 3 again.
            const int f = 1 + int(std::lround(along * (n - 1)));
            // The animation ticks far more often than the frame changes, so only a new frame costs
            // a repaint.
            if (f != loopFrame_) {
                loopFrame_ = f;
                update();
            }
        });
        connect(loop_, &QVariantAnimation::finished, this, [this] {
            loopFrame_ = 1;
            update();
        });
        loop_->start();
    }
}

void CurtainView::refresh() {
    // A report that comes in mid-loop leaves the loop to play to its end.
    if (loop_ && loop_->state() != QAbstractAnimation::Running) loop_->start();
    ItemViewChild::refresh();
}

std::optional<ImagesList> CurtainView::framePicture(const QString& name) {
    // A search by name through every picture, which needs the values of ImagesList to run from 0
    // to kImageCount - 1 without gaps. A name with no picture gives nothing, and paintEvent then
    // draws nothing.
    for (int i = 0; i < kImageCount; ++i)
        if (imageName(ImagesList(i)) == name) return ImagesList(i);
    return std::nullopt;
}

std::optional<ImagesList> CurtainView::picture() const {
    const auto c = curtain_.lock();
    if (!c) return std::nullopt;
    if (loop_)
        return framePicture(QString::fromLatin1(curtainAxisInfo(c->axis).imagePrefix) + QString::number(loopFrame_));
    return framePicture(c->frameName());
}

void CurtainView::paintEvent(QPaintEvent*) {
    const auto shown = picture();
    if (!shown || !item()) return;
    const QRect area = rect().adjusted(kCurtainMargin, kCurtainMargin, -kCurtainMargin, -kCurtainMargin);
    const int side = qMin(area.width(), area.height());
    // A widget of 20 pixels or less in either direction has no room left inside the margins.
    if (side <= 0) return;
    const QPixmap pm = imagePixmap(*shown, QSize(side, side));
    // The logical size is used for centring; the pixmap's own size is in device pixels and would
    // shift the picture on a scaled screen.
    const QSizeF drawn = pm.deviceIndependentSize();
    QPainter p(this);
    p.drawPixmap(QPointF(area.left() + (area.width() - drawn.width()) / 2, area.top() + (area.height() - drawn.height()) / 2),
                 pm);
}

}  // namespace mahal
