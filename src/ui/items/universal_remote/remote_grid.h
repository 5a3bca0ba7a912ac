#pragma once
// A grid of tiles placed by hand: a column count from the grid's own width,
// a margin and a gap of 10, cells square or of a fixed height. Its height
// follows its width, so a scroll area around it (widgetResizable) scrolls
// it. Tiles given whole are placed in one pass; tiles given by a factory
// are made as their cells come within a screen of the scroll area's view
// and dropped once they are two screens from it (a LazyRows) unless the
// keyboard or a press is in them, so a list of hundreds holds only what is
// near the view.
//
// Cells given as GridCells are painted by the grid, with no widget of their
// own: the grid takes the keyboard (Tab and the arrows go from cell to
// cell, Space presses, the context-menu key long-presses the current
// cell), a press (a tap on release over the same cell, a long press once
// held or with a right click) and hands out each cell's name to
// accessibility and, when the cell shows it cut, as its tooltip. A cell the
// GridCells want live (one that moves) gets its widget over it while near
// the view, as a factory's tile.
#include "ui/widgets/lazy_rows.h"

#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace mahal {

// What a grid of painted cells asks of its cells.
class GridCells {
public:
    virtual ~GridCells() = default;
    // The cell, in its rectangle of the grid, where it crosses exposed (the
    // region being painted); state: the keyboard in it (focus), pressed
    // (sunken), under the pointer (mouse over).
    virtual void paint(QPainter& p, int index, const QRect& cell, QStyle::State state, const QRegion& exposed) = 0;
    // Its whole name; the tooltip at pos of the cell (none: none).
    virtual QString name(int index) const = 0;
    virtual QString toolTip(int index, const QRect& cell, const QPoint& pos) = 0;
    virtual void tap(int index, QWidget* from) = 0;
    virtual void longPress(int index, QWidget* from) = 0;
    // Whether the cell wants its own widget now, and that widget.
    virtual bool live(int) const { return false; }
    virtual QWidget* makeLive(int, QWidget*) { return nullptr; }
    // The cells near the view and those kept (what painting works out).
    virtual void cover(const RowBand&, const RowBand&) {}
};

class RemoteGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    // columns: the column count for a width; cellHeight 0: square cells.
    explicit RemoteGrid(std::function<int(int width)> columns, int cellHeight = 0, QWidget* parent = nullptr);
    ~RemoteGrid() override;

    // The tiles, in order (the grid takes them as children).
    void setTiles(std::vector<QWidget*> tiles);
    // count tiles, made by make(index, grid) when near the view and
    // dropped far from it (a tile it cannot make is an empty cell).
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;
    void setTiles(int count, Factory make);
    // count cells painted (none: an empty grid).
    void setCells(int count, std::shared_ptr<GridCells> cells);
    GridCells* cells() const { return cells_.get(); }
    // Asks the cells again which are live: a cell that is no longer (or
    // now is) gets its widget dropped (or made).
    void refreshLive();
    // The tiles made now, by index (none for a cell not made or dropped,
    // and for a painted cell that is not live).
    const std::vector<QWidget*>& tiles() const { return tiles_; }
    int count() const { return int(tiles_.size()); }
    int columns() const { return columns_(width()); }
    // The cell of index, in the grid; the cell at a point (-1: none).
    QRect cellRect(int index) const;
    int cellAt(const QPoint& pos) const;
    // The cell the keyboard is in (-1: none).
    int currentCell() const { return current_; }
    void setCurrentCell(int index);
    // A painted cell's tap and long press, as a press gives them.
    void tapCell(int index);
    void longPressCell(int index);
    // Cells aspect times as wide as high (without a fixed cell height).
    void setCellAspect(int aspect);

    bool hasHeightForWidth() const override { return true; }
Q_SIGNALS:
    // The painted cells were set anew.
    void cellsChanged();

public:
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // count slots whose tiles make makes as they come near the view (a
    // slot it makes nothing for is a painted cell).
    void makeTilesNear(int count, std::function<QWidget*(int)> make);
    int cellWidth(int width) const;
    int cellHeightFor(int cellWidth) const;
    void place();
    void clear();
    void repaintCell(int index);
    void setPressed(int index, bool down);
    void ensureCellVisible(int index);
    // Moves the keyboard by step cells; false at either end.
    bool moveCurrent(int step);

    std::function<int(int)> columns_;
    int cellHeight_;
    int aspect_ = 1;
    std::vector<QWidget*> tiles_;
    Factory make_;
    std::unique_ptr<LazyRows<QWidget*>> lazy_;
    std::shared_ptr<GridCells> cells_;  // shared: a tap may set others while it runs
    int current_ = -1;
    int pressed_ = -1;  // the cell a press began in
    bool down_ = false;  // the pointer is still over it
    bool keyDown_ = false;  // the press is Space's
    bool held_ = false;  // the press became a long press
    int hovered_ = -1;
    QTimer hold_;
};

// The column rule of the remote lists: 4 from a width of 450, else 2.
inline int remoteListColumns(int width) { return width >= 450 ? 4 : 2; }

}  // namespace mahal
