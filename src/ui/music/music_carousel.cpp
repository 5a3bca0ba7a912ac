/*
 * Moves a row of child widgets through two phases, rest and slide, worked out from clock readings
 * and not by counting timer shots. tick() derives current_, slide_ and sliding_ from the time,
 * place() turns them into geometry through pageRect(), and schedule() arms the single-shot timer
 * for the next look. The movement goes on only while each shot ends in schedule(); hiding the
 * widget breaks that chain and showEvent() joins it again.
 */
#include "ui/music/music_carousel.h"

#include "core/clock.h"

#include <algorithm>
#include <cmath>

namespace mahal {

MusicCarousel::MusicCarousel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicCarousel"));
    setFixedHeight(kHeight);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MusicCarousel::tick);
    restSince_ = Clock::nowMs();
}

void MusicCarousel::setPages(const QList<QWidget*>& pages) {
    for (QWidget* p : pages_) p->deleteLater();
    pages_ = pages;
    for (QWidget* p : pages_) {
        p->setParent(this);
        p->show();
    }
    current_ = 0;
    slide_ = 0;
    sliding_ = false;
    restSince_ = Clock::nowMs();
    place();
    schedule();
}

QRect MusicCarousel::pageRect(int i) const {
    const int n = int(pages_.size());
    if (i < 0 || i >= n) return {};
    // The page's place from the current one, the shortest way round.
    int d = (i - current_ + n) % n;
    // Past half way round, the page lies before the current one: with 5 pages and current_ 4, page
    // 0 gets d = 1, while page 3 gets d = 4, turned into -1.
    if (d > n / 2) d -= n;
    const double offset = (d - slide_) * kPageWidth;
    const double mid = width() / 2.0 - kPageWidth / 2.0;
    const double x = layoutDirection() == Qt::RightToLeft ? mid - offset : mid + offset;
    const QSize s = pages_[i]->size();
    return QRect(int(std::lround(x + (kPageWidth - s.width()) / 2.0)), (kHeight - s.height()) / 2, s.width(), s.height());
}

void MusicCarousel::place() {
    for (int i = 0; i < int(pages_.size()); ++i) {
        const QRect r = pageRect(i);
        pages_[i]->setGeometry(r);
        pages_[i]->setVisible(r.right() >= 0 && r.left() <= width());
    }
}

void MusicCarousel::tick() {
    if (pages_.size() < 2) {
        slide_ = 0;
        sliding_ = false;
        return;
    }
    const qint64 now = Clock::nowMs();
    if (!sliding_ && now - restSince_ >= kStepMs) {
        sliding_ = true;
        // Counted from when the rest was due to end, so a shot 10 ms late starts the slide 10 ms
        // in and the delays do not add up.
        slideSince_ = restSince_ + kStepMs;
    }
    if (sliding_) {
        const qint64 into = now - slideSince_;
        if (into >= kSlideMs) {
            current_ = (current_ + 1) % int(pages_.size());
            sliding_ = false;
            slide_ = 0;
            // A clock moved by more than a step starts the wait again from now.
            restSince_ = std::max(slideSince_ + kSlideMs, now - kStepMs + 1);
        } else {
            // Eased in and out.
            const double t = double(into) / kSlideMs;
            slide_ = 0.5 - 0.5 * std::cos(t * M_PI);
        }
    }
    place();
    schedule();
}

void MusicCarousel::schedule() {
    if (pages_.size() < 2 || !isVisible()) {
        timer_.stop();
        return;
    }
    if (sliding_) {
        timer_.start(16);
        return;
    }
    const qint64 left = restSince_ + kStepMs - Clock::nowMs();
    // An overdue step gives a left of zero or less, hence the floor of 16 ms.
    timer_.start(int(std::clamp<qint64>(left, 16, kStepMs)));
}

void MusicCarousel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void MusicCarousel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    place();
    schedule();
}

void MusicCarousel::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    timer_.stop();
}

}  // namespace mahal
