#include "ui/pages/region_view.h"

#include "core/l10n/texts_building.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/shell_controllers.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/controller_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/dialogs/hero_dialog_route.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kFillAlpha = 50;
constexpr int kTitlePx = 14;
constexpr double kRegionTileRatio = 0.8;

// The corners' radius of a tile of that size.
double cornerRadius(QSize size) { return std::min<double>(m.regionTileRadius, std::min(size.width(), size.height()) / 2.0); }
}  // namespace

// ---- the motion marker --------------------------------------------------------

RippleAnimation::RippleAnimation(QWidget* target) : QObject(target) {
    animation_.setDuration(kDurationMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setLoopCount(-1);
    connect(&animation_, &QVariantAnimation::valueChanged, target, [target] { target->update(); });
    animation_.start();
}

QRectF RippleAnimation::markerRect(QSizeF area, double t) {
    const QSizeF s(area.width() / 2 + area.width() / 2 * t, area.height() / 2 + area.height() / 2 * t);
    return QRectF(QPointF((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

void RippleAnimation::paint(QPainter& p, QSizeF area, const QColor& colour) const {
    const double t = value();
    QColor c = colour;
    c.setAlphaF(markerOpacity(t));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(markerRect(area, t), m.rippleRadius, m.rippleRadius);
}

// ---- the tile ---------------------------------------------------------------

RegionView::RegionView(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building, bool showTitle,
                       QWidget* parent)
    : QAbstractButton(parent), ctx_(ctx), regionId_(region ? region->id : 0), buildingId_(building.id),
      showTitle_(showTitle) {
    setObjectName(showTitle ? QStringLiteral("regionTile") : QStringLiteral("regionPoint"));
    setProperty("heroTag", RegionDialog::heroTag(regionId_));
    setCursor(Qt::PointingHandCursor);
    // The title is painted (paintEvent); the entries' box is made with them.
    column_ = page::column(this, 0, QMargins());
    if (showTitle_) column_->addSpacing(2 * m.gap + titleFont().height());

    connect(this, &QAbstractButton::clicked, this, &RegionView::open);
    // Only this region's motion redraws the tile.
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        connect(ctx_.controllers->find<BuildingController>(), &BuildingController::motionChanged, this,
                [this](std::int64_t id) {
                    if (id == regionId_) refreshMotion();
                });
    refreshMotion();
}

QFontMetrics RegionView::titleFont() const {
    QFont f = font();
    f.setPixelSize(kTitlePx);
    return QFontMetrics(f);
}

QString RegionView::titleText() const {
    const auto r = region();
    return r ? r->name : QString();
}

void RegionView::populate() {
    if (populated_) return;
    populated_ = true;
    gridBox_ = new QWidget(this);
    gridBox_->setObjectName(QStringLiteral("regionItems"));
    gridBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The entries run left to right in every language.
    gridBox_->setLayoutDirection(Qt::LeftToRight);
    grid_ = new QGridLayout(gridBox_);
    const int pad = gridPadding();
    grid_->setContentsMargins(pad, pad, pad, pad);
    column_->addWidget(gridBox_, 1, Qt::AlignTop | Qt::AlignHCenter);
    makeEntries();
    layOutGrid();
    if (isVisible()) gridBox_->show();
}

void RegionView::depopulate() {
    if (!populated_) return;
    populated_ = false;
    tiles_.clear();
    empty_ = nullptr;
    grid_ = nullptr;
    made_ = 0;
    more_ = false;
    delete gridBox_;
    gridBox_ = nullptr;
}

int RegionView::shownEntries() const {
    const int columns = showTitle_ ? 3 : pointColumns(width());
    return std::min<int>(kMaxTiles, columns * columns);
}

void RegionView::makeEntries() {
    made_ = shownEntries();
    more_ = false;
    // Room for one more entry; when there is none, whether a larger tile
    // would show more.
    auto full = [this] {
        if (tiles_.size() < made_) return false;
        more_ = true;
        return true;
    };
    const auto region = this->region();
    Building* building = this->building();
    if (region && building) {
        // Groups with members, then the items, then the remotes: as many of
        // the first nine as the tile shows at its size.
        for (const auto& g : regionGroups(*region, *building)) {
            if (groupMembers(*g).empty()) continue;
            if (full()) break;
            tiles_ << new GroupView(*ctx_.itemViews, g, true, gridBox_);
        }
        for (const auto& item : regionItems(*region, *building)) {
            if (full()) break;
            if (QWidget* tile = ctx_.itemViews->makeThumbnail(item, gridBox_)) {
                tile->setAttribute(Qt::WA_TransparentForMouseEvents);
                tiles_ << tile;
            }
        }
        if (hasUniversalRemote(*building) && building->remotes)
            for (const auto& remote : building->remotes->remotesOfRegion(region->id)) {
                if (!remote) continue;
                if (full()) break;
                QWidget* tile = makeRemoteTile(ctx_, remote, *building, true, gridBox_);
                // A remote that cannot be drawn is left out, never deleted:
                // the store keeps it for the screens that can use it.
                if (!tile) {
                    qCInfo(lcUiPages) << "region" << region->id << "remote" << remote->id
                                      << "has no tile (its remote item is not in the building)";
                    continue;
                }
                tile->setAttribute(Qt::WA_TransparentForMouseEvents);
                tiles_ << tile;
            }
    }
    if (tiles_.isEmpty()) {
        empty_ = page::plainLabel(AppLocalizations::current().text(texts::noItems), gridBox_,
                                  {.color = page::theme(ctx_).textColor, .align = Qt::AlignCenter});
        empty_->setObjectName(QStringLiteral("noItems"));
        grid_->addWidget(empty_, 0, 0);
    }
}

std::shared_ptr<Region> RegionView::region() const {
    const Building* b = building();
    if (!b) return nullptr;
    for (const auto& r : b->regions)
        if (r && r->id == regionId_) return r;
    return nullptr;
}

Building* RegionView::building() const {
    const User* u = ctx_.engine.auth->user();
    return u ? u->findBuilding(buildingId_) : nullptr;
}

void RegionView::refreshMotion() {
    const auto r = region();
    const bool moving = r && r->moveDetected;
    // The marker exists only while the region reports motion.
    if (moving && !ripple_) ripple_ = new RippleAnimation(this);
    if (!moving && ripple_) {
        delete ripple_;
        ripple_ = nullptr;
    }
    update();
}

void RegionView::open() {
    Building* b = building();
    const auto r = region();
    if (!b || !r) return;
    if (HeroDialogRoute::flightIn(window())) return;  // one flight at a time
    // The flight starts from a picture of the tile with its entries, also
    // when the tile had none made (a point under the others on the plan).
    if (!populated_) {
        populate();
        layout()->activate();
    }
    // The pop-up belongs to the page, not to this tile: the page draws its
    // tiles again on every change of the building (a motion report among
    // them), which must not close the pop-up.
    HeroDialogRoute::push(this, new RegionDialog(ctx_, r, *b), DialogStack::lastingOwner(this));
}

QSize RegionView::sizeHint() const { return {m.regionColumnWidth, int(m.regionColumnWidth / kRegionTileRatio)}; }

void RegionView::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    layOutGrid();
    refreshMotion();
}

int RegionView::pointInset(int side) {
    // Where the rounded corner's arc crosses the diagonal: a cell within it
    // is nowhere cut by the outline.
    const double radius = cornerRadius(QSize(side, side));
    return std::max(1, int(std::ceil(radius * (1.0 - M_SQRT1_2))));
}

QRegion RegionView::pointOpaqueArea(int side) {
    // The outline is a rounded square on the half pixel with an opaque
    // backing; a pixel counts when it lies a quarter pixel inside it, so
    // that the smoothing of the edge and the curve's flattening spare it.
    constexpr double kMargin = 0.25;
    const double radius = cornerRadius(QSize(side, side)) - kMargin;
    const double lo = 0.5 + kMargin, hi = side - 0.5 - kMargin;
    const double top = 0.5 + cornerRadius(QSize(side, side)), bottom = side - top;
    // The outline's span across at height t.
    auto span = [&](double t) -> std::pair<double, double> {
        if (t < lo || t > hi) return {1, 0};
        const double dy = t < top ? top - t : t > bottom ? t - bottom : 0;
        if (dy > radius) return {1, 0};
        const double in = dy > 0 ? radius - std::sqrt(radius * radius - dy * dy) : 0;
        return {lo + in, hi - in};
    };
    QRegion out;
    for (int y = 0; y < side; ++y) {
        const auto [a0, b0] = span(y);
        const auto [a1, b1] = span(y + 1);
        const int left = int(std::ceil(std::max(a0, a1)));
        const int right = int(std::floor(std::min(b0, b1)));
        if (right > left) out += QRect(left, y, right - left, 1);
    }
    return out;
}

int RegionView::gridPadding() const { return showTitle_ ? m.gap : pointInset(std::min(width(), height())); }

int RegionView::pointColumns(int side) {
    const int pad = pointInset(side), spacing = side / 20;
    const int fit = (side - 2 * pad + spacing) / (kMinPointCell + spacing);
    return std::clamp(fit, 1, 3);
}

void RegionView::layOutGrid() {
    if (!grid_) return;
    // Grown to show more entries than were made: made again, in order.
    if (more_ && shownEntries() > made_) {
        qDeleteAll(tiles_);
        tiles_.clear();
        makeEntries();
    }
    const int pad = gridPadding();
    grid_->setContentsMargins(pad, pad, pad, pad);
    const int spacing = width() / 20;
    grid_->setSpacing(spacing);
    // A point on the plan shows fewer, larger entries rather than nine too
    // small to read (the pop-up lists them all).
    const int columns = showTitle_ ? 3 : pointColumns(width());
    const int cell = std::max(1, (width() - 2 * pad - (columns - 1) * spacing) / columns);
    for (QWidget* tile : tiles_) grid_->removeWidget(tile);
    for (int i = 0; i < tiles_.size(); ++i) {
        const bool shown = i < columns * columns;
        if (!shown) {
            tiles_[i]->hide();
            continue;
        }
        if (tiles_[i]->isHidden()) tiles_[i]->show();
        tiles_[i]->setFixedSize(cell, cell);
        grid_->addWidget(tiles_[i], i / columns, i % columns);
    }
}

void RegionView::paintEvent(QPaintEvent*) {
    // A tile scrolled into view before its page made its entries makes them
    // now, for the next frame.
    if (!populated_ && populatesWhenPainted_)
        QMetaObject::invokeMethod(this, &RegionView::populate, Qt::QueuedConnection);
    const ThemeManager& t = page::theme(ctx_);
    const auto r = region();
    const Building* b = building();
    const bool own = r && b && r->color(*b);
    const QColor c = (r && b) ? regionColor(*r, *b, t.regionDefault) : t.regionDefault;
    QColor fill = c;
    fill.setAlpha(kFillAlpha);
    const QColor border = own ? c : t.regionDefaultBorder;
    const QString title = showTitle_ ? titleText() : QString();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (ripple_) ripple_->paint(p, size(), c);
    // The tile itself (its fill, border and name) is drawn once for its
    // size, colours and name and kept in Qt's pixmap cache.
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("regionTile:%1x%2@%3:%4:%5:%6:%7:%8:%9:%10")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(showTitle_ ? 0u : t.regionPointBacking.rgba())
                            .arg(t.textColor.rgba())
                            .arg(int(layoutDirection()))
                            .arg(font().key(), title);
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap(size() * dpr);
        tile.setDevicePixelRatio(dpr);
        tile.fill(Qt::transparent);
        QPainter tp(&tile);
        tp.setRenderHint(QPainter::Antialiasing);
        tp.setLayoutDirection(layoutDirection());
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = cornerRadius(size());
        if (!showTitle_) {
            // A point stands on the plan picture: the page's background
            // beneath its tint keeps the entries at the theme's contrast.
            tp.setPen(Qt::NoPen);
            tp.setBrush(t.regionPointBacking);
            tp.drawRoundedRect(box, radius, radius);
        }
        tp.setBrush(fill);
        tp.setPen(QPen(border, 1));
        tp.drawRoundedRect(box, radius, radius);
        if (showTitle_) {
            // The name, centred and cut with an ellipsis, 10 in from either side.
            QFont f = font();
            f.setPixelSize(kTitlePx);
            tp.setFont(f);
            tp.setPen(t.textColor);
            const QRect line(2 * m.gap, m.gap, width() - 4 * m.gap, titleFont().height());
            tp.drawText(line, Qt::AlignCenter, titleFont().elidedText(title, Qt::ElideRight, line.width()));
        }
        tp.end();
        QPixmapCache::insert(key, tile);
    }
    p.drawPixmap(0, 0, tile);
}

}  // namespace mahal
