/*
 * Draws a row of outlined dots and a filled mark that slides to the current one. setCurrent()
 * moves current_ at once, while an animation carries shown_ after it, and painting reads only
 * shown_. A press changes nothing here: it emits pageChosen, and the receiver has to call
 * setCurrent() for the mark to move.
 */
#include "ui/widgets/page_indicator.h"

#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace mahal {

namespace {
using theme_metrics::m;
}  // namespace

PageIndicator::PageIndicator(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setObjectName(QStringLiteral("pageIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Dots are half a dot apart, and the 2 extra pixels leave one on each side for the outline. Three
// dots of size 8 would take 24 + 8 + 2 = 34 by 10.
QSize PageIndicator::sizeHint() const {
    const int d = m.pageDotSize, gap = m.pageDotSize / 2;
    return {count_ * d + qMax(0, count_ - 1) * gap + 2, d + 2};
}

void PageIndicator::setCurrent(int index) {
    if (index == current_ || index < 0 || index >= count_) return;
    auto* slide = new QVariantAnimation(this);
    // The slide starts from the place now shown, which may lie between two dots.
    slide->setStartValue(shown_);
    slide->setEndValue(double(index));
    slide->setDuration(250);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        update();
    });
    current_ = index;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageIndicator::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    const qreal d = m.pageDotSize, gap = m.pageDotSize / 2.0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Mirroring the painter lets the code below count from the left in both directions.
    if (layoutDirection() == Qt::RightToLeft) {  // the first page's dot at the start
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(t.pageDot, 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count_; ++i) p.drawRoundedRect(QRectF(1 + i * (d + gap), 1, d, d), d, d);
    // The worm: stretched between the two dots it is passing.
    const int from = int(shown_);
    const double part = shown_ - from;
    // The right edge moves in the first half of a step and the left edge in the second. At part
    // 0.25 the right edge is halfway and the left still rests; at 0.75 the right has arrived and
    // the left is halfway.
    const qreal left = 1 + from * (d + gap) + qMax(0.0, part * 2 - 1) * (d + gap);
    const qreal right = 1 + from * (d + gap) + d + qMin(1.0, part * 2) * (d + gap);
    p.setPen(Qt::NoPen);
    p.setBrush(t.textColor);
    p.drawRoundedRect(QRectF(left, 1, right - left, d), d / 2, d / 2);
}

void PageIndicator::mousePressEvent(QMouseEvent* e) {
    // One dot and the gap after it, so a press in a gap counts for the dot before it. With dots of
    // size 8 the step is 12, and x = 25 gives index 2.
    const qreal step = m.pageDotSize * 1.5;
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - e->position().x() : e->position().x();
    const int index = int(x / step);
    if (index >= 0 && index < count_) Q_EMIT pageChosen(index);
}

}  // namespace mahal
