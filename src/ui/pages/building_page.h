#pragma once
// The page of "/building": one building with its floors and regions.
//
// The body depends on the building and the window: a building with a
// single region that holds items shows that region's controls inline;
// otherwise a portrait window shows the grid of region tiles of the
// selected floor (one column per 250 of the window's width) with the flow
// menu along the bottom; a landscape window shows the floor plan with each
// region as a point on it and the flow menu along the side, or, until the
// plan's size is known, the flow menu beside the grid.
//
// While the building records a scenario the page shows its recording form:
// the scene's name as title, a done button that names and saves the scene on
// the main board, a close button that discards it, and no refresh,
// connection status or flow menu. Ending a recording opens the page afresh.
//
// The page is built once per opening, for the window it will fill: a plan
// picture that comes later rebuilds the landscape body only, and a resize
// only when the layout or the grid's columns change. The grid's tiles make
// their entries as they come into view (RegionView::populate) and drop them
// far out of it; the plan makes those of the points that are not wholly
// under others (FloorMap::populateShown). Motion
// reports redraw the region's tile alone, never the page.
//
// On opening the page asks the main board for its net devices (on the local
// network), refreshes the building unless it records, and asks for the
// board's scenes 5 s later; a building without a main board is asked
// nothing.
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mahal {

struct ShellContext;
class AccountClient;
class Auth;
class Building;
class BuildingBackgroundIO;
class FlowMenu;
class Floor;
class RegionDialogFrame;
class RegionView;

// The floor plan of the selected floor with the regions as points.
class FloorMap : public QWidget {
    Q_OBJECT
public:
    FloorMap(ShellContext& ctx, Building& building, const QImage& plan, QWidget* parent = nullptr);
    // Where a region's point goes in an area for a plan of that size: the
    // plan is fitted into the area at s = min(W / w, H / h) and centred, x
    // and y are fractions of the plan as drawn, and the point is a square of
    // a tenth of the area's width with its top-left corner there.
    static QRect pointRect(QSize area, QSize plan, double x, double y);
    // Where the plan is drawn.
    static QRect planRect(QSize area, QSize plan);
    // Where the points go: each at its pointRect, moved right or down off
    // those before it that it would cover, and kept inside the area.
    static QList<QRect> layOut(QSize area, QSize plan, const QList<std::pair<double, double>>& spots);
    const QList<RegionView*>& points() const { return points_; }
    // Which points of those placed at these rectangles (each drawn over the
    // ones before it) show any of their entries: not those whose entries'
    // area lies wholly under the opaque inside of the points above.
    static QList<bool> shownEntries(const QList<QRect>& points);
    // Makes the entries of the points that show them and drops the others'
    // (once the points are placed).
    void populateShown();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    QImage plan_;
    QList<RegionView*> points_;
    QList<std::pair<double, double>> spots_;
    bool placed_ = false;
};

class BuildingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSceneRequestMs = 5000;
    static constexpr int kRefreshTurnMs = 1500;
    // The grid's tiles keep their entries within this many screens' heights
    // of the view.
    static constexpr int kKeptScreens = 3;

    explicit BuildingPage(ShellContext& ctx, QWidget* parent = nullptr);
    ~BuildingPage() override;

    // The building the page shows: the selected one, else the first.
    static Building* selectedBuilding(const Auth& auth);
    // ceil(width / 250) columns of region tiles.
    static int regionColumns(int width);
    // Where floor plans come from (tests; none: the account server).
    static void setBackgroundIO(std::shared_ptr<BuildingBackgroundIO> io);
    // The source in use (made on first use: the account server, with
    // account).
    static std::shared_ptr<BuildingBackgroundIO> backgroundSource(const AccountClient& account);

    std::int64_t buildingId() const { return id_; }
    QLabel* title() const { return title_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* floorButton() const { return floor_; }
    QWidget* connectionStatus() const { return status_; }
    QPushButton* modemButton() const { return modem_; }
    QList<RegionView*> regionTiles() const;
    RegionDialogFrame* inlineRegion() const { return inline_; }
    FloorMap* floorMap() const { return map_; }
    FlowMenu* flowMenu() const { return flow_; }
    bool planReady() const { return planReady_; }
    QSize planSize() const { return plan_.size(); }
    double refreshTurn() const { return turn_.currentValue().toDouble(); }
    int builds() const { return builds_; }

    // Back (a guest: log out; a user of other than one building: the page
    // before, when there is one; else the dashboard).
    void back();
    void selectFloor(const std::shared_ptr<Floor>& floor);
    void openFloorPicker();
    void refresh();
    // The done button's dialog, and what its answer does.
    void askScenarioName();
    void saveRecording(const QString& name);
    // Discards or ends the recording and opens the page afresh.
    void endRecording();
    // Builds the app bar and the body again.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Building* building() const;
    // The window's size, also before the router has laid the page out.
    QSize space() const;
    QSize pageSize() const;
    // Makes the entries of the tiles in view and a screen's height about it,
    // and drops those of tiles far out of it.
    void populateInView();
    void setFloorBackground();
    QWidget* makeAppBar(Building& b);
    QWidget* makeBody(Building& b);
    QWidget* makeContent(Building& b);
    QWidget* makeStatus(Building& b, QWidget* parent);
    // Whether the mark shown is the one makeStatus would make now (a board's
    // ping tells of it every few seconds, mostly with nothing changed).
    bool statusIsCurrent(const Building& b) const;
    bool landscape() const;

    ShellContext& ctx_;
    std::int64_t id_ = 0;
    QVBoxLayout* root_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* floor_ = nullptr;
    QPushButton* modem_ = nullptr;
    QWidget* status_ = nullptr;
    QWidget* statusHolder_ = nullptr;
    RegionDialogFrame* inline_ = nullptr;
    FloorMap* map_ = nullptr;
    FlowMenu* flow_ = nullptr;
    QList<QPointer<RegionView>> tiles_;
    QPointer<QScrollArea> scroll_;
    bool askingForPlan_ = false;
    QImage plan_;
    bool planReady_ = false;
    QVariantAnimation turn_;
    int builtColumns_ = 0;
    bool builtLandscape_ = false;
    int builds_ = 0;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace mahal
