#pragma once
// A region of the building page.
//
// RegionView: a tile with the region's name over a grid of its first nine
// entries (the portrait grid), or the same without the name as a small
// square placed on the floor plan. The entries are the region's item groups
// (the master's tile), its items' tiles and, where the building has a
// universal remote, its stored remotes; the grid runs left to right in every
// language. The tile is filled faintly with the region's colour, pulses
// while motion is reported in the region (RippleAnimation) and, pressed,
// flies into the region pop-up (HeroDialogRoute). The item tiles are the
// items' own frames (ItemThumbnailView), which redraw themselves on the
// item's reports; the region view registers nothing on its items. Only a
// report of motion in this region redraws the tile itself.
//
// The entries are made by populate(), not by the constructor: the page
// calls it for the tiles in view (a floor may hold hundreds of regions) and
// drops them again from tiles far out of view (depopulate()); a tile painted
// before it made them makes them for the next frame. Only the entries that
// show at the tile's size are made.
//
// The pop-up itself, with its body RegionDialogFrame that the building page
// also shows inline, is in ui/pages/region_dialog.h.
#include "ui/pages/region_dialog.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPointer>
#include <QRegion>
#include <QVariantAnimation>

#include <cstdint>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace mahal {

struct ShellContext;
class Building;
class Item;
class Region;

// The motion marker: once a second a box with rounded corners grows from
// half the area to the whole of it while it fades out, again and again.
class RippleAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 1000;

    explicit RippleAnimation(QWidget* target);

    // The marker at t in [0, 1] over an area: its box (centred) and opacity.
    static QRectF markerRect(QSizeF area, double t);
    static double markerOpacity(double t) { return 1.0 - t; }

    double value() const { return animation_.currentValue().toDouble(); }
    const QVariantAnimation& animation() const { return animation_; }
    QVariantAnimation& animation() { return animation_; }
    void paint(QPainter& p, QSizeF area, const QColor& colour) const;

private:
    QVariantAnimation animation_;
};

class RegionView : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMaxTiles = 9;
    // The smallest entry a point on the plan draws, and the columns (1 to
    // 3, as many rows) a point of a side holds at that size or larger.
    static constexpr int kMinPointCell = 36;
    static int pointColumns(int side);
    // How far a point's entries stand in from its edges: past the reach of
    // its rounded corners, so the outline cuts none of them.
    static int pointInset(int side);
    // The pixels a point of that side paints wholly opaque: those well
    // inside its rounded outline (what it hides of the points beneath it).
    static QRegion pointOpaqueArea(int side);
    static constexpr int kRippleMs = RippleAnimation::kDurationMs;

    RegionView(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building, bool showTitle,
               QWidget* parent = nullptr);

    std::int64_t regionId() const { return regionId_; }
    bool showsTitle() const { return showTitle_; }
    // The region's name, which a tile with a title paints above its entries.
    QString titleText() const;
    // Makes the entries (once): as many of the first nine as show at the
    // tile's size (a point on the plan shows fewer), and more when it grows.
    void populate();
    // Drops the entries (a tile far out of view, a point under others).
    void depopulate();
    bool populated() const { return populated_; }
    // Whether a tile painted before it made its entries makes them for the
    // next frame (on by default; the plan decides for its points).
    void setPopulatesWhenPainted(bool on) { populatesWhenPainted_ = on; }
    // The entries made, in order (group tiles, item tiles, remote tiles);
    // none before populate().
    const QList<QWidget*>& tiles() const { return tiles_; }
    QLabel* emptyNotice() const { return empty_; }
    bool pulsing() const { return ripple_ != nullptr; }
    RippleAnimation* ripple() const { return ripple_; }
    // Reads the region's name and motion flag again.
    void refreshMotion();
    // Opens the region pop-up (the press), flying into it.
    void open();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOutGrid();
    // The entries the tile shows at its size, and making them.
    int shownEntries() const;
    void makeEntries();
    int gridPadding() const;
    std::shared_ptr<Region> region() const;
    Building* building() const;

    ShellContext& ctx_;
    std::int64_t regionId_;
    std::int64_t buildingId_;
    bool showTitle_;
    QFontMetrics titleFont() const;
    QVBoxLayout* column_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* gridBox_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> tiles_;
    bool populated_ = false;
    bool populatesWhenPainted_ = true;
    // How many entries were asked for, and whether the region has more.
    int made_ = 0;
    bool more_ = false;
    RippleAnimation* ripple_ = nullptr;
};

}  // namespace mahal
