#include "ui/items/universal_remote/remote_grid.h"

#include <algorithm>

namespace mahal {

RemoteGrid::RemoteGrid(std::function<int(int)> columns, int cellHeight, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), cellHeight_(cellHeight) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void RemoteGrid::setTiles(std::vector<QWidget*> tiles) {
    for (QWidget* t : tiles_) t->deleteLater();
    tiles_ = std::move(tiles);
    for (QWidget* t : tiles_) {
        t->setParent(this);
        t->show();
    }
    updateGeometry();
    place();
}

int RemoteGrid::cellWidth(int width) const {
    const int n = std::max(1, columns_(width));
    return std::max(1, (width - 2 * kGap - (n - 1) * kGap) / n);
}

int RemoteGrid::heightForWidth(int width) const {
    const int n = std::max(1, columns_(width));
    const int rows = int((tiles_.size() + std::size_t(n) - 1) / std::size_t(n));
    const int cell = cellHeight_ > 0 ? cellHeight_ : cellWidth(width);
    return 2 * kGap + rows * cell + std::max(0, rows - 1) * kGap;
}

QSize RemoteGrid::sizeHint() const { return {200, heightForWidth(200)}; }

void RemoteGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void RemoteGrid::place() {
    const int w = width();
    const int n = std::max(1, columns_(w));
    const int cw = cellWidth(w);
    const int ch = cellHeight_ > 0 ? cellHeight_ : cw;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int col = int(i % std::size_t(n)), row = int(i / std::size_t(n));
        int x = kGap + col * (cw + kGap);
        if (rtl) x = w - x - cw;
        tiles_[i]->setGeometry(x, kGap + row * (ch + kGap), cw, ch);
    }
}

}  // namespace mahal
