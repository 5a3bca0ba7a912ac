/*
 * Draws a single line of text and, when it is wider than its box, fades the cut end or runs the
 * text round in a loop. The test in fades decides between plain drawing and the picture made by
 * fadedLine, and also whether there is a tooltip and a running timer. Changes of text, mode and
 * size therefore go through both retip and rearm, while showing and hiding need only rearm.
 */
#include "ui/widgets/fade_label.h"

#include "core/clock.h"
#include "ui/widgets/fit_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace mahal {

FadeLabel::FadeLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    scrollTimer_.setInterval(33);
    connect(&scrollTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setText(text);
}

void FadeLabel::setText(const QString& text) {
    // The run starts over only for a different text, so setting the same one again does not make
    // it jump.
    if (text != QLabel::text()) scrollSince_ = Clock::nowMs();
    QLabel::setText(text);
    retip();
    rearm();
}

void FadeLabel::setScrolling(bool on) {
    if (scrolling_ == on) return;
    scrolling_ = on;
    scrollSince_ = Clock::nowMs();
    retip();
    rearm();
    update();
}

int FadeLabel::scrollOffset() const {
    if (!scrolling_ || !fades()) return 0;
    // One period is the text and its gap, after which the second copy stands where the first
    // began. A 200 px text has a period of 248: after 7 seconds it has run 280 px, giving an
    // offset of 32.
    const qint64 period = fontMetrics().horizontalAdvance(text()) + kScrollGapPx;
    const qint64 run = std::max<qint64>(0, Clock::nowMs() - scrollSince_) * kScrollPxPerSecond / 1000;
    return int(run % period);
}

void FadeLabel::rearm() {
    const bool run = scrolling_ && isVisible() && fades();
    // Starting an active QTimer would restart its interval, so a running one is left alone.
    if (run && !scrollTimer_.isActive()) scrollTimer_.start();
    if (!run) scrollTimer_.stop();
}

void FadeLabel::showEvent(QShowEvent* e) {
    QLabel::showEvent(e);
    rearm();
}

void FadeLabel::hideEvent(QHideEvent* e) {
    QLabel::hideEvent(e);
    rearm();
}

bool FadeLabel::fades() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

Qt::Edge FadeLabel::fadeEdge() const {
    return readingDirection(text()) == Qt::RightToLeft ? Qt::LeftEdge : Qt::RightEdge;
}

QSize FadeLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    // Capped at 72 px, so a long text does not keep a layout from narrowing the label to where it
    // fades.
    return {std::min(s.width(), 2 * kFadePx), s.height()};
}

void FadeLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    retip();
    rearm();
}

// A scrolling text shows itself whole in time, so it needs no tooltip.
void FadeLabel::retip() { setToolTip(fades() && !scrolling_ ? text() : QString()); }

void FadeLabel::paintEvent(QPaintEvent*) {
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // A box without area would give a null pixmap, which cannot be painted on.
    if (box.isEmpty()) return;
    if (!fades()) {
        // Where the layout puts its start, whichever way the text reads.
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        // The alignment is already resolved to left or right here; AlignAbsolute keeps the painter
        // from mirroring it again.
        p.drawText(box, int(QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::AlignAbsolute), text());
        return;
    }
    QPainter p(this);
    p.drawPixmap(box.topLeft(), fadedLine(box, fadeEdge() == Qt::LeftEdge, scrolling_));
}

QPixmap FadeLabel::fadedLine(const QRect& box, bool rtl, bool bothEnds) const {
    const qreal dpr = devicePixelRatioF();
    QPixmap line(box.size() * dpr);
    line.setDevicePixelRatio(dpr);
    line.fill(Qt::transparent);
    QPainter p(&line);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // Drawn from its start edge, the rest running past the box's end; a
    // scrolling text has run towards its start by its offset, its next copy
    // following after the gap.
    const int w = fontMetrics().horizontalAdvance(text());
    const int run = scrollOffset();
    const int flags = int(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    const int copies = bothEnds ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        // With a 200 px text and an offset of 32, the copies have shifts of -32 and 216. For a
        // right-to-left text the shift is measured from the right edge, so the copies move right
        // instead.
        const int shift = i * (w + kScrollGapPx) - run;
        const QRect at(rtl ? box.width() - w - shift : shift, 0, w, box.height());
        p.drawText(at, flags, text());
    }
    // The end fades to nothing, and the start too while the text runs.
    const int fade = std::min(kFadePx, box.width() / 2);
    // DestinationIn keeps the text's colour and multiplies its opacity by the gradient's. Beyond
    // its two end points the gradient stays opaque, so filling the whole box changes only the
    // strip at that edge.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const auto fadeFrom = [&](bool rightSide) {
        QLinearGradient g(rightSide ? QPointF(box.width(), 0) : QPointF(0, 0),
                          rightSide ? QPointF(box.width() - fade, 0) : QPointF(fade, 0));
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(1, Qt::black);
        p.fillRect(QRect(QPoint(), box.size()), g);
    };
    fadeFrom(!rtl);
    if (bothEnds) fadeFrom(rtl);
    return line;
}

}  // namespace mahal
