#pragma once
// A grid of tiles placed by hand: a column count from the grid's own width,
// a margin and a gap of 10, cells square or of a fixed height. Its height
// follows its width, so a scroll area around it (widgetResizable) scrolls
// it. Tiles given whole are placed in one pass; tiles given by a factory
// are made as their cells come within a screen of the scroll area's view
// and dropped once they are two screens from it (a LazyRows) unless the
// keyboard or a press is in them, so a list of hundreds holds only what is
// near the view.
#include "ui/widgets/lazy_rows.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace mahal {

class RemoteGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    // columns: the column count for a width; cellHeight 0: square cells.
    explicit RemoteGrid(std::function<int(int width)> columns, int cellHeight = 0, QWidget* parent = nullptr);

    // The tiles, in order (the grid takes them as children).
    void setTiles(std::vector<QWidget*> tiles);
    // count tiles, made by make(index, grid) when near the view and
    // dropped far from it (a tile it cannot make is an empty cell).
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;
    void setTiles(int count, Factory make);
    // The tiles made now, by index (none for a cell not made or dropped).
    const std::vector<QWidget*>& tiles() const { return tiles_; }
    int count() const { return int(tiles_.size()); }
    int columns() const { return columns_(width()); }
    // Cells aspect times as wide as high (without a fixed cell height).
    void setCellAspect(int aspect);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int cellWidth(int width) const;
    int cellHeightFor(int cellWidth) const;
    void place();
    void clear();

    std::function<int(int)> columns_;
    int cellHeight_;
    int aspect_ = 1;
    std::vector<QWidget*> tiles_;
    Factory make_;
    std::unique_ptr<LazyRows<QWidget*>> lazy_;
};

// The column rule of the remote lists: 4 from a width of 450, else 2.
inline int remoteListColumns(int width) { return width >= 450 ? 4 : 2; }

}  // namespace mahal
