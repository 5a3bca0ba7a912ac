/*
 * Draws a pannable, zoomable world map from 256-pixel tiles and fetches those tiles over the
 * network. The projection functions turn degrees into world pixels at a zoom and back, and both
 * the requests and the painting are worked out from the view's centre in those pixels. A change of
 * view asks TileSource for the visible tiles, schedules a repaint and then tells listeners;
 * painting reads the memory cache and starts no request. A finished reply, good or bad, ends in
 * tileArrived, which repaints a view at that zoom, and a one-second timer asks again for failed
 * tiles.
 */
#include "ui/widgets/tile_map_view.h"

#include "core/clock.h"
#include "core/log/categories.h"
#include "services/http_client.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mahal {

namespace web_mercator {

// Doubles with each level: 256 at zoom 0, 8192 at zoom 5. The clamp means that dividing by
// kTileSize gives at least one tile a side.
double worldSize(int zoom) { return kTileSize * std::ldexp(1.0, std::clamp(zoom, kMinZoom, kMaxZoom)); }

QPointF project(const GeoPosition& p, int zoom) {
    const double size = worldSize(zoom);
    // Without the clamp the tangent and 1 / cos below would blow up towards 90 degrees.
    const double lat = std::clamp(p.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    const double x = (p.longitude + 180.0) / 360.0 * size;
    // Latitude 0 gives log(1) = 0 and so y = size / 2; kMaxLatitude gives a logarithm of pi and so
    // y = 0, which makes the world square.
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

// The inverse of project, but without its clamping: y = 0 gives 85.05 degrees, a pixel above the
// world gives more, and x outside the world gives a longitude beyond 180 either way.
GeoPosition unproject(const QPointF& pixel, int zoom) {
    const double size = worldSize(zoom);
    const double lng = pixel.x() / size * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * pixel.y() / size);
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lat, lng};
}

TileId tileAt(const GeoPosition& p, int zoom) {
    const QPointF px = project(p, zoom);
    const int n = int(worldSize(zoom) / kTileSize);
    // Longitude 180 falls exactly on x = n, one past the last column, and is held to n - 1.
    const int x = std::clamp(int(std::floor(px.x() / kTileSize)), 0, n - 1);
    const int y = std::clamp(int(std::floor(px.y() / kTileSize)), 0, n - 1);
    return {zoom, x, y};
}

std::vector<TileId> tilesFor(const GeoPosition& centre, int zoom, QSize size) {
    std::vector<TileId> out;
    const QPointF c = project(centre, zoom);
    const double left = c.x() - size.width() / 2.0, top = c.y() - size.height() / 2.0;
    const int n = int(worldSize(zoom) / kTileSize);
    // A tile that only touches the far edge is not counted: with left = 0 and width 512 the right
    // edge would divide to exactly 2, and the 1e-9 brings the last column down to 1.
    const int x0 = int(std::floor(left / kTileSize)), x1 = int(std::floor((left + size.width() - 1e-9) / kTileSize));
    const int y0 = int(std::floor(top / kTileSize)), y1 = int(std::floor((top + size.height() - 1e-9) / kTileSize));
    // The bound x - x0 < n stops after one turn of the world, so no tile is listed twice: at zoom
    // 0 a view 1000 pixels wide yields one tile, which paintEvent draws several times.
    for (int y = std::max(y0, 0); y <= std::min(y1, n - 1); ++y)
        for (int x = x0; x <= x1 && x - x0 < n; ++x) out.push_back({zoom, ((x % n) + n) % n, y});
    return out;
}

}  // namespace web_mercator

namespace {
// At 32 bits a pixel a tile takes 256 KiB, so a full cache is about 128 MiB.
constexpr int kMemoryTiles = 512;
}  // namespace

// ---- the tiles ------------------------------------------------------------------

TileSource::TileSource(const Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

// Made on first use, and the disk cache's size is read only then. The manager belongs to this
// object and the cache to the manager.
QNetworkAccessManager& TileSource::network() {
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        auto* cache = new QNetworkDiskCache(network_);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                 QStringLiteral("/tiles"));
        cache->setMaximumCacheSize(kMapTileCacheBytes.get(settings_));
        network_->setCache(cache);
    }
    return *network_;
}

QUrl TileSource::tileUrl(const TileId& t) const {
    // Read on each call, so a changed server counts from the next request. Trailing slashes go
    // because the path added below starts with one.
    QString base = kMapTileServer.get(settings_);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + QStringLiteral("/%1/%2/%3.png").arg(t.z).arg(t.x).arg(t.y));
}

QByteArray TileSource::userAgent() { return QByteArrayLiteral("Mahal/" MAHAL_VERSION " (building controller)"); }

std::optional<QPixmap> TileSource::cached(const TileId& t) const {
    const auto it = memory_.constFind(t);
    if (it == memory_.constEnd()) return std::nullopt;
    return *it;
}

// An entry counts until forgetDueFailures removes it, even once its time has passed; want() skips
// the tile for just as long.
bool TileSource::failed(const TileId& t) const { return failedUntil_.contains(t); }

// Eviction goes by first insertion, not by last use: a tile put again gets the new picture but
// keeps its place. order_ and memory_ must hold the same keys, or the cap no longer matches what
// is held.
void TileSource::put(const TileId& t, const QPixmap& tile) {
    if (!memory_.contains(t)) order_.push_back(t);
    memory_.insert(t, tile);
    while (order_.size() > std::size_t(kMemoryTiles)) {
        memory_.remove(order_.front());
        order_.erase(order_.begin());
    }
}

void TileSource::clearCaches() {
    memory_.clear();
    order_.clear();
    failedUntil_.clear();
    // network() makes the manager and its cache if there are none yet, so tiles left on disk by an
    // earlier run are cleared too.
    if (QAbstractNetworkCache* disk = network().cache()) disk->clear();
}

void TileSource::forgetDueFailures() {
    const qint64 now = Clock::nowMs();
    for (auto it = failedUntil_.begin(); it != failedUntil_.end();)
        it = it.value() <= now ? failedUntil_.erase(it) : std::next(it);
}

// Each call replaces the previous list, so pass the whole view at once: a partial list would
// cancel the rest.
void TileSource::want(const std::vector<TileId>& wanted) {
    // Those on their way that left the view are cancelled.
    const QSet<TileId> keep(wanted.begin(), wanted.end());
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        // The entry is erased and the signals are cut before abort(), because abort() emits
        // finished at once: done() would otherwise change pending_ under this loop and record the
        // cancelled tile as failed.
        QPointer<QNetworkReply> reply = it.value();
        it = pending_.erase(it);
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    for (const TileId& t : wanted) {
        if (memory_.contains(t) || pending_.contains(t) || failedUntil_.contains(t)) continue;
        QNetworkRequest request(tileUrl(t));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        // A copy on disk is used even when stale, without asking the server.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setSslConfiguration(HttpClient::sslConfiguration(settings_));
        // HTTP/1.1: while HTTP/2 is being negotiated the other tiles of a
        // host wait behind the first, and cancelling that one stalls them.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        QNetworkReply* reply = network().get(request);
        pending_.insert(t, reply);
        connect(reply, &QNetworkReply::finished, this, [this, t, reply] { done(t, reply); });
    }
}

void TileSource::done(const TileId& t, QNetworkReply* reply) {
    reply->deleteLater();
    // Only the reply still registered for the tile counts; one that was replaced or cancelled must
    // not touch the newer request's entry.
    if (pending_.value(t) != reply) return;
    pending_.remove(t);
    QPixmap tile;
    // A reply without an HTTP status, as from a file address, reads as 0 and is accepted below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && (status == 200 || status == 0) &&
        tile.loadFromData(reply->readAll(), "PNG")) {
        put(t, tile);
    } else {
        qCInfo(lcUiWidgets).noquote() << QStringLiteral("map tile %1/%2/%3 not loaded: %4")
                                             .arg(t.z)
                                             .arg(t.x)
                                             .arg(t.y)
                                             .arg(reply->error() == QNetworkReply::NoError ? QStringLiteral("not a PNG")
                                                                                          : reply->errorString());
        // With the default 15000 ms, a tile that fails at 100000 is left alone until 115000.
        failedUntil_.insert(t, Clock::nowMs() + kMapTileRetryMs.get(settings_));
    }
    // Sent for failures too, and last, so that a listener already finds the result in cached() or
    // failed().
    Q_EMIT tileArrived(t);
}

// ---- the view -------------------------------------------------------------------

TileMapView::TileMapView(TileSource& tiles, QWidget* parent)
    : QWidget(parent), tiles_(tiles), retry_(new QTimer(this)) {
    setObjectName(QStringLiteral("tileMapView"));
    // A map reads the same in every language.
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    // Qt no longer clears the background before a paint, so paintEvent must cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const ThemeManager& t = DialogOverlay::theme();
    pinIcon_ = iconPixmap(Icon::location_on, t.mapPin, kMarkerIcon);
    houseIcon_ = iconPixmap(Icon::home, t.mapHouse, kMarkerIcon);
    connect(&tiles_, &TileSource::tileArrived, this, [this](const TileId& id) {
        if (id.z == zoom_) update();
    });
    // A failed tile is thus asked again within about a second of falling due.
    retry_->setInterval(1000);
    connect(retry_, &QTimer::timeout, this, &TileMapView::retryFailed);
    retry_->start();
}

void TileMapView::moveTo(const GeoPosition& centre, int zoom) {
    centre_ = {std::clamp(centre.latitude, -web_mercator::kMaxLatitude, web_mercator::kMaxLatitude),
               centre.longitude};
    zoom_ = std::clamp(zoom, web_mercator::kMinZoom, web_mercator::kMaxZoom);
    changed(false);
}

void TileMapView::panBy(QPointF d, bool gesture) {
    // Dragging the content 10 pixels right moves the centre 10 pixels west. Past the north or
    // south edge the view goes no further, as project clamps the latitude on the next use.
    const QPointF c = web_mercator::project(centre_, zoom_) - d;
    GeoPosition next = web_mercator::unproject(c, zoom_);
    // Around the world and back: the longitude stays within one turn.
    next.longitude = std::remainder(next.longitude, 360.0);
    centre_ = next;
    changed(gesture);
}

void TileMapView::zoomAbout(QPointF at, int steps, bool gesture) {
    const int next = std::clamp(zoom_ + steps, web_mercator::kMinZoom, web_mercator::kMaxZoom);
    // At either end of the zoom range nothing moves and viewChanged is not sent.
    if (next == zoom_) return;
    const QPointF offset = at - QPointF(width() / 2.0, height() / 2.0);
    // The point under `at` before and after is the same place on earth.
    const GeoPosition under = web_mercator::unproject(web_mercator::project(centre_, zoom_) + offset, zoom_);
    zoom_ = next;
    // With the centre at x = 4000 and `at` 100 pixels right of the middle, the place is at 4100;
    // one level in it is at 8200, so the centre becomes 8100 and the place is again 100 pixels
    // right.
    centre_ = web_mercator::unproject(web_mercator::project(under, zoom_) - offset, zoom_);
    changed(gesture);
}

void TileMapView::setMarkers(std::optional<GeoPosition> pin, std::optional<GeoPosition> house) {
    pin_ = pin;
    house_ = house;
    update();
}

// With the centre at longitude 179 and a point at -179, zoom 0 puts them 254.6 pixels apart to the
// left; the remainder by 256 makes that 1.4 to the right, the short way over the date line.
QPointF TileMapView::toView(const GeoPosition& p) const {
    const double world = web_mercator::worldSize(zoom_);
    QPointF d = web_mercator::project(p, zoom_) - web_mercator::project(centre_, zoom_);
    // The nearest copy of the point around the world.
    d.setX(std::remainder(d.x(), world));
    return d + QPointF(width() / 2.0, height() / 2.0);
}

std::vector<TileId> TileMapView::visibleTiles() const { return web_mercator::tilesFor(centre_, zoom_, size()); }

void TileMapView::retryFailed() {
    tiles_.forgetDueFailures();
    request();
}

void TileMapView::request() {
    // A hidden or empty view asks for nothing; once it is shown, the next timer tick at the latest
    // asks for what is missing.
    if (!isVisible() || width() <= 0 || height() <= 0) return;
    tiles_.want(visibleTiles());
}

// Callers set centre_ and zoom_ first, since the request and the signal both read them.
void TileMapView::changed(bool gesture) {
    request();
    update();
    Q_EMIT viewChanged(centre_, zoom_, gesture);
}

void TileMapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeManager& t = DialogOverlay::theme();
    const TileSource& tiles = tiles_;
    const QPointF c = web_mercator::project(centre_, zoom_);
    const double left = c.x() - width() / 2.0, top = c.y() - height() / 2.0;
    const int n = int(web_mercator::worldSize(zoom_) / web_mercator::kTileSize);
    const int x0 = int(std::floor(left / web_mercator::kTileSize));
    constexpr int s = web_mercator::kTileSize;
    const int y0 = int(std::floor(top / s));
    // The first tile starts at or just before the view's corner: left = 300 gives x0 = 1 and
    // origin x = -44. Rounding down keeps this true for a negative left, where -10 gives x0 = -1
    // and -246.
    const QPointF origin(x0 * s - left, y0 * s - top);
    QPen grid(t.mapTileGrid);
    grid.setWidth(1);
    for (int row = 0; origin.y() + row * s < height(); ++row) {
        const int y = y0 + row;
        for (int col = 0; origin.x() + col * s < width(); ++col) {
            // % keeps the sign in C++, so n is added before the second one: with n = 32, column -1
            // becomes 31.
            const int x = ((x0 + col) % n + n) % n;
            const QPoint at = (origin + QPointF(col * s, row * s)).toPoint();
            // Beyond the world's edges: empty.
            if (y < 0 || y >= n) {
                p.fillRect(QRect(at, QSize(s, s)), t.mapTileEmpty);
                continue;
            }
            if (const auto tile = tiles.cached({zoom_, x, y})) {
                p.drawPixmap(at, *tile);
                continue;
            }
            // Not there (yet): a grid of quarters.
            p.fillRect(QRect(at, QSize(s, s)), t.mapTileEmpty);
            p.setPen(grid);
            p.drawRect(QRect(at, QSize(s, s)));
            p.drawLine(at + QPoint(s / 2, 0), at + QPoint(s / 2, s));
            p.drawLine(at + QPoint(0, s / 2), at + QPoint(s, s / 2));
        }
    }
    // The markers, each centred on its point: the pin, then the house.
    const auto mark = [&](const std::optional<GeoPosition>& at, const QPixmap& icon) {
        if (!at) return;
        const QPointF v = toView(*at);
        // The size in view units, not device pixels: a 100-pixel icon at a ratio of 2 counts as 50
        // and is shifted by 25.
        const QSizeF size = icon.deviceIndependentSize();
        p.drawPixmap(QPointF(v.x() - size.width() / 2, v.y() - size.height() / 2), icon);
    };
    // Where the two overlap, the house covers the pin.
    mark(pin_, pinIcon_);
    mark(house_, houseIcon_);
}

void TileMapView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    request();
}

void TileMapView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // A set dragFrom_ is what marks a drag as going on; the move and release handlers act only
    // then.
    dragFrom_ = e->position();
    setCursor(Qt::ClosedHandCursor);
    setFocus(Qt::MouseFocusReason);
}

void TileMapView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragFrom_) return QWidget::mouseMoveEvent(e);
    const QPointF d = e->position() - *dragFrom_;
    // Moved on with each event, so every pan is only the newest stretch: a press at 100 and moves
    // to 110 and 125 pan by 10 and 15.
    dragFrom_ = e->position();
    if (!d.isNull()) panBy(d);
}

void TileMapView::mouseReleaseEvent(QMouseEvent* e) {
    if (dragFrom_ && e->button() == Qt::LeftButton) {
        // Takes in any movement since the last move event, so the map ends exactly under the
        // cursor.
        const QPointF d = e->position() - *dragFrom_;
        if (!d.isNull()) panBy(d);
        dragFrom_.reset();
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void TileMapView::wheelEvent(QWheelEvent* e) {
    // One notch of a common wheel is 120, so 240 zooms in two levels and -120 zooms out one. The
    // event is accepted either way, which keeps a parent from scrolling.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) zoomAbout(e->position(), steps);
    e->accept();
}

void TileMapView::keyPressEvent(QKeyEvent* e) {
    const QPointF mid(width() / 2.0, height() / 2.0);
    switch (e->key()) {
    // The keys move the view, not the content: Left pushes the content right and so shows what
    // lies to the west.
    case Qt::Key_Left: panBy({double(kKeyStepPx), 0}); break;
    case Qt::Key_Right: panBy({-double(kKeyStepPx), 0}); break;
    case Qt::Key_Up: panBy({0, double(kKeyStepPx)}); break;
    case Qt::Key_Down: panBy({0, -double(kKeyStepPx)}); break;
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so zooming in needs no Shift.
    case Qt::Key_Equal: zoomAbout(mid, 1); break;
    case Qt::Key_Minus: zoomAbout(mid, -1); break;
    default: return QWidget::keyPressEvent(e);
    }
    e->accept();
}

}  // namespace mahal
