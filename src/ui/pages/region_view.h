#pragma once
// A region of the building page.
//
// RegionView: a tile with the region's name over a grid of the live tiles
// of its first nine items (the portrait grid), or the same without the name
// as a small square placed on the floor plan. Both are filled with the
// region's colour, faintly, pulse while motion is reported in the region,
// and open the region pop-up when pressed. The item tiles are the items'
// own frames (ItemThumbnailView), which redraw themselves on the item's
// reports; the region view registers nothing on its items.
//
// RegionDialogFrame: the body of the region pop-up, the main views of the
// region's items in a grid that runs left to right; the building page also
// shows it inline when the building has a single region with items.
// RegionDialog is the pop-up: the frame titled with the region's name and
// outlined in its colour.
#include "ui/dialogs/base_dialog_structure.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <cstdint>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;

namespace mahal {

struct ShellContext;
class Building;
class Item;
class Region;

// The items a region lists, in the building's order: of a class shown in
// regions, visible, an alarm panel only with the building's security access,
// and, while the building records a scenario, no universal remote.
std::vector<std::shared_ptr<Item>> regionItems(const Region& region, const Building& building);
// Whether any item of a class shown in regions has the region's id.
bool regionHoldsItems(const Region& region, const Building& building);
// The region's colour, or the theme's default one for regions.
QColor regionColor(const Region& region, const Building& building, const QColor& fallback);

class RegionView : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMaxTiles = 9;
    static constexpr int kRippleMs = 1000;

    RegionView(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building, bool showTitle,
               QWidget* parent = nullptr);

    std::int64_t regionId() const { return regionId_; }
    bool showsTitle() const { return showTitle_; }
    QLabel* title() const { return title_; }
    // The item tiles shown, in order.
    const QList<QWidget*>& tiles() const { return tiles_; }
    QLabel* emptyNotice() const { return empty_; }
    bool pulsing() const { return ripple_.state() == QAbstractAnimation::Running; }
    // Reads the region's motion flag again.
    void refreshMotion();
    // Opens the region pop-up (the press).
    void open();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOutGrid();
    std::shared_ptr<Region> region() const;
    Building* building() const;

    ShellContext& ctx_;
    std::int64_t regionId_;
    std::int64_t buildingId_;
    bool showTitle_;
    QLabel* title_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* gridBox_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> tiles_;
    QVariantAnimation ripple_;
};

class RegionDialogFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 140;
    RegionDialogFrame(const std::shared_ptr<Region>& region, Building& building, QWidget* parent = nullptr);

    const QList<QWidget*>& views() const { return views_; }
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();
    QWidget* body_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> views_;
    int columns_ = 0;
};

class RegionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    RegionDialog(const std::shared_ptr<Region>& region, Building& building);
    RegionDialogFrame* frame() const { return frame_; }

private:
    RegionDialogFrame* frame_ = nullptr;
};

}  // namespace mahal
