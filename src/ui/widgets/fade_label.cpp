#include "ui/widgets/fade_label.h"

#include "ui/widgets/fit_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace mahal {

FadeLabel::FadeLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setText(text);
}

void FadeLabel::setText(const QString& text) {
    QLabel::setText(text);
    retip();
}

bool FadeLabel::fades() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

Qt::Edge FadeLabel::fadeEdge() const {
    return readingDirection(text()) == Qt::RightToLeft ? Qt::LeftEdge : Qt::RightEdge;
}

QSize FadeLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return {std::min(s.width(), 2 * kFadePx), s.height()};
}

void FadeLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    retip();
}

void FadeLabel::retip() { setToolTip(fades() ? text() : QString()); }

void FadeLabel::paintEvent(QPaintEvent*) {
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (box.isEmpty()) return;
    if (!fades()) {
        // Where the layout puts its start, whichever way the text reads.
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.drawText(box, int(QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::AlignAbsolute), text());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    QPixmap line(box.size() * dpr);
    line.setDevicePixelRatio(dpr);
    line.fill(Qt::transparent);
    const bool rtl = fadeEdge() == Qt::LeftEdge;
    {
        QPainter p(&line);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        // Drawn from its start edge, the rest running past the box's end.
        const int w = fontMetrics().horizontalAdvance(text());
        const QRect at(rtl ? box.width() - w : 0, 0, w, box.height());
        p.drawText(at, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
        // The end fades to nothing.
        const int fade = std::min(kFadePx, box.width() / 2);
        QLinearGradient g(rtl ? QPointF(0, 0) : QPointF(box.width(), 0),
                          rtl ? QPointF(fade, 0) : QPointF(box.width() - fade, 0));
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(1, Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRect(QPoint(), box.size()), g);
    }
    QPainter p(this);
    p.drawPixmap(box.topLeft(), line);
}

}  // namespace mahal
