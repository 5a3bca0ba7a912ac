/*
 * Shows the floor, region and item editors of one building behind three tabs, and replaces the
 * whole body whenever something changes. The page keeps only the building's id and the selected
 * tab. A tab press, a change reported by an editor, a finished synchronisation and a new window
 * width all end in rebuild, which updates the title and tabs, drops the old body, looks the
 * building up again and has makeTab create the editor. openBuildingManager pushes the page on the
 * router, and back leaves it by replacing the stack.
 */
#include "ui/pages/management/building_manager_page.h"

#include "core/l10n/texts_management.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/pages/management/floor_page.h"
#include "ui/pages/management/item_page.h"
#include "ui/pages/management/region_page.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
constexpr int kRefreshIcon = 30;
constexpr int kTabIcon = 24;

// The tab numbers are shared with tabIcon and makeTab: 1 is regions, 2 is items and the default is
// floors. A new or moved tab has to be changed in all three.
const Tr& tabLabel(int index) {
    switch (index) {
    case 1: return texts::manageRegionTab;
    case 2: return texts::manageItemTab;
    default: return texts::manageFloorTab;
    }
}

// The tabs' pictures: a house beside a tower (floors), tiles with a pen
// (regions), a light bulb (items).
QIcon tabIcon(int index, const QColor& colour) {
    const int size = kTabIcon;
    // The pixmap has twice the pixels, 48 for a size of 24, and a device ratio of 2, so the
    // painter still works in units of 24 while the picture stays sharp on dense screens.
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 12.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The shapes below are given as fractions of the size, so they follow kTabIcon: 0.5 is 12
    // units at a size of 24.
    const qreal s = size;
    if (index == 0) {
        QPainterPath roof;
        roof.moveTo(s * 0.08, s * 0.5);
        roof.lineTo(s * 0.38, s * 0.22);
        roof.lineTo(s * 0.68, s * 0.5);
        p.drawPath(roof);
        p.drawRect(QRectF(s * 0.16, s * 0.5, s * 0.44, s * 0.38));
        p.drawRect(QRectF(s * 0.3, s * 0.66, s * 0.16, s * 0.22));
        p.drawPolyline(QPolygonF({QPointF(s * 0.55, s * 0.3), QPointF(s * 0.55, s * 0.12), QPointF(s * 0.92, s * 0.12),
                                  QPointF(s * 0.92, s * 0.88), QPointF(s * 0.6, s * 0.88)}));
    } else if (index == 1) {
        // Draws three of the four tiles; the bottom right one is left out to make room for the pen
        // stroke. Tiles start at 0.1 and 0.52 of the size and are 0.32 wide, which leaves a gap of
        // 0.1.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                if (!(r == 1 && c == 1))
                    p.drawRect(QRectF(s * (0.1 + c * 0.42), s * (0.1 + r * 0.42), s * 0.32, s * 0.32));
        p.drawLine(QPointF(s * 0.55, s * 0.9), QPointF(s * 0.9, s * 0.55));
    } else {
        p.drawEllipse(QRectF(s * 0.25, s * 0.08, s * 0.5, s * 0.5));
        p.drawLine(QPointF(s * 0.38, s * 0.62), QPointF(s * 0.38, s * 0.74));
        p.drawLine(QPointF(s * 0.62, s * 0.62), QPointF(s * 0.62, s * 0.74));
        p.drawLine(QPointF(s * 0.36, s * 0.78), QPointF(s * 0.64, s * 0.78));
        p.drawLine(QPointF(s * 0.4, s * 0.9), QPointF(s * 0.6, s * 0.9));
    }
    return QIcon(pm);
}
}  // namespace

QString BuildingManagerPage::routeName() { return QStringLiteral("/buildingManager"); }

// rebuild comes last because it needs the title, the tab buttons and the body column made before
// it.
BuildingManagerPage::BuildingManagerPage(ShellContext& ctx, std::int64_t buildingId, QWidget* parent)
    : QWidget(parent), ctx_(ctx), id_(buildingId) {
    page::setUp(this, QStringLiteral("buildingManagerPage"), page::theme(ctx_));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = page::theme(ctx_);
    turn_.setDuration(kRefreshTurnMs);
    turn_.setStartValue(0.0);
    turn_.setEndValue(1.0);
    // Each step turns a freshly drawn icon, so the smoothing does not add up over the turn. A
    // value of 0.25 is 90 degrees, and 1.0 is a full circle that ends upright. The handler uses
    // refresh_, which is made further down, so the animation must not run before then.
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const ThemeManager& theme = page::theme(ctx_);
        QPixmap pm = lineIcon(LineIcon::sync, theme.textColor, kRefreshIcon).pixmap(kRefreshIcon, kRefreshIcon);
        refresh_->setIcon(QIcon(pm.transformed(QTransform().rotate(360.0 * v.toDouble()), Qt::SmoothTransformation)));
    });

    auto* root = page::column(this, 0, QMargins());
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);
    QIcon arrow = lineIcon(LineIcon::arrowBack, t.textColor, m.menuIcon);
    // The arrow points to the start edge, the right one here.
    arrow = QIcon(arrow.pixmap(m.menuIcon, m.menuIcon).transformed(QTransform().scale(-1, 1)));
    back_ = page::barButton(arrow, say(texts::manageBack), QStringLiteral("backButton"), bar);
    connect(back_, &QPushButton::clicked, this, &BuildingManagerPage::back);
    row->addWidget(back_);
    title_ = page::plainLabel(QString(), bar, {.points = m.titlePt, .color = t.textColor});
    title_->setObjectName(QStringLiteral("managerTitle"));
    row->addWidget(title_, 1);
    refresh_ = page::barButton(lineIcon(LineIcon::sync, t.textColor, kRefreshIcon), say(texts::manageRefresh),
                               QStringLiteral("refreshButton"), bar);
    refresh_->setIconSize(QSize(kRefreshIcon, kRefreshIcon));
    connect(refresh_, &QPushButton::clicked, this, &BuildingManagerPage::refresh);
    row->addWidget(refresh_);
    row->addSpacing(m.gap);
    root->addWidget(bar);

    // The holder keeps the body's place between the app bar and the tabs, so rebuild can swap the
    // body without touching the outer column.
    auto* holder = new QWidget(this);
    bodyColumn_ = page::column(holder, 0, QMargins());
    root->addWidget(holder, 1);

    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("managerTabs"));
    nav->setAttribute(Qt::WA_StyledBackground);
    // The selector names the bar, so the colour does not spread to the tab buttons inside it.
    nav->setStyleSheet(QStringLiteral("#managerTabs{background-color:%1;}").arg(ThemeManager::css(t.appBarColor)));
    auto* navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    for (int i = 0; i < kTabs; ++i) {
        auto* b = new QToolButton(nav);
        b->setObjectName(QStringLiteral("managerTab%1").arg(i));
        b->setText(say(tabLabel(i)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(kTabIcon, kTabIcon));
        // A click on a checkable button toggles it, so pressing the selected tab would uncheck it.
        // The rebuild that follows sets every check mark again in retitle.
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(b, &QToolButton::clicked, this, [this, i] { selectTab(i); });
        navRow->addWidget(b);
        tabs_ << b;
    }
    root->addWidget(nav);
    rebuild();
}

// An index outside the list gives null.
QToolButton* BuildingManagerPage::tabButton(int index) const { return tabs_.value(index); }

// An index out of range is ignored. Choosing the tab already shown still builds it anew.
void BuildingManagerPage::selectTab(int index) {
    if (index < 0 || index >= kTabs) return;
    tab_ = index;
    rebuild();
}

void BuildingManagerPage::retitle() {
    const ThemeManager& t = page::theme(ctx_);
    title_->setText(say(texts::manageEditPrefix) + say(tabLabel(tab_)) + say(texts::manageEditSuffix));
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool on = i == tab_;
        const QColor colour = on ? t.accent : t.textColor;
        tabs_[i]->setChecked(on);
        tabs_[i]->setIcon(tabIcon(i, colour));
        tabs_[i]->setStyleSheet(
            QStringLiteral("QToolButton{border:none;background:transparent;color:%1;}").arg(ThemeManager::css(colour)));
    }
}

void BuildingManagerPage::rebuild() {
    ++builds_;
    retitle();
    // The old body is hidden and detached at once, so it never shares the column with the new one.
    // Its deletion waits for the event loop because the call may come from a widget inside it,
    // through the changed callback.
    if (body_) {
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    // The old tab page goes with the old body. Clearing the pointer matters when the building is
    // not found, since no new page then takes its place.
    tabPage_ = nullptr;
    // This has to be set before makeTab, which hands it to the editor as its width. resizeEvent
    // compares against it later.
    builtWidth_ = window() ? window()->width() : width();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("managerBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("managerBodyInner"));
    auto* col = page::column(inner, 0, QMargins(m.gap, m.gap, m.gap, m.gap));
    // If the user no longer has the building, the body stays empty, and the app bar and tabs
    // remain usable.
    if (Building* b = management::findBuilding(*ctx_.engine.auth, id_)) {
        tabPage_ = makeTab(*b, inner);
        col->addWidget(tabPage_, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    col->addStretch(1);
    // The inner widget is handed over only after it has its layout, as QScrollArea requires.
    scroll->setWidget(inner);
    body_ = scroll;
    bodyColumn_->addWidget(body_, 1);
}

// The editor belongs to the parent given and reports edits through changed, which rebuilds the
// page and so replaces the editor itself. The guarded pointer makes a report that arrives after
// the page is gone do nothing.
QWidget* BuildingManagerPage::makeTab(Building& building, QWidget* parent) {
    QPointer<BuildingManagerPage> self(this);
    auto changed = [self] {
        if (self) self->rebuild();
    };
    const int width = builtWidth_;
    switch (tab_) {
    case 1: return new management::RegionPage(ctx_, building, width, this, changed, parent);
    case 2: return new management::ItemPage(ctx_, building, width, this, changed, parent);
    default: return new management::FloorPage(ctx_, building, width, this, changed, parent);
    }
}

// The selection is made first, so it is in place when the building page is created. Replacing the
// stack can destroy this page, so nothing may use its members afterwards.
void BuildingManagerPage::back() {
    ctx_.engine.auth->selectedBuildingId = id_;
    if (ctx_.router) ctx_.router->offAllNamed(routes::building);
}

// Stopping and rewinding first makes a second press restart the turn. The turn lasts its fixed
// 1500 ms however long the synchronisation takes, so its end does not mean that the data has
// arrived.
void BuildingManagerPage::refresh() {
    turn_.stop();
    turn_.setCurrentTime(0);
    turn_.start();
    // The answer may come after the page has been left, so the callback checks that the page still
    // exists.
    QPointer<BuildingManagerPage> self(this);
    ctx_.engine.auth->synchronize([self] {
        // The refreshed building of the same id, when the user still has it.
        if (self) self->rebuild();
    });
}

// Only a new window width calls for a rebuild, because the editors are built for a given width. A
// change of height alone keeps the body, with its scroll position and any text being typed.
void BuildingManagerPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = window() ? window()->width() : width();
    if (w != builtWidth_) rebuild();
}

// Without a router nothing happens, and open dialogs stay open. The page receives only the id, so
// the building passed in need not outlive the call.
void openBuildingManager(ShellContext& ctx, const Building& building) {
    if (!ctx.router) return;
    // A full page: the dialogs it was opened from do not stay over it.
    if (DialogStack* dialogs = DialogStack::of(ctx.router)) dialogs->closeAll();
    ctx.router->push(BuildingManagerPage::routeName(), new BuildingManagerPage(ctx, building.id));
}

}  // namespace mahal
