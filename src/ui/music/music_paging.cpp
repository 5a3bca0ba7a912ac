#include "ui/music/music_paging.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace mahal {

// ---- the flow -----------------------------------------------------------------------

MusicFlowLayout::MusicFlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

MusicFlowLayout::~MusicFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void MusicFlowLayout::setCentred(bool centred) {
    centred_ = centred;
    invalidate();
}

void MusicFlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    cachedWidth_ = -1;
}

QLayoutItem* MusicFlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

QLayoutItem* MusicFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    cachedWidth_ = -1;
    return items_.takeAt(index);
}

void MusicFlowLayout::invalidate() {
    cachedWidth_ = -1;
    QLayout::invalidate();
}

int MusicFlowLayout::heightForWidth(int width) const {
    if (width != cachedWidth_) {
        cachedHeight_ = arrange(QRect(0, 0, width, 0), false);
        cachedWidth_ = width;
    }
    return cachedHeight_;
}

QSize MusicFlowLayout::sizeHint() const { return minimumSize(); }

QSize MusicFlowLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem* item : items_) s = s.expandedTo(item->sizeHint());
    return s;
}

void MusicFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int MusicFlowLayout::arrange(const QRect& rect, bool apply) const {
    const int gap = spacing();
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int y = rect.y();
    int i = 0;
    const int n = int(items_.size());
    while (i < n) {
        // One row: as many as fit (at least one).
        int rowWidth = 0, rowHeight = 0, end = i;
        while (end < n) {
            const QSize s = items_[end]->sizeHint();
            const int next = rowWidth == 0 ? s.width() : rowWidth + gap + s.width();
            if (rowWidth > 0 && next > rect.width()) break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, s.height());
            ++end;
        }
        if (apply) {
            int x = rect.x() + (centred_ ? std::max(0, (rect.width() - rowWidth) / 2) : 0);
            for (int k = i; k < end; ++k) {
                const QSize s = items_[k]->sizeHint();
                const QRect logical(x, y, s.width(), s.height());
                items_[k]->setGeometry(QStyle::visualRect(dir, rect, logical));
                x += s.width() + gap;
            }
        }
        y += rowHeight + (end < n ? gap : 0);
        i = end;
    }
    return y - rect.y();
}

MusicCardFlow::MusicCardFlow(QWidget* parent, int spacing) : QWidget(parent), flow_(new MusicFlowLayout(this, spacing)) {
    setObjectName(QStringLiteral("musicCardFlow"));
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void MusicCardFlow::addCard(QWidget* card) {
    if (!placeholders_.isEmpty()) drop(placeholders_);
    card->setParent(this);
    flow_->addWidget(card);
    card->show();
    cards_ << card;
}

void MusicCardFlow::showPlaceholders(int count, const std::function<QWidget*(QWidget*)>& make) {
    drop(cards_);
    drop(placeholders_);
    for (int i = 0; i < count && make; ++i) {
        QWidget* w = make(this);
        flow_->addWidget(w);
        w->show();
        placeholders_ << w;
    }
}

void MusicCardFlow::clear() {
    drop(cards_);
    drop(placeholders_);
}

void MusicCardFlow::drop(QList<QWidget*>& widgets) {
    for (QWidget* w : widgets) {
        flow_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    widgets.clear();
}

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
