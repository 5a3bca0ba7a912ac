/*
 * Loads a paged list one page at a time, following the position of its scroll area. Bar moves,
 * range changes, resizes, shows and the End key lead to check(), which calls load() when the end
 * is in sight; the source answers with finished(), and that queues the next check. The loading
 * flag keeps requests to one at a time, and the generation number tells a current answer from an
 * outdated one.
 */
#include "ui/music/music_paging.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace mahal {

// ---- the paging ---------------------------------------------------------------------

MusicPaging::MusicPaging(QScrollArea* area, Source source, QObject* parent)
    : QObject(parent), area_(area), source_(std::move(source)) {
    if (!area_) return;
    QScrollBar* bar = area_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { check(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { checkSoon(); });
    area_->viewport()->installEventFilter(this);
    area_->installEventFilter(this);
}

void MusicPaging::setSpinner(QWidget* spinner) {
    spinner_ = spinner;
    if (spinner_) spinner_->setVisible(loading_ && asked_ > 1);
}

// The order matters: the new generation disowns a running request, and loading is cleared because
// load() returns while it is set. load() is called directly, so the first page is asked even while
// the area is hidden.
void MusicPaging::restart() {
    ++generation_;
    stopped_ = false;
    asked_ = 0;
    setLoading(false);
    load();
}

void MusicPaging::stop() {
    stopped_ = true;
    ++generation_;
    setLoading(false);
}

bool MusicPaging::atEnd() const {
    if (!area_) return false;
    const QScrollBar* bar = area_->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void MusicPaging::check() {
    if (stopped_ || loading_ || !area_ || !area_->isVisible()) return;
    if (source_.ended && source_.ended()) return;
    if (!atEnd()) return;
    load();
}

void MusicPaging::checkSoon() {
    // Several triggers before the timer fires share one check.
    if (checkQueued_) return;
    checkQueued_ = true;
    // After the events already posted (the layouts a new page asks for), so
    // that the end is where the laid-out list has it.
    QTimer::singleShot(0, this, [this] {
        checkQueued_ = false;
        check();
    });
}

void MusicPaging::load() {
    if (stopped_ || loading_ || !source_.loadNext) return;
    if (source_.ended && source_.ended()) return;
    // Counted before setLoading(), which shows the spinner only from the second page on; loading
    // is set before the call so that a source answering at once finds it on.
    ++asked_;
    setLoading(true);
    source_.loadNext(generation_);
}

void MusicPaging::finished(std::uint64_t generation) {
    if (!isCurrent(generation)) return;
    setLoading(false);
    checkSoon();
}

void MusicPaging::setLoading(bool on) {
    const bool changed = loading_ != on;
    loading_ = on;
    if (spinner_) spinner_->setVisible(on && asked_ > 1);
    if (changed) Q_EMIT loadingChanged(on);
}

bool MusicPaging::eventFilter(QObject* watched, QEvent* e) {
    if (area_ && watched == area_ && e->type() == QEvent::KeyPress) {
        // Home and End go to the list's ends (the scroll area moves by lines and pages only).
        const int key = static_cast<QKeyEvent*>(e)->key();
        QScrollBar* bar = area_->verticalScrollBar();
        if (key == Qt::Key_End || key == Qt::Key_Home) {
            bar->setValue(key == Qt::Key_End ? bar->maximum() : bar->minimum());
            if (key == Qt::Key_End) check();
            return true;
        }
    }
    if (area_ && watched == area_->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) checkSoon();
    return QObject::eventFilter(watched, e);
}

}  // namespace mahal
