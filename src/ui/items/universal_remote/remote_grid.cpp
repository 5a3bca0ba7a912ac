/*
 * Lays equal cells out in columns whose number follows from the width. The content is a ready list
 * of widgets, widgets made by a factory as they near the view, or painted GridCells with widgets
 * for the live ones alone. place() is the centre: changes of content, size, scroll position and
 * visibility lead to it, and it makes, drops and positions tiles. For painted cells the grid plays
 * the button itself: mouse and keyboard share one press state and one hold timer, which end in
 * tapCell or longPressCell.
 */
#include "ui/items/universal_remote/remote_grid.h"


#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>

namespace mahal {

// columns turns a width into a number of columns. A cellHeight of 0 or less lets the height follow
// the cell's width through the aspect.
RemoteGrid::RemoteGrid(std::function<int(int)> columns, int cellHeight, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), cellHeight_(cellHeight) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        const int cell = pressed_;
        // Marks the press as used, so the release that follows is no tap. pressed_ keeps its cell
        // while down_ falls, which draws the cell up again. The long press comes last because it
        // may close the list and the grid with it.
        held_ = true;
        setPressed(cell, false);
        longPressCell(cell);
    });
}

RemoteGrid::~RemoteGrid() = default;

namespace {
// Not at once: the tile may be handling the tap that changed the list.
void dropTile(QWidget* t) {
    if (!t) return;
    t->hide();
    t->deleteLater();
}
}  // namespace

void RemoteGrid::clear() {
    // Goes before tiles_ is emptied, since dropping a tile writes null into its slot there. The
    // loop below then meets the tiles that were handed over ready made.
    lazy_.reset();  // drops the tiles it made
    for (QWidget* t : tiles_) dropTile(t);
    tiles_.clear();
    make_ = nullptr;
    cells_.reset();
    current_ = pressed_ = hovered_ = -1;
    down_ = keyDown_ = held_ = false;
    hold_.stop();
}

namespace {
// A tile that holds the keyboard or a press stays.
bool tileInUse(const QWidget* t) {
    // A painted cell has no widget and so never counts as in use.
    if (!t) return false;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == t || t->isAncestorOf(focus))) return true;
    const auto buttons = t->findChildren<QAbstractButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
}
}  // namespace

// tiles_ mirrors what lazy_ has made, index for index, with null for a slot not made yet or made
// as nothing. Its size is the full count from the start, so heights and cell positions don't
// change as tiles come and go.
void RemoteGrid::makeTilesNear(int count, std::function<QWidget*(int)> make) {
    tiles_.assign(std::size_t(std::max(0, count)), nullptr);
    lazy_ = std::make_unique<LazyRows<QWidget*>>(
        [this, make = std::move(make)](int i) -> QWidget* {
            QWidget* t = make(i);
            if (t) t->setParent(this);
            tiles_[std::size_t(i)] = t;
            return t;
        },
        [this](int i, QWidget*& t) {
            dropTile(t);
            tiles_[std::size_t(i)] = nullptr;
        },
        [](int, QWidget* const& t) { return tileInUse(t); });
    lazy_->reset(int(tiles_.size()));
}

// make_ is filled after clear(), which empties it, and before place(), which calls it through the
// lazy rows. The tiles take the keyboard themselves, so the grid refuses it.
void RemoteGrid::setTiles(int count, Factory make) {
    clear();
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    make_ = std::move(make);
    makeTilesNear(count, [this](int i) { return make_(i, this); });
    updateGeometry();
    place();
}

void RemoteGrid::setCells(int count, std::shared_ptr<GridCells> cells) {
    // The keyboard stays where it was, as near as the new cells allow.
    const int kept = current_;
    clear();
    // Without cells the grid is empty whatever the count, so the maker below, which uses cells_
    // unchecked, is not called.
    if (!cells) count = 0;
    cells_ = std::move(cells);
    // A painted cell is made as nothing; a live one as its widget.
    makeTilesNear(count, [this](int i) { return cells_->live(i) ? cells_->makeLive(i, this) : nullptr; });
    // Tab and a press; no focus from a click between the cells.
    setFocusPolicy(count > 0 ? Qt::TabFocus : Qt::NoFocus);
    setMouseTracking(count > 0);
    // With the keyboard on cell 7 and 5 new cells, it lands on cell 4. Where there was no current
    // cell there is still none.
    if (count > 0 && kept >= 0) current_ = std::min(kept, count - 1);
    updateGeometry();
    place();
    update();
    Q_EMIT cellsChanged();
}

// Call this when cells may have turned live or stopped being so. Rows whose widget no longer
// matches are dropped, and place() makes them anew, as a widget or as nothing.
void RemoteGrid::refreshLive() {
    if (!cells_ || !lazy_) return;
    std::vector<int> changed;
    // Collected first and dropped afterwards, as dropping changes the very collection this loop
    // walks.
    for (const auto& [i, t] : lazy_->made())
        if (bool(t) != cells_->live(i)) changed.push_back(i);
    for (int i : changed) {
        lazy_->drop(i);
        update(cellRect(i));
    }
    place();
}

// The grid becomes the parent of the tiles and so their owner. No entry may be null, as each is
// used unchecked. lazy_ stays empty, so place() positions the whole list whatever the scroll
// position.
void RemoteGrid::setTiles(std::vector<QWidget*> tiles) {
    clear();
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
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
    // n columns have n - 1 gaps between them and one at either edge. With a gap of 10, a width of
    // 500 and 3 columns, a cell is (500 - 20 - 20) / 3 = 153 wide, and the pixel left over stays
    // at the end of the row.
    return std::max(1, (width - 2 * kGap - (n - 1) * kGap) / n);
}

void RemoteGrid::setCellAspect(int aspect) {
    aspect_ = std::max(1, aspect);
    updateGeometry();
    place();
}

// A fixed height wins over the aspect, which is width over height: at aspect 3, a cell 150 wide is
// 50 high.
int RemoteGrid::cellHeightFor(int cw) const { return cellHeight_ > 0 ? cellHeight_ : std::max(1, cw / aspect_); }

int RemoteGrid::heightForWidth(int width) const {
    const int n = std::max(1, columns_(width));
    // Rounds up, so a part-filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows. No
    // tiles give 0 rows and a height of the two outer gaps.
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
    // Ready-made tiles keep their places inside the grid, so scrolling matters to the lazy rows
    // alone.
    if (lazy_) place();
}

void RemoteGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (lazy_) place();
}

// Cells fill row by row: in 3 columns, index 7 is column 1 of row 2. Right to left mirrors x and
// leaves the numbering alone. An index out of range gives an empty rectangle.
QRect RemoteGrid::cellRect(int index) const {
    if (index < 0 || index >= count()) return {};
    const int w = width();
    const int n = std::max(1, columns_(w));
    const int cw = cellWidth(w);
    const int ch = cellHeightFor(cw);
    const int col = index % n, row = index / n;
    int x = kGap + col * (cw + kGap);
    if (layoutDirection() == Qt::RightToLeft) x = w - x - cw;
    return {x, kGap + row * (ch + kGap), cw, ch};
}

int RemoteGrid::cellAt(const QPoint& pos) const {
    const int n = std::max(1, columns_(width()));
    const int pitch = cellHeightFor(cellWidth(width())) + kGap;
    if (pos.y() < kGap) return -1;
    // Dividing before multiplying gives the first index of the row. With 7 cells in 3 columns, a
    // point in the third row starts at 6 and tests that cell alone. A point in a gap lies in no
    // cell, and one below the last row starts past the count; both give -1.
    const int first = (pos.y() - kGap) / pitch * n;
    for (int i = first; i < std::min(count(), first + n); ++i)
        if (cellRect(i).contains(pos)) return i;
    return -1;
}

void RemoteGrid::place() {
    const int w = width();
    const int n = std::max(1, columns_(w));
    const int cw = cellWidth(w);
    const int ch = cellHeightFor(cw);
    const auto cellOf = [&](std::size_t i) { return cellRect(int(i)); };
    if (!lazy_) {
        for (std::size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i]) tiles_[i]->setGeometry(cellOf(i));
        return;
    }
    // Made within a screen of the view (the parent's rectangle, the scroll
    // area's viewport, in the grid's own coordinates; without one, the
    // whole grid), kept within two.
    const int view = parentWidget() ? parentWidget()->height() : height();
    // The scroll area moves the grid up as the view goes down: scrolled by 300, y() is -300 and
    // the view starts at 300 in the grid.
    const int viewTop = parentWidget() ? -y() : 0;
    const auto band = [&](int margin) {
        return gridBand(int(tiles_.size()), n, kGap, ch + kGap, ch, viewTop, view, margin);
    };
    if (cells_) cells_->cover(band(view), band(2 * view));
    lazy_->cover(band(view), band(2 * view), [&](int i, QWidget*& t) {
        if (!t) return;
        t->setGeometry(cellOf(std::size_t(i)));
        t->show();
    });
    // Tiles kept farther out, or because they are in use, get their place again too, since a new
    // width moves them as well.
    for (const auto& [i, t] : lazy_->made())
        if (t) t->setGeometry(cellOf(std::size_t(i)));
}

void RemoteGrid::paintEvent(QPaintEvent* e) {
    if (!cells_ || tiles_.empty()) return;
    const int n = std::max(1, columns_(width()));
    const int pitch = cellHeightFor(cellWidth(width())) + kGap;
    // The rows the region's bounds cross; of them, the cells in the region
    // itself (a step's strip and the frame's edges far apart).
    const QRegion& region = e->region();
    const QRect area = region.boundingRect();
    // With a gap of 10 and a pitch of 60, an area from 130 to 200 crosses rows 2 to 3. The upper
    // limit is cut to the cell count in the loop.
    const int firstRow = std::max(0, (area.top() - kGap) / pitch);
    const int lastRow = std::max(0, (area.bottom() - kGap) / pitch);
    QPainter p(this);
    for (int i = firstRow * n; i < std::min(count(), (lastRow + 1) * n); ++i) {
        const QRect cell = cellRect(i);
        // A live cell's widget paints it.
        if (tiles_[std::size_t(i)] || !region.intersects(cell)) continue;
        QStyle::State state = QStyle::State_None;
        if (i == current_ && hasFocus()) state |= QStyle::State_HasFocus;
        // A press dragged off its cell keeps pressed_ but loses down_, and so is drawn up.
        if (i == pressed_ && down_) state |= QStyle::State_Sunken;
        if (i == hovered_) state |= QStyle::State_MouseOver;
        cells_->paint(p, i, cell, state, region);
    }
}

bool RemoteGrid::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && cells_) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int i = cellAt(help->pos());
        const QString tip = i < 0 ? QString() : cells_->toolTip(i, cellRect(i), help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // The cell's rectangle makes the tip go away once the pointer leaves the cell.
            QToolTip::showText(help->globalPos(), tip, this, cellRect(i));
        }
        return true;
    }
    if (e->type() == QEvent::ContextMenu && cells_) {
        // The keyboard's menu request long-presses the current cell; a right
        // press has done its own.
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) longPressCell(current_);
        return true;
    }
    return QWidget::event(e);
}

// The tap or long press may rebuild the list (the cells stay while it
// runs), or close it: nothing of the grid is touched after it.
void RemoteGrid::tapCell(int index) {
    if (!cells_ || index < 0 || index >= count()) return;
    const std::shared_ptr<GridCells> cells = cells_;
    cells->tap(index, this);
}

void RemoteGrid::longPressCell(int index) {
    // A disabled grid gets no mouse or key events, but a hold timer already running can still
    // fire, hence the check here.
    if (!cells_ || index < 0 || index >= count() || !isEnabled()) return;
    const std::shared_ptr<GridCells> cells = cells_;
    cells->longPress(index, this);
}

void RemoteGrid::repaintCell(int index) {
    if (index >= 0) update(cellRect(index));
}

// Three states come out of this: no press (-1, false), a press that is down (i, true), and one
// dragged out or already held (i, false). The old cell is repainted before its index is lost, then
// the new one.
void RemoteGrid::setPressed(int index, bool down) {
    if (index != pressed_ || down != down_) repaintCell(pressed_);
    pressed_ = index;
    down_ = index >= 0 && down;
    repaintCell(pressed_);
}

// -1 means no current cell. An index out of range is ignored, so current_ keeps pointing into the
// list.
void RemoteGrid::setCurrentCell(int index) {
    if (index < -1 || index >= count() || index == current_) return;
    repaintCell(current_);
    current_ = index;
    repaintCell(current_);
}

// As a scroll area shows a child that takes the keyboard.
void RemoteGrid::ensureCellVisible(int index) {
    // A scroll area's widget sits in its viewport, so the area is the parent's parent. In any
    // other setting there is nothing to scroll.
    auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    if (index < 0 || !area || area->widget() != this) return;
    constexpr int kMargin = 50;
    QRect cell = cellRect(index);
    const QRect visible(-pos(), area->viewport()->size());
    // Tested before the margin is added, so a cell already in full view causes no scrolling.
    if (visible.contains(cell)) return;
    cell.adjust(-kMargin, -kMargin, kMargin, kMargin);
    QScrollBar* bar = area->verticalScrollBar();
    // A cell taller than the view with its margins is centred; otherwise the view moves just far
    // enough. With 300 to 699 in view, a cell from 680 to 739 grows to 789 at the bottom, and the
    // bar goes to 789 - 400 + 1 = 390.
    if (cell.height() > visible.height())
        bar->setValue(cell.center().y() - visible.height() / 2);
    else if (cell.bottom() > visible.bottom())
        bar->setValue(cell.bottom() - visible.height() + 1);
    else if (cell.top() < visible.top())
        bar->setValue(cell.top());
}

// False at either end of the list, or without a current cell, tells the caller to let the focus
// leave the grid.
bool RemoteGrid::moveCurrent(int step) {
    const int to = current_ + step;
    if (current_ < 0 || to < 0 || to >= count()) return false;
    setCurrentCell(to);
    ensureCellVisible(to);
    return true;
}

void RemoteGrid::mousePressEvent(QMouseEvent* e) {
    const int i = cells_ ? cellAt(e->position().toPoint()) : -1;
    if (i < 0) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Set before the focus is taken: focusInEvent picks cell 0 if it finds no current cell.
    setCurrentCell(i);
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::RightButton) {
        longPressCell(i);  // a desktop's long press
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    // The mouse takes over a press begun with Space; with keyDown_ cleared, that key's release
    // does nothing to it.
    keyDown_ = held_ = false;
    setPressed(i, true);
    hold_.start();
}

// A second left press is a press; a right one is the same gesture as the
// first, which acted.
void RemoteGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (cells_ && e->button() == Qt::RightButton) return;
    mousePressEvent(e);
}

void RemoteGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!cells_) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    const int at = cellAt(e->position().toPoint());
    if (at != hovered_) {
        repaintCell(hovered_);
        hovered_ = at;
        repaintCell(hovered_);
    }
    // A press followed out of its cell is let go; back in, it is a press again.
    if (pressed_ < 0 || keyDown_ || held_ || !(e->buttons() & Qt::LeftButton)) return;
    const bool over = at == pressed_;
    if (over == down_) return;
    setPressed(pressed_, over);
    // The hold time starts from zero on coming back, so a long press needs its full time within
    // the cell without a break.
    if (over)
        hold_.start();
    else
        hold_.stop();
}

void RemoteGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (!cells_ || e->button() != Qt::LeftButton || pressed_ < 0 || keyDown_) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    hold_.stop();
    const int cell = pressed_;
    // A tap when let go over the cell it began in.
    const bool tap = down_ && !held_ && cellAt(e->position().toPoint()) == cell;
    // The press is wound up before the tap runs, as the tap may destroy the grid.
    setPressed(-1, false);
    held_ = false;
    if (tap) tapCell(cell);
}

void RemoteGrid::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    repaintCell(hovered_);
    hovered_ = -1;
}

void RemoteGrid::keyPressEvent(QKeyEvent* e) {
    if (!cells_ || current_ < 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (e->key()) {
    case Qt::Key_Space:
        // Repeats of a held key would restart the hold timer, and a press already under way with
        // the mouse must not be replaced.
        if (!e->isAutoRepeat() && pressed_ < 0) {
            keyDown_ = true;
            held_ = false;
            setPressed(current_, true);
            hold_.start();
        }
        return;
    case Qt::Key_Menu: longPressCell(current_); return;
    // As a button's arrows do: to the cell before or after, then out.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Up and Down go through the cells in order just as Left and Right do, not by rows: in 3
        // columns, Down from cell 4 leads to cell 5. Right to left, the Left key means next.
        const bool next = e->key() == Qt::Key_Down || e->key() == (rtl ? Qt::Key_Left : Qt::Key_Right);
        if (!moveCurrent(next ? 1 : -1)) QWidget::focusNextPrevChild(next);
        return;
    }
    default: QWidget::keyPressEvent(e);
    }
}

void RemoteGrid::keyReleaseEvent(QKeyEvent* e) {
    // Repeats send releases while the key is still down, so they must not end the press. A press
    // the mouse has taken over has no keyDown_ and is left alone too.
    if (!cells_ || e->key() != Qt::Key_Space || e->isAutoRepeat() || !keyDown_) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    hold_.stop();
    const int cell = pressed_;
    const bool tap = down_ && !held_;
    keyDown_ = held_ = false;
    setPressed(-1, false);
    if (tap) tapCell(cell);
}

void RemoteGrid::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (!cells_ || tiles_.empty()) return;
    const bool tab = e->reason() == Qt::TabFocusReason, backtab = e->reason() == Qt::BacktabFocusReason;
    // Tab enters at the first cell and Shift+Tab at the last, as if each cell were a button. Focus
    // that comes another way keeps the current cell and doesn't scroll.
    if (tab || backtab)
        setCurrentCell(tab ? 0 : count() - 1);
    else if (current_ < 0)
        setCurrentCell(0);
    if (tab || backtab) ensureCellVisible(current_);
    repaintCell(current_);
}

void RemoteGrid::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // A press the keyboard held is let go.
    if (keyDown_) {
        hold_.stop();
        keyDown_ = false;
        setPressed(-1, false);
    }
    repaintCell(current_);
}

bool RemoteGrid::focusNextPrevChild(bool next) {
    // Tab walks through the cells before it leaves the grid. When a live cell's widget has the
    // focus instead, hasFocus() is false and the usual order of widgets applies.
    if (cells_ && hasFocus() && moveCurrent(next ? 1 : -1)) return true;
    return QWidget::focusNextPrevChild(next);
}

}  // namespace mahal
