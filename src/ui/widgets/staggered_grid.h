#pragma once
// A layout of columns in which every item keeps its own height: the items
// are dealt to the columns in turn from the start edge (the first to the
// first column, the second to the second, ...), each column stacking its
// own, so an item that grows pushes only its own column down and no item
// changes column. One column gives a plain list.
//
//     auto* grid = new StaggeredGridLayout(body);
//     grid->setColumns(3);
//     grid->setSpacing(10);
//     grid->addWidget(card);
#include <QLayout>
#include <QList>

namespace mahal {

class StaggeredGridLayout : public QLayout {
    Q_OBJECT
public:
    explicit StaggeredGridLayout(QWidget* parent = nullptr);
    ~StaggeredGridLayout() override;

    void setColumns(int columns);
    int columns() const { return columns_; }
    // Between columns and between the items of a column.
    void setSpacing(int spacing) override;
    int spacing() const override { return spacing_; }

    // The column each item went to at the last layout, in item order.
    QList<int> columnOfItems() const { return columnOf_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    // Places the items in rect (when apply) and returns the height used.
    int place(const QRect& rect, bool apply) const;
    static int itemHeight(QLayoutItem* item, int width);

    QList<QLayoutItem*> items_;
    int columns_ = 1;
    int spacing_ = 0;
    mutable QList<int> columnOf_;
};

}  // namespace mahal
