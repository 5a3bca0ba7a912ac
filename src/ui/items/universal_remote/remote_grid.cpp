#include "ui/items/universal_remote/remote_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMoveEvent>

#include <algorithm>

namespace mahal {

RemoteGrid::RemoteGrid(std::function<int(int)> columns, int cellHeight, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), cellHeight_(cellHeight) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

namespace {
// Not at once: the tile may be handling the tap that changed the list.
void dropTile(QWidget* t) {
    if (!t) return;
    t->hide();
    t->deleteLater();
}
}  // namespace

void RemoteGrid::clear() {
    lazy_.reset();  // drops the tiles it made
    for (QWidget* t : tiles_) dropTile(t);
    tiles_.clear();
    make_ = nullptr;
}

void RemoteGrid::setTiles(int count, Factory make) {
    clear();
    make_ = std::move(make);
    tiles_.assign(std::size_t(std::max(0, count)), nullptr);
    lazy_ = std::make_unique<LazyRows<QWidget*>>(
        [this](int i) -> QWidget* {
            QWidget* t = make_(i, this);
            if (t) t->setParent(this);
            tiles_[std::size_t(i)] = t;
            return t;
        },
        [this](int i, QWidget*& t) {
            dropTile(t);
            tiles_[std::size_t(i)] = nullptr;
        },
        // A tile that holds the keyboard or a press stays.
        [](int, QWidget* const& t) {
            if (!t) return false;
            const QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == t || t->isAncestorOf(focus))) return true;
            const auto buttons = t->findChildren<QAbstractButton*>();
            return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
        });
    lazy_->reset(int(tiles_.size()));
    updateGeometry();
    place();
}

void RemoteGrid::setTiles(std::vector<QWidget*> tiles) {
    clear();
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
    const auto cellOf = [&](std::size_t i) {
        const int col = int(i % std::size_t(n)), row = int(i / std::size_t(n));
        int x = kGap + col * (cw + kGap);
        if (rtl) x = w - x - cw;
        return QRect(x, kGap + row * (ch + kGap), cw, ch);
    };
    if (!lazy_) {
        for (std::size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i]) tiles_[i]->setGeometry(cellOf(i));
        return;
    }
    // Made within a screen of the view (the parent's rectangle, the scroll
    // area's viewport, in the grid's own coordinates; without one, the
    // whole grid), kept within two.
    const int view = parentWidget() ? parentWidget()->height() : height();
    const int viewTop = parentWidget() ? -y() : 0;
    const auto band = [&](int margin) {
        return gridBand(int(tiles_.size()), n, kGap, ch + kGap, ch, viewTop, view, margin);
    };
    lazy_->cover(band(view), band(2 * view), [&](int i, QWidget*& t) {
        if (!t) return;
        t->setGeometry(cellOf(std::size_t(i)));
        t->show();
    });
    for (const auto& [i, t] : lazy_->made())
        if (t) t->setGeometry(cellOf(std::size_t(i)));
}

}  // namespace mahal
