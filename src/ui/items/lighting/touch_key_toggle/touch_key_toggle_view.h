#pragma once
// The touch-key panel's view: on its tile the panel's picture; in its main
// view and on its dialog's face a dark card with a three-by-three grid of
// the keys, left to right in every language (cells 0 to 6 keys 1 to 7,
// cell 7 always empty, cell 8 key 8; a key without a function is an empty
// cell). On the dialog's face the keys carry their names, and a scene key
// takes its scenario from a picker (a tap: the short press's, a long
// press: the long press's) once the building has scenarios. Elsewhere the
// keys let every gesture through to the item's frame.
//
// A panel whose item record has no options shows the lamps its board's
// default layout places, without names or actions.
#include "ui/items/item_view_child.h"

#include <QList>

class QGridLayout;
class QPushButton;

namespace mahal {

class Building;
class TouchKeyToggle;
struct TouchKey;

class TouchKeyToggleView : public ItemViewChild {
    Q_OBJECT
public:
    static constexpr int kCells = 9;
    static constexpr int kLongPressMs = 500;

    TouchKeyToggleView(const std::shared_ptr<TouchKeyToggle>& panel, bool isThumbnail, bool showNames,
                       QWidget* parent = nullptr);

    std::optional<ImagesList> picture() const override;
    void refresh() override;

    // The grid's nine cells, in order; a cell is a key's button or an empty box.
    const QList<QWidget*>& cells() const { return cells_; }
    // The button of a cell, or none when the cell is empty.
    QPushButton* keyButton(int cell) const;

    // A key's picture and name in the current language.
    static ImagesList keyImage(const TouchKey& key, const Building* building);
    static QString keyName(const TouchKey& key, const Building* building);
    // The cells a board's default layout puts a lamp in.
    static QList<int> placeholderCells(std::optional<std::int64_t> deviceCode);

    QSize sizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    QWidget* keyCell(const TouchKey& key, bool interactive);
    QWidget* placeholderCell();
    void placeCells();

    std::weak_ptr<TouchKeyToggle> panel_;
    bool isThumbnail_;
    bool showNames_;
    QList<QWidget*> cells_;
};

}  // namespace mahal
