/*
 * Lays a list's cards in wrapped rows while keeping widgets only for the slots near the visible
 * part of a scroll area. The layout places slots by their sizes, so the rows keep their shape
 * whether or not a widget exists. Each layout pass ends in the arranged signal, which runs
 * updateMade(); scrolling, moving, resizing and showing lead there too. It compares the slots'
 * rectangles with the view, then makes or drops widgets.
 */
#include "ui/music/music_card_flow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidgetItem>

#include <algorithm>

namespace mahal {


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

// Measuring means walking all the rows, so the last answer is kept with its width; a kept width of
// -1 means there is none. A change of an item's size has to be followed by invalidate(), or the
// old height comes back.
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
    Q_EMIT arranged();
}

// Returns the height of the rows and moves the items only with apply, so measuring and placing
// cannot disagree. In a width of 320, with items of 100 by 100 and a gap of 10, a row grows 100,
// 210, 320 and stops before 430; seven items make three rows, 3 * 100 + 2 * 10 = 320 high.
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
            // A row width of 0 marks the row's first item: it gets no gap and is taken even when
            // wider than rect, so the outer loop moves on.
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
                // Positions are reckoned left to right and mirrored inside rect for a
                // right-to-left parent, where the first item lands at the right.
                items_[k]->setGeometry(QStyle::visualRect(dir, rect, logical));
                x += s.width() + gap;
            }
        }
        y += rowHeight + (end < n ? gap : 0);
        i = end;
    }
    return y - rect.y();
}

// ---- the lazy list ------------------------------------------------------------------

struct MusicCardFlow::Slot {
    Maker maker;  // none: a card given made, held as long as the list
    int kind = 0;
    QSize size;   // what the slot takes in the flow
    QRect rect;   // where the flow laid it
    QPointer<QWidget> widget;
    std::unique_ptr<QWidgetItem> item;  // the made card's, placing it as the flow's own item did
};

// A card's place in the flow, with or without its widget.
class MusicCardFlow::SlotItem : public QLayoutItem {
public:
    explicit SlotItem(Slot& slot) : slot_(slot) {}
    QSize sizeHint() const override { return slot_.size; }
    QSize minimumSize() const override { return slot_.size; }
    QSize maximumSize() const override { return slot_.size; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return slot_.rect; }
    void setGeometry(const QRect& r) override {
        // Kept even without a widget: it decides later whether the card is near the view, and
        // make() places the new widget by it.
        slot_.rect = r;
        if (slot_.item) slot_.item->setGeometry(r);
    }

private:
    Slot& slot_;
};

MusicCardFlow::MusicCardFlow(QWidget* parent, int spacing) : QWidget(parent), flow_(new MusicFlowLayout(this, spacing)) {
    setObjectName(QStringLiteral("musicCardFlow"));
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // A page added under the view grows the list and what holds it; nothing
    // in sight has changed, so nothing in sight is drawn again.
    setAttribute(Qt::WA_StaticContents);
    connect(flow_, &MusicFlowLayout::arranged, this, &MusicCardFlow::updateMade);
}

MusicCardFlow::~MusicCardFlow() {
    // The layout's items point into the slots: they go first.
    while (QLayoutItem* item = flow_->takeAt(0)) delete item;
}

void MusicCardFlow::appendSlot(std::unique_ptr<Slot> slot) {
    if (!placeholders_.isEmpty()) dropWidgets(placeholders_);
    Slot& s = *slot;
    slots_.push_back(std::move(slot));
    flow_->addItem(new SlotItem(s));
    flow_->invalidate();
    updateGeometry();
}

void MusicCardFlow::addCard(Maker make, int kind) {
    if (!make) return;
    auto slot = std::make_unique<Slot>();
    slot->maker = std::move(make);
    slot->kind = kind;
    const auto known = kindSizes_.find(kind);
    Slot& s = *slot;
    appendSlot(std::move(slot));
    if (known != kindSizes_.end())
        s.size = known->second;
    else
        this->make(s);  // the first of its kind gives its size
    watchScrollArea();
    if (!area_) this->make(s);  // in no scroll area: every card
}

void MusicCardFlow::addCard(QWidget* card) {
    if (!card) return;
    auto slot = std::make_unique<Slot>();
    slot->widget = card;
    Slot& s = *slot;
    appendSlot(std::move(slot));
    make(s);
}

// Turns a slot into a shown widget; a slot that has its item is left alone, so repeated calls do
// nothing. setParent() hides a widget, hence the show() after it. The known rectangle is applied
// at once, because no new layout is asked for when the size stays the same.
void MusicCardFlow::make(Slot& s) {
    if (!s.widget && s.maker) s.widget = s.maker();
    QWidget* w = s.widget;
    if (!w || s.item) return;
    w->setParent(this);
    s.item = std::make_unique<QWidgetItem>(w);
    if (s.rect.isValid()) s.item->setGeometry(s.rect);
    w->show();
    const QSize size = s.item->sizeHint();
    if (s.maker && !kindSizes_.count(s.kind)) kindSizes_[s.kind] = size;
    if (size != s.size) {
        s.size = size;
        flow_->invalidate();
        updateGeometry();
    }
    // In the keyboard's order of the list, whatever order the cards are made in.
    const auto at = std::find_if(slots_.begin(), slots_.end(), [&s](const auto& p) { return p.get() == &s; });
    // A new child joins the end of Qt's focus chain, so it is moved behind the nearest made card
    // before it: with cards 3 and 5 made, making 4 gives 3, 4, 5. With none made before it, it
    // goes in front of the first made card after it.
    for (auto before = at; before != slots_.begin();) {
        --before;
        if ((*before)->item) {
            QWidget::setTabOrder((*before)->widget, w);
            return;
        }
    }
    for (auto after = at + 1; after != slots_.end(); ++after)
        if ((*after)->item) {
            if (QWidget* prev = (*after)->widget->previousInFocusChain(); prev && prev != w) QWidget::setTabOrder(prev, w);
            QWidget::setTabOrder(w, (*after)->widget);
            return;
        }
}

// The slot keeps its size and rectangle, so the rows stay put and the maker can fill it again
// later.
void MusicCardFlow::drop(Slot& s) {
    if (!s.maker) return;  // given made: held
    s.item.reset();
    delete s.widget.data();
}

QList<QWidget*> MusicCardFlow::cards() const {
    QList<QWidget*> out;
    for (const auto& s : slots_)
        if (s->item) out << s->widget.data();
    return out;
}

QWidget* MusicCardFlow::card(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    const Slot& s = *slots_[std::size_t(index)];
    return s.item ? s.widget.data() : nullptr;
}

QRect MusicCardFlow::cardRect(int index) const {
    return index >= 0 && index < count() ? slots_[std::size_t(index)]->rect : QRect();
}

QWidget* MusicCardFlow::showCard(int index) {
    if (index < 0 || index >= count()) return nullptr;
    Slot& s = *slots_[std::size_t(index)];
    watchScrollArea();
    // Needs a slot that was laid out. The margins of half the card plus 1 bring the whole card
    // into view, not just its centre: 51 and 76 for a card of 100 by 150. The scroll may already
    // make the card through updateMade(); make() below serves the other cases.
    if (auto* scroll = qobject_cast<QScrollArea*>(area_.data()); scroll && scroll->widget() && s.rect.isValid()) {
        const QPoint c = mapTo(scroll->widget(), s.rect.center());
        scroll->ensureVisible(c.x(), c.y(), s.rect.width() / 2 + 1, s.rect.height() / 2 + 1);
    }
    make(s);
    return s.widget;
}

void MusicCardFlow::showPlaceholders(int count, const std::function<QWidget*(QWidget*)>& make) {
    clear();
    for (int i = 0; i < count && make; ++i) {
        QWidget* w = make(this);
        flow_->addWidget(w);
        w->show();
        placeholders_ << w;
    }
}

// The widgets are collected first, since the slots that know them are about to go. Emptying
// kindSizes_ lets the next list measure its own cards.
void MusicCardFlow::clear() {
    QList<QWidget*> made;
    for (const auto& s : slots_) {
        s->item.reset();
        if (s->widget) made << s->widget.data();
    }
    // The slots' items, then the slots; the placeholders stay in the layout
    // until dropped.
    for (int i = flow_->count() - 1; i >= 0; --i)
        if (dynamic_cast<SlotItem*>(flow_->itemAt(i))) delete flow_->takeAt(i);
    slots_.clear();
    kindSizes_.clear();
    dropWidgets(made);
    dropWidgets(placeholders_);
    flow_->invalidate();
    updateGeometry();
}

// deleteLater() instead of delete lets a card's own click handler clear the list and still return
// into a living widget.
void MusicCardFlow::dropWidgets(QList<QWidget*>& widgets) {
    for (QWidget* w : widgets) {
        flow_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    widgets.clear();
}

// Finds the nearest scroll area whose viewport is an ancestor, and the widgets between the flow
// and that viewport. Any of them can be given another parent, so the walk is repeated at each
// check and ends early when nothing changed.
void MusicCardFlow::watchScrollArea() {
    QAbstractScrollArea* area = nullptr;
    QList<QWidget*> between;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* a = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (a && a->viewport() == w) {
            area = a;
            break;
        }
        between << w;
    }
    bool same = area == area_ && between.size() == watched_.size();
    for (int i = 0; same && i < between.size(); ++i) same = watched_[i] == between[i];
    if (same) return;
    for (const QPointer<QWidget>& w : std::as_const(watched_))
        if (w) w->removeEventFilter(this);
    if (area_) {
        disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
        area_->viewport()->removeEventFilter(this);
    }
    area_ = area;
    watched_.clear();
    if (!area_) return;
    // What moves the flow in the view: the bar, the view's size, and any
    // widget between the flow and the view moving or taking another size.
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, &MusicCardFlow::updateMade);
    area_->viewport()->installEventFilter(this);
    for (QWidget* w : between) {
        w->installEventFilter(this);
        w->setAttribute(Qt::WA_StaticContents);
        watched_ << w;
    }
}

QRect MusicCardFlow::viewRect() const {
    if (!area_) return {};
    const QWidget* view = area_->viewport();
    return QRect(mapFrom(view, QPoint(0, 0)), view->size());
}

// Makes and drops by two different bounds, so small scrolls do not make and drop the same card in
// turn. With a view 600 high at 3000, cards touching 2700 to 3899 are made and those wholly
// outside 2100 to 4499 are dropped.
void MusicCardFlow::updateMade() {
    // Making and dropping cards cause events that lead back here; the flag stops such a nested run
    // while slots_ is being walked. For the same reason a maker must not add cards to this flow or
    // clear it.
    if (updating_) return;
    watchScrollArea();
    updating_ = true;
    const QRect view = viewRect();
    const bool all = !area_;
    const int h = view.height();
    const QRect near = view.adjusted(-view.width(), -h / 2, view.width(), h / 2);
    const QRect keep = view.adjusted(-view.width(), -3 * h / 2, view.width(), 3 * h / 2);
    for (const auto& p : slots_) {
        Slot& s = *p;
        if (!s.maker) continue;
        // A slot not yet laid out has no place to compare; in a scroll area it waits for the next
        // arranged signal.
        const bool placed = s.rect.isValid();
        if (!s.item) {
            if (all || (placed && near.intersects(s.rect))) make(s);
        } else if (!all && placed && !keep.intersects(s.rect) && s.widget) {
            QWidget* focus = QApplication::focusWidget();
            // Deleting a widget that has the focus or is being pressed would lose the keyboard's
            // place or the click.
            const bool held = (focus && (focus == s.widget || s.widget->isAncestorOf(focus))) ||
                              QWidget::mouseGrabber() == s.widget;
            auto* button = qobject_cast<QAbstractButton*>(s.widget.data());
            if (!held && !(button && button->isDown())) drop(s);
        }
    }
    updating_ = false;
}

bool MusicCardFlow::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ParentChange: updateMade(); break;
    default: break;
    }
    return QWidget::event(e);
}

bool MusicCardFlow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::ParentChange) {
        updateMade();
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace mahal
