#include "ui/pages/region_view.h"

#include "core/l10n/texts_building.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/device_item.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/shell_controllers.h"
#include "ui/items/item_view_registry.h"
#include "ui/shell/controller_registry.h"
#include "ui/shell/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {
constexpr const ThemeMetrics& m = ThemeManager::metrics;
constexpr int kFillAlpha = 50;
constexpr int kTitlePx = 14;
constexpr double kTileRatio = 0.8;

bool isRemote(const Item& item) {
    const auto k = item.kind();
    return k == ItemTypes::UniversalIRRemote || k == ItemTypes::UniversalRFRemote;
}

bool visibleItem(const Item& item) {
    try {
        return item.visible();
    } catch (const std::exception& e) {
        qCInfo(lcUiPages) << "item" << item.id << "left out of its region:" << e.what();
        return false;
    }
}
}  // namespace

std::vector<std::shared_ptr<Item>> regionItems(const Region& region, const Building& building) {
    std::vector<std::shared_ptr<Item>> out;
    const bool security = building.checkAccess(AccessTypes::Security);
    for (const auto& item : building.items) {
        if (!item || item->region_id != region.id || !showsInRegion(*item)) continue;
        if (item->kind() == ItemTypes::Security && !security) continue;
        if (building.scenarioMode && isRemote(*item)) continue;
        if (!visibleItem(*item)) continue;
        out.push_back(item);
    }
    return out;
}

bool regionHoldsItems(const Region& region, const Building& building) {
    for (const auto& item : building.items)
        if (item && item->region_id == region.id && showsInRegion(*item)) return true;
    return false;
}

QColor regionColor(const Region& region, const Building& building, const QColor& fallback) {
    if (const auto c = region.color(building)) return QColor(c->red, c->green, c->blue, c->alpha);
    return fallback;
}

// ---- the tile ---------------------------------------------------------------

RegionView::RegionView(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building, bool showTitle,
                       QWidget* parent)
    : QAbstractButton(parent), ctx_(ctx), regionId_(region ? region->id : 0), buildingId_(building.id),
      showTitle_(showTitle) {
    setObjectName(showTitle ? QStringLiteral("regionTile") : QStringLiteral("regionPoint"));
    setCursor(Qt::PointingHandCursor);
    const ThemeManager& t = page::theme(ctx_);
    auto* col = page::column(this, 0, QMargins());
    if (showTitle_) {
        col->addSpacing(m.gap);
        title_ = page::plainLabel(
            QString(), this, {.color = t.textColor, .align = Qt::AlignCenter, .margins = QMargins(m.gap, 0, m.gap, 0)});
        title_->setObjectName(QStringLiteral("regionName"));
        QFont f = title_->font();
        f.setPixelSize(kTitlePx);
        title_->setFont(f);
        title_->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(title_);
        col->addSpacing(m.gap);
    }
    gridBox_ = new QWidget(this);
    gridBox_->setObjectName(QStringLiteral("regionItems"));
    gridBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The items run left to right in every language.
    gridBox_->setLayoutDirection(Qt::LeftToRight);
    grid_ = new QGridLayout(gridBox_);
    const int pad = showTitle_ ? m.gap : 1;
    grid_->setContentsMargins(pad, pad, pad, pad);
    col->addWidget(gridBox_, 1, Qt::AlignTop | Qt::AlignHCenter);

    if (region) {
        int shown = 0;
        for (const auto& item : regionItems(*region, building)) {
            if (shown == kMaxTiles) break;
            if (QWidget* tile = ItemViewRegistry::instance().makeThumbnail(item, gridBox_)) {
                tile->setAttribute(Qt::WA_TransparentForMouseEvents);
                tiles_ << tile;
            }
            ++shown;
        }
    }
    if (tiles_.isEmpty()) {
        empty_ = page::plainLabel(AppLocalizations::current().text(texts::noItems), gridBox_,
                                  {.color = t.textColor, .align = Qt::AlignCenter});
        empty_->setObjectName(QStringLiteral("noItems"));
        grid_->addWidget(empty_, 0, 0);
    }
    ripple_.setDuration(kRippleMs);
    ripple_.setStartValue(0.0);
    ripple_.setEndValue(1.0);
    ripple_.setLoopCount(-1);
    connect(&ripple_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, &RegionView::open);
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        connect(ctx_.controllers->find<BuildingController>(), &BuildingController::changed, this,
                &RegionView::refreshMotion);
    refreshMotion();
}

std::shared_ptr<Region> RegionView::region() const {
    const Building* b = building();
    if (!b) return nullptr;
    for (const auto& r : b->regions)
        if (r && r->id == regionId_) return r;
    return nullptr;
}

Building* RegionView::building() const {
    const User* u = Auth::instance().user();
    return u ? u->findBuilding(buildingId_) : nullptr;
}

void RegionView::refreshMotion() {
    const auto r = region();
    if (title_ && r)
        title_->setText(title_->fontMetrics().elidedText(r->name, Qt::ElideRight, title_->width() - 2 * m.gap));
    const bool moving = r && r->moveDetected;
    if (moving && ripple_.state() != QAbstractAnimation::Running) ripple_.start();
    if (!moving && ripple_.state() == QAbstractAnimation::Running) ripple_.stop();
    update();
}

void RegionView::open() {
    Building* b = building();
    const auto r = region();
    if (!b || !r) return;
    openDialog<RegionDialog>(this, r, *b);
}

QSize RegionView::sizeHint() const { return {m.regionColumnWidth, int(m.regionColumnWidth / kTileRatio)}; }

void RegionView::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    layOutGrid();
    refreshMotion();
}

void RegionView::layOutGrid() {
    const int pad = showTitle_ ? m.gap : 1;
    const int spacing = width() / 20;
    grid_->setSpacing(spacing);
    const int cell = std::max(1, (width() - 2 * pad - 2 * spacing) / 3);
    for (QWidget* tile : tiles_) grid_->removeWidget(tile);
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setFixedSize(cell, cell);
        grid_->addWidget(tiles_[i], i / 3, i % 3);
    }
}

void RegionView::paintEvent(QPaintEvent*) {
    const ThemeManager& t = page::theme(ctx_);
    const auto r = region();
    const Building* b = building();
    const bool own = r && b && r->color(*b);
    const QColor c = (r && b) ? regionColor(*r, *b, t.regionDefault) : t.regionDefault;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min<double>(m.regionTileRadius, std::min(width(), height()) / 2.0);
    if (ripple_.state() == QAbstractAnimation::Running) {
        const double v = ripple_.currentValue().toDouble();
        const QSizeF s(width() / 2.0 + width() / 2.0 * v, height() / 2.0 + height() / 2.0 * v);
        QColor rc = c;
        rc.setAlphaF(1.0 - v);
        p.setPen(Qt::NoPen);
        p.setBrush(rc);
        p.drawRoundedRect(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m.rippleRadius,
                          m.rippleRadius);
    }
    QColor fill = c;
    fill.setAlpha(kFillAlpha);
    p.setBrush(fill);
    p.setPen(QPen(own ? c : t.regionDefaultBorder, 1));
    p.drawRoundedRect(box, radius, radius);
}

// ---- the pop-up's body ------------------------------------------------------

RegionDialogFrame::RegionDialogFrame(const std::shared_ptr<Region>& region, Building& building, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("regionFrame"));
    auto* col = page::column(this, 0, QMargins());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("regionContent"));
    body_->setLayoutDirection(Qt::LeftToRight);
    grid_ = new QGridLayout(body_);
    grid_->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid_->setSpacing(m.gap);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    if (region)
        for (const auto& item : regionItems(*region, building))
            if (QWidget* v = ItemViewRegistry::instance().makeView(item, body_)) views_ << v;
    layOut();
}

void RegionDialogFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layOut();
}

void RegionDialogFrame::layOut() {
    const int available = std::max(1, width() - 2 * m.gap);
    const int columns = std::max(1, int(std::ceil(double(available) / kColumnWidth)));
    const int w = std::max(1, (available - (columns - 1) * m.gap - 2 * m.gap) / columns);
    for (QWidget* v : views_) grid_->removeWidget(v);
    for (int i = 0; i < views_.size(); ++i) {
        views_[i]->setFixedSize(w, int(w / kTileRatio));
        grid_->addWidget(views_[i], i / columns, i % columns, Qt::AlignTop | Qt::AlignLeft);
    }
    grid_->setRowStretch(int((views_.size() + columns - 1) / columns), 1);
    grid_->setColumnStretch(columns, 1);
    columns_ = columns;
}

RegionDialog::RegionDialog(const std::shared_ptr<Region>& region, Building& building)
    : BaseDialogStructure(
          {.title = region ? region->name : QString(),
           .borderColor = region ? std::optional<QColor>(regionColor(*region, building, theme().regionDefaultBorder))
                                 : std::nullopt}) {
    setObjectName(QStringLiteral("regionDialog"));
    auto* col = page::column(content(), 0, QMargins());
    frame_ = new RegionDialogFrame(region, building, content());
    col->addWidget(frame_, 1);
}

}  // namespace mahal
