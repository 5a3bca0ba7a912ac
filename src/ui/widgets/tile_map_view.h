#pragma once
// A slippy map of the program's own: spherical Web Mercator, 256-pixel PNG
// tiles at "<map.tileServer>/{z}/{x}/{y}.png", zoom levels 0 to 19.
//
//     auto* map = new TileMapView(*ctx.tiles, parent);
//     map->moveTo({35.70, 51.40}, 13);
//     map->setMarkers(pin, house);
//     connect(map, &TileMapView::viewChanged, ...);   // every change of view
//
// Only the tiles in view are asked for; a tile that leaves the view before
// it came is cancelled. Tiles are kept in memory (a few hundred) and on disk
// (QNetworkDiskCache, capped by map.tileCacheBytes); a tile that failed is
// drawn as a grid and asked again once map.tileRetryMs has passed on the
// program's clock (retryFailed, which a timer calls). Tile requests carry a
// User-Agent naming the program and its version and never the account's
// token. A drag pans, the wheel zooms about the cursor, the arrow keys pan
// and + and - zoom. The map is never mirrored, whatever the language.
#include "core/settings.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace mahal {

inline const Setting<QString> kMapTileServer{"map.tileServer", QStringLiteral("https://tiles.corvello.example")};
inline const Setting<int> kMapTileCacheBytes{"map.tileCacheBytes", 64 * 1024 * 1024, 1024 * 1024, 1 << 30};
inline const Setting<int> kMapTileRetryMs{"map.tileRetryMs", 15000, 100, kDayMs};

struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
    friend bool operator==(const GeoPosition&, const GeoPosition&) = default;
};

struct TileId {
    int z = 0, x = 0, y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};
inline size_t qHash(const TileId& t, size_t seed = 0) { return qHashMulti(seed, t.z, t.x, t.y); }

namespace web_mercator {
constexpr int kTileSize = 256;
constexpr int kMinZoom = 0;
constexpr int kMaxZoom = 19;
constexpr double kMaxLatitude = 85.0511287798066;
// The world's side in pixels at zoom z.
double worldSize(int zoom);
// Degrees to the world's pixels at zoom z (x from longitude -180, y from
// the north edge); latitudes beyond the projection's are held at its edge.
QPointF project(const GeoPosition& p, int zoom);
GeoPosition unproject(const QPointF& pixel, int zoom);
// The tile holding the point.
TileId tileAt(const GeoPosition& p, int zoom);
// The tiles covering a view of size centred on centre, row by row from the
// top left; columns wrap around the world, rows beyond its edges are left
// out.
std::vector<TileId> tilesFor(const GeoPosition& centre, int zoom, QSize size);
}  // namespace web_mercator

// The tiles' fetching and their caches, one per shell (it makes and owns
// it), for the one map on screen at a time (a want() cancels what the last
// one left out).
class TileSource : public QObject {
    Q_OBJECT
public:
    // settings: the tile server, the disk cache's size and the wait before
    // a failed tile is asked again.
    explicit TileSource(const Settings& settings, QObject* parent = nullptr);

    // The tile if it is held in memory.
    std::optional<QPixmap> cached(const TileId& t) const;
    // Whether the last request for it failed (and it is not yet time to ask again).
    bool failed(const TileId& t) const;
    // Asks for every tile of wanted not held, not on its way and not failed
    // within map.tileRetryMs; cancels those on their way that are not wanted.
    void want(const std::vector<TileId>& wanted);
    // Forgets the failures whose time to be asked again has come.
    void forgetDueFailures();
    bool pending(const TileId& t) const { return pending_.contains(t); }
    int pendingCount() const { return int(pending_.size()); }
    // The tile's address.
    QUrl tileUrl(const TileId& t) const;
    static QByteArray userAgent();

    // Puts a tile in the memory cache (benchmarks and tests).
    void put(const TileId& t, const QPixmap& tile);
    // Forgets every tile held, in memory and on disk, and every failure.
    void clearCaches();

Q_SIGNALS:
    void tileArrived(const TileId& t);

private:
    QNetworkAccessManager& network();
    void done(const TileId& t, QNetworkReply* reply);

    const Settings& settings_;
    QNetworkAccessManager* network_ = nullptr;
    QHash<TileId, QPixmap> memory_;
    std::vector<TileId> order_;  // memory_'s tiles, oldest first
    QHash<TileId, QPointer<QNetworkReply>> pending_;
    QHash<TileId, qint64> failedUntil_;  // program-clock times
};

class TileMapView : public QWidget {
    Q_OBJECT
public:
    // The first view: centred on Iran at zoom 5.
    static constexpr GeoPosition kFirstCentre{31.883864, 54.368289};
    static constexpr int kFirstZoom = 5;
    static constexpr int kKeyStepPx = 64;
    static constexpr int kPinSide = 120, kHouseSide = 80, kMarkerIcon = 50;

    explicit TileMapView(TileSource& tiles, QWidget* parent = nullptr);

    GeoPosition centre() const { return centre_; }
    int zoom() const { return zoom_; }
    // Moves the view (not a gesture); zoom is held to 0-19.
    void moveTo(const GeoPosition& centre, int zoom);
    // Moves the view by pixels on the screen (a drag of d moves the map's
    // content by d, so the centre by -d).
    void panBy(QPointF d, bool gesture = true);
    // Zooms by steps about a point of the view, which keeps its place.
    void zoomAbout(QPointF at, int steps, bool gesture = true);

    void setMarkers(std::optional<GeoPosition> pin, std::optional<GeoPosition> house);
    std::optional<GeoPosition> pin() const { return pin_; }
    std::optional<GeoPosition> house() const { return house_; }
    // Where a point is drawn in the view.
    QPointF toView(const GeoPosition& p) const;
    // The tiles the view shows now.
    std::vector<TileId> visibleTiles() const;
    // Asks for what is missing again, failures whose time has come included.
    void retryFailed();

Q_SIGNALS:
    // Every change of view, by a gesture or by moveTo.
    void viewChanged(GeoPosition centre, int zoom, bool byGesture);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void changed(bool gesture);
    void request();

    TileSource& tiles_;
    GeoPosition centre_ = kFirstCentre;
    int zoom_ = kFirstZoom;
    std::optional<GeoPosition> pin_, house_;
    std::optional<QPointF> dragFrom_;
    QPixmap pinIcon_, houseIcon_;
    QTimer* retry_;
};

}  // namespace mahal
