/*
 * Lays out a scrolling column in which only the rows near the view have widgets. Scrolling,
 * resizing, reset() and a layout request from a made row all end in relayout(), which settles the
 * position, makes and measures rows until their heights hold, then sets the scroll bar and places
 * the widgets. The position is kept as stickToEnd_ or as an anchor row with an offset, so it
 * survives changes of height above it. heights_, measured_ and keys_ have one entry a row; after a
 * change of heights_, recomputeTops() has to run before tops_ is used.
 */
#include "ui/widgets/row_list.h"

#include <algorithm>

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace mahal {

namespace {
// Limits the rounds of measuring in relayout(), where each new height can bring other rows into
// range.
constexpr int kMeasurePasses = 8;
constexpr int kSingleStep = 24;
}  // namespace

RowList::RowList(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kSingleStep);
    // tops_ holds one entry more than there are rows, so an empty list still has its total of 0.
    tops_.push_back(0);
}

void RowList::setRows(Rows rows) {
    rows_ = std::move(rows);
    reset(count());
}

void RowList::drop(int row) {
    auto it = made_.find(row);
    if (it == made_.end()) return;
    QWidget* w = it->second;
    made_.erase(it);
    // With the filter gone and the row out of made_, later events of the dying widget no longer
    // reach the list.
    w->removeEventFilter(this);
    w->hide();
    // Not at once: the row may be handling the click that changed the list.
    w->deleteLater();
}

void RowList::reset(int n) {
    // The anchor's key is taken before keys_ is overwritten below; it is what finds the same row
    // again after the change.
    const bool keepAnchor = !stickToEnd_ && anchorRow_ >= 0 && anchorRow_ < count();
    const std::size_t anchorKey = keepAnchor ? keys_[std::size_t(anchorRow_)] : 0;
    const int oldCount = count();
    while (!made_.empty()) drop(made_.begin()->first);
    n = std::max(0, n);
    keys_.assign(std::size_t(n), 0);
    heights_.assign(std::size_t(n), 0);
    measured_.assign(std::size_t(n), 0);
    const int width = measuredWidth_ > 0 ? measuredWidth_ : viewport()->width();
    for (int r = 0; r < n; ++r) {
        keys_[std::size_t(r)] = rows_.key ? rows_.key(r) : std::size_t(r);
        auto known = measuredByKey_.constFind(keys_[std::size_t(r)]);
        // A height measured earlier under this key wins over the estimate, and 1 is the last
        // resort. Heights of at least 1 keep the tops rising, which rowAt() relies on to find a
        // single row.
        heights_[std::size_t(r)] = known != measuredByKey_.constEnd() ? *known
                                   : rows_.estimate                  ? std::max(1, rows_.estimate(r, width))
                                                                     : 1;
    }
    recomputeTops();
    if (keepAnchor) {
        // The same row, most likely moved by the rows added above it.
        const int guess = std::clamp(anchorRow_ + (n - oldCount), 0, std::max(0, n - 1));
        anchorRow_ = -1;
        // Searches outwards from the guess, so the nearest row with the key is taken when several
        // share it. With 100 rows grown to 110 and the anchor at 20, it looks at 30 first, then
        // 31, 29, 32 and so on.
        for (int d = 0; d < n && anchorRow_ < 0; ++d) {
            if (guess + d < n && keys_[std::size_t(guess + d)] == anchorKey) anchorRow_ = guess + d;
            else if (guess - d >= 0 && keys_[std::size_t(guess - d)] == anchorKey) anchorRow_ = guess - d;
        }
        // The anchor row is gone, so the list goes to its end.
        if (anchorRow_ < 0) stickToEnd_ = true;
    }
    relayout();
}

void RowList::recomputeTops() {
    tops_.resize(heights_.size() + 1);
    int y = 0;
    for (std::size_t r = 0; r < heights_.size(); ++r) {
        tops_[r] = y;
        y += heights_[r];
    }
    tops_.back() = y;
}

// Gives the last row whose top is not below y. Heights of 10, 20 and 30 make the tops 0, 10, 30
// and the total 60: y = 29 gives row 1 and y = 30 row 2. The total is left out of the search, and
// a y outside the list gives the first or last row; an empty list gives -1.
int RowList::rowAt(int y) const {
    if (heights_.empty()) return -1;
    const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return std::clamp(int(it - tops_.begin()) - 1, 0, count() - 1);
}

void RowList::relayout() {
    // Making, showing or placing rows and setting the bar can call back into this method. Such a
    // call is only noted, and the outer one goes round again.
    if (inLayout_) {
        again_ = true;
        return;
    }
    inLayout_ = true;
    do {
        again_ = false;
        const int width = viewport()->width();
        const int viewH = viewport()->height();
        // Heights hold for one width only, so a new width voids the kept measures. The made
        // widgets stay and are measured again below.
        if (width != measuredWidth_) {
            measuredWidth_ = width;
            measuredByKey_.clear();
            for (int r = 0; r < count(); ++r)
                heights_[std::size_t(r)] = rows_.estimate ? std::max(1, rows_.estimate(r, width)) : 1;
            std::fill(measured_.begin(), measured_.end(), 0);
            recomputeTops();
        }
        for (int pass = 0; pass < kMeasurePasses; ++pass) {
            const int maxValue = std::max(0, total() - viewH);
            // Worked out anew in each pass, because the tops may have moved: the end if the list
            // sticks to it, else the anchor row's top plus the offset, else the old value.
            int v = stickToEnd_                                   ? maxValue
                    : anchorRow_ >= 0 && anchorRow_ < count()     ? tops_[std::size_t(anchorRow_)] + anchorDelta_
                                                                  : value_;
            value_ = std::clamp(v, 0, maxValue);
            if (count() == 0) break;
            // Half a view more on each side: at value 1000 in a view of 400, the rows from 800 to
            // 1600 are made.
            const int first = rowAt(value_ - viewH / 2), last = rowAt(value_ + viewH + viewH / 2);
            for (auto it = made_.begin(); it != made_.end();) {
                const int r = it->first;
                // Stepped on before drop() erases the entry, which would leave the iterator
                // invalid.
                ++it;
                if (r < first || r > last) drop(r);
            }
            bool changed = false;
            for (int r = first; r <= last; ++r) {
                QWidget*& w = made_[r];
                if (!w) {
                    w = rows_.make ? rows_.make(r, viewport()) : new QWidget(viewport());
                    w->setParent(viewport());
                    w->installEventFilter(this);
                    measured_[std::size_t(r)] = 0;
                }
                if (measured_[std::size_t(r)]) continue;
                // Set before measuring, so that a layout request arriving during it can clear the
                // mark again and is not lost.
                measured_[std::size_t(r)] = 1;
                int h = rows_.measure            ? rows_.measure(w, width)
                        : w->hasHeightForWidth() ? w->heightForWidth(width)
                                                 : w->sizeHint().height();
                if (h <= 0) h = w->sizeHint().height();  // nothing in it follows the width
                h = std::max(1, h);
                measuredByKey_.insert(keys_[std::size_t(r)], h);
                if (h != heights_[std::size_t(r)]) {
                    heights_[std::size_t(r)] = h;
                    changed = true;
                }
            }
            // With no height changed, the range and the position are final; otherwise both are
            // worked out again from the new tops.
            if (!changed) break;
            recomputeTops();
        }
        QScrollBar* bar = verticalScrollBar();
        // Setting the bar calls scrollContentsBy(), which would take it for a scroll by the user
        // and replace the anchor or stickToEnd_.
        settingBar_ = true;
        bar->setRange(0, std::max(0, total() - viewH));
        bar->setPageStep(std::max(1, viewH));
        bar->setValue(value_);
        settingBar_ = false;
        // A list shorter than its view sits at the view's bottom.
        const int shift = std::max(0, viewH - total());
        for (const auto& [r, w] : made_) {
            w->setGeometry(0, tops_[std::size_t(r)] - value_ + shift, width, heights_[std::size_t(r)]);
            if (!w->isVisible()) w->show();
        }
        // Taken from the settled position, so that the next layout holds the row now at the top.
        if (!stickToEnd_ && count() > 0) {
            anchorRow_ = rowAt(value_);
            anchorDelta_ = value_ - tops_[std::size_t(anchorRow_)];
        }
    } while (again_);
    inLayout_ = false;
}

void RowList::scrollContentsBy(int, int) {
    if (settingBar_) return;
    const QScrollBar* bar = verticalScrollBar();
    value_ = bar->value();
    // Scrolling to the bottom makes the list follow its end again, and scrolling away from it
    // stops that.
    stickToEnd_ = value_ >= bar->maximum();
    if (count() > 0) {
        anchorRow_ = rowAt(value_);
        anchorDelta_ = value_ - tops_[std::size_t(anchorRow_)];
    }
    relayout();
}

void RowList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void RowList::scheduleRemeasure() {
    if (remeasureQueued_) return;
    remeasureQueued_ = true;
    // Runs once control is back in the event loop, so a burst of layout requests costs one
    // relayout.
    QTimer::singleShot(0, this, [this] {
        remeasureQueued_ = false;
        relayout();
    });
}

bool RowList::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        // Only this row is measured again.
        for (const auto& [r, w] : made_)
            if (w == watched) {
                measured_[std::size_t(r)] = 0;
                scheduleRemeasure();
                break;
            }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

QList<QWidget*> RowList::madeRows() const {
    QList<QWidget*> out;
    for (const auto& [r, w] : made_) out << w;
    return out;
}

QWidget* RowList::rowWidget(int row) const {
    auto it = made_.find(row);
    return it == made_.end() ? nullptr : it->second;
}

// Works for rows that have widgets now; for a child in none of them nothing happens. Setting the
// bar's value leads through scrollContentsBy() to the new layout.
void RowList::ensureWidgetVisible(QWidget* child, int margin) {
    for (const auto& [r, w] : made_) {
        if (w != child && !w->isAncestorOf(child)) continue;
        const QRect inRow(child->mapTo(w, QPoint(0, 0)), child->size());
        const int top = tops_[std::size_t(r)] + inRow.top() - margin;
        const int bottom = tops_[std::size_t(r)] + inRow.bottom() + margin;
        const int viewH = viewport()->height();
        int v = value_;
        if (bottom > v + viewH) v = bottom - viewH;
        // Checked last, so a child taller than the view shows its top. In a view of 300 at value
        // 0, a child from 500 to 539 with a margin of 8 has its bottom at 547 and scrolls the list
        // to 247.
        if (top < v) v = top;
        verticalScrollBar()->setValue(v);
        return;
    }
}

bool RowList::atTop() const { return value_ <= 0; }

// Also true for a list that fits its view, where the largest value is 0.
bool RowList::atEnd() const { return value_ >= std::max(0, total() - viewport()->height()); }

}  // namespace mahal
