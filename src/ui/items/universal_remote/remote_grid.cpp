#include "ui/items/universal_remote/remote_grid.h"

#include <QMoveEvent>

#include <algorithm>

namespace mahal {

RemoteGrid::RemoteGrid(std::function<int(int)> columns, int cellHeight, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), cellHeight_(cellHeight) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void RemoteGrid::clear() {
    for (QWidget* t : tiles_)
        if (t) {
            t->hide();
            t->deleteLater();
        }
    tiles_.clear();
    tried_.clear();
    make_ = nullptr;
}

void RemoteGrid::setTiles(int count, Factory make) {
    clear();
    make_ = std::move(make);
    tiles_.assign(std::size_t(std::max(0, count)), nullptr);
    tried_.assign(tiles_.size(), false);
    updateGeometry();
    place();
}

void RemoteGrid::setTiles(std::vector<QWidget*> tiles) {
    clear();
    tiles_ = std::move(tiles);
    tried_.assign(tiles_.size(), true);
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

void RemoteGrid::setCellAspect(int aspect) {
    aspect_ = std::max(1, aspect);
    updateGeometry();
    place();
}

int RemoteGrid::cellHeightFor(int cw) const { return cellHeight_ > 0 ? cellHeight_ : std::max(1, cw / aspect_); }

int RemoteGrid::heightForWidth(int width) const {
    const int n = std::max(1, columns_(width));
    const int rows = int((tiles_.size() + std::size_t(n) - 1) / std::size_t(n));
    const int cell = cellHeightFor(cellWidth(width));
    return 2 * kGap + rows * cell + std::max(0, rows - 1) * kGap;
}

QSize RemoteGrid::sizeHint() const { return {200, heightForWidth(200)}; }

void RemoteGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

// Scrolling moves the grid inside the scroll area's view.
void RemoteGrid::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (make_) place();
}

void RemoteGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (make_) place();
}

void RemoteGrid::place() {
    const int w = width();
    const int n = std::max(1, columns_(w));
    const int cw = cellWidth(w);
    const int ch = cellHeightFor(cw);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // What is within a screen of the view: the parent's rectangle (the
    // scroll area's viewport) in the grid's own coordinates.
    int top = 0, bottom = height();
    if (make_ && parentWidget()) {
        const int view = parentWidget()->height();
        top = -y() - view;
        bottom = -y() + 2 * view;
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int col = int(i % std::size_t(n)), row = int(i / std::size_t(n));
        int x = kGap + col * (cw + kGap);
        if (rtl) x = w - x - cw;
        const QRect cell(x, kGap + row * (ch + kGap), cw, ch);
        if (!tiles_[i] && make_ && !tried_[i] && cell.bottom() >= top && cell.top() <= bottom) {
            tried_[i] = true;
            if ((tiles_[i] = make_(int(i), this))) {
                tiles_[i]->setParent(this);
                tiles_[i]->show();
            }
        }
        if (tiles_[i]) tiles_[i]->setGeometry(cell);
    }
}

}  // namespace mahal
