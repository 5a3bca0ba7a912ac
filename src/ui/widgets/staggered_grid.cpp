/*
 * Lays items out in columns of equal width, dealing the non-empty ones out in turn and stacking
 * each column by itself. heightForWidth() and setGeometry() share place(), so the height reported
 * and the height used come from the same arithmetic; both rewrite the record of columns, but only
 * setGeometry() moves items. The layout owns its items until takeAt() hands one over.
 */
#include "ui/widgets/staggered_grid.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace mahal {

StaggeredGridLayout::StaggeredGridLayout(QWidget* parent) : QLayout(parent) {}

StaggeredGridLayout::~StaggeredGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void StaggeredGridLayout::setColumns(int columns) {
    columns_ = std::max(1, columns);
    invalidate();
}

void StaggeredGridLayout::setSpacing(int spacing) {
    spacing_ = std::max(0, spacing);
    invalidate();
}

void StaggeredGridLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* StaggeredGridLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* StaggeredGridLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int StaggeredGridLayout::itemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) return item->heightForWidth(width);
    return item->sizeHint().height();
}

QSize StaggeredGridLayout::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : items_) width = std::max(width, item->sizeHint().width());
    const QMargins m = contentsMargins();
    const int w = width * columns_ + spacing_ * (columns_ - 1) + m.left() + m.right();
    return {w, heightForWidth(w)};
}

// Only the margins count, so the parent may shrink below what the items ask for.
QSize StaggeredGridLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

int StaggeredGridLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void StaggeredGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int StaggeredGridLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // Three columns with spacing 10 in 320 px get (320 - 20) / 3 = 100 each. An area too narrow
    // for its gaps gives 0, not a negative width.
    const int columnWidth = std::max(0, (area.width() - spacing_ * (columns_ - 1)) / columns_);
    std::vector<int> bottoms(std::size_t(columns_), 0);  // used height of each column
    std::vector<bool> used(std::size_t(columns_), false);
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    columnOf_.clear();
    int dealt = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            columnOf_ << -1;
            continue;
        }
        // An empty item takes no turn: with two columns, a filled, an empty and a filled item
        // record 0, -1 and 1.
        const auto shortest = std::size_t(dealt++ % columns_);
        const int top = bottoms[shortest] + (used[shortest] ? spacing_ : 0);
        const int h = itemHeight(item, columnWidth);
        if (apply) {
            const QRect cell(area.left() + int(shortest) * (columnWidth + spacing_), area.top() + top, columnWidth, h);
            // Cells are computed left to right; visualRect() mirrors them within the area for
            // right-to-left.
            item->setGeometry(QStyle::visualRect(dir, area, cell));
        }
        bottoms[shortest] = top + h;
        used[shortest] = true;
        columnOf_ << int(shortest);
    }
    return *std::max_element(bottoms.begin(), bottoms.end()) + m.top() + m.bottom();
}

}  // namespace mahal
