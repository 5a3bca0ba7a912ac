/*
 * Shows the user's buildings as a scrolling grid of cards, inside a page with an app bar and a
 * drawer. The cards are built again when Auth reports changed buildings; between those rebuilds a
 * timer only refreshes the cards that exist. The page builds its widgets first, then sends the
 * logins, arms the message check and, last, starts a forced synchronisation. The drawer exists
 * only while it is open: openMenu makes it, closeMenu drops it, and the resize handler and event
 * filter work on it in between. Both widgets read the user from ctx_.engine.auth, so it must be
 * set before they are made.
 */
#include "ui/pages/dashboard_page.h"

#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/images/images_list.h"
#include "ui/pages/building_view.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/pages/side_menu.h"
#include "ui/widgets/staggered_grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace mahal {

namespace {
using theme_metrics::m;

QPushButton* barButton(const ThemeManager& t, LineIcon icon, const QString& tip, const QString& name, QWidget* parent) {
    return page::barButton(lineIcon(icon, t.textColor, m.menuIcon), tip, name, parent);
}
}  // namespace

int dashboardColumns(int width) {
    if (width < 600) return 1;
    if (width < 1000) return 2;
    // Inclusive, unlike the two tests above: 600 already gives 2 columns and 1000 gives 3, but
    // 1400 still gives 3 and 1401 gives 4.
    if (width <= 1400) return 3;
    return 4;
}

// ---- the cards ------------------------------------------------------------

UserDashboard::UserDashboard(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("userDashboard"));
    auto* root = page::column(this, 0, QMargins());
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the cards share whatever width there is and no
    // sideways scrolling is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    root->addWidget(scroll_);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &UserDashboard::refreshCards);
    // Started when the cards are shown (showEvent), stopped when hidden.
    connect(ctx_.engine.auth, &Auth::buildingsChanged, this, &UserDashboard::rebuildSoon);
    // Built directly, not queued, so cards() or the notice is there as soon as the constructor
    // returns.
    rebuild();
}

void UserDashboard::rebuildSoon() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // With this as the context object, the queued call is dropped if the widget is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] {
        // A direct rebuild() in the meantime clears the flag, and this call then has nothing left
        // to do.
        if (rebuildPending_) rebuild();
    }, Qt::QueuedConnection);
}

int UserDashboard::columns() const { return grid_ ? grid_->columns() : 0; }

void UserDashboard::rebuild() {
    rebuildPending_ = false;
    const ThemeManager& t = page::theme(ctx_);
    // The three members point into the old body, which lives until setWidget below. They are
    // emptied first so that none of them outlasts it, and grid_ and contact_ stay null in the
    // branch that does not make them.
    cards_.clear();
    grid_ = nullptr;
    contact_ = nullptr;
    // Made in the scroll area's viewport, which it fills with the page's
    // colour (the scroll area has it fill its background); the cards paint
    // their own look, so no style sheet of the body's makes each card's
    // widgets go through the sheet's rules.
    auto* body = new QWidget(scroll_->viewport());
    body->setObjectName(QStringLiteral("dashboardBody"));
    QPalette fill = body->palette();
    fill.setColor(QPalette::Window, t.buildingBackground);
    body->setPalette(fill);
    const User* u = ctx_.engine.auth->user();
    // Null entries do not count: a list holding nothing but nulls gets the notice, as does a
    // missing user or an empty list.
    const bool any = u && std::any_of(u->buildings.begin(), u->buildings.end(), [](const auto& b) { return b != nullptr; });
    if (any) {
        grid_ = new StaggeredGridLayout(body);
        grid_->setSpacing(m.gap);
        for (const auto& b : u->buildings) {
            if (!b) continue;
            auto* card = new BuildingView(ctx_, b.get(), body);
            grid_->addWidget(card);
            cards_ << card;
        }
        // A rebuild need not be followed by a resize, so the new grid gets its column count here
        // and not only from resizeEvent.
        applyColumns();
    } else {
        const auto& loc = AppLocalizations::current();
        auto* col = page::column(body, 0);
        col->addStretch(1);
        auto* logo = new QLabel(body);
        logo->setPixmap(imagePixmap(ImagesList::Logo, QSize(m.emptyLogo, m.emptyLogo)));
        logo->setFixedSize(m.emptyLogo, m.emptyLogo);
        col->addWidget(logo, 0, Qt::AlignHCenter);
        col->addSpacing(m.sectionGap);
        auto* none = page::plainLabel(loc.text(texts::noBuildingDefined), body, {.align = Qt::AlignCenter, .wrap = true});
        none->setObjectName(QStringLiteral("noBuildingNotice"));
        col->addWidget(none);
        col->addSpacing(m.panelPadding - 1);
        col->addWidget(
            page::plainLabel(loc.text(texts::pleaseContactSupport), body, {.align = Qt::AlignCenter, .wrap = true}));
        col->addSpacing(m.panelPadding - 1);
        // Shown enabled; what it does comes with the support pages.
        contact_ = page::button(t, loc.text(texts::contactSupport), body);
        contact_->setObjectName(QStringLiteral("contactSupportButton"));
        col->addWidget(contact_, 0, Qt::AlignHCenter);
        col->addStretch(1);
    }
    scroll_->setWidget(body);  // the old body goes
    scroll_->viewport()->setAutoFillBackground(false);
}

void UserDashboard::applyColumns() {
    // The notice is shown without a grid.
    if (!grid_) return;
    // This is the width of the whole widget, not of the viewport, so a vertical scroll bar that
    // comes or goes cannot change the column count.
    const int n = dashboardColumns(width());
    grid_->setColumns(n);
    // A list: every card has 10 above it, inside the padding of 10.
    grid_->setContentsMargins(m.gap, n == 1 ? 2 * m.gap : m.gap, m.gap, m.gap);
}

void UserDashboard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyColumns();
}

void UserDashboard::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Back in view: the cards read their buildings now and every 2 s.
    if (!refresh_.isActive()) {
        // The timer's first tick comes a full interval after start(), so without this call the
        // cards would show old values until then. A show event with the timer already running does
        // neither step.
        refreshCards();
        refresh_.start();
    }
}

// Stopping the timer is also what makes the next showEvent refresh at once, since that tests
// isActive().
void UserDashboard::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Under another page, or in a hidden window: nobody sees the cards.
    refresh_.stop();
}

// Touches only the cards already built; a building that was added or removed appears or goes
// through rebuild().
void UserDashboard::refreshCards() {
    for (BuildingView* c : cards_) c->refresh();
}

// ---- the page ---------------------------------------------------------------

DashboardPage::DashboardPage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const ThemeManager& t = page::theme(ctx_);
    page::setUp(this, QStringLiteral("dashboardPage"), t);
    const auto& loc = AppLocalizations::current();
    Auth& auth = *ctx_.engine.auth;

    auto* root = page::column(this, 0, QMargins());
    const page::AppBar appBar = page::appBar(this, t, *ctx_.engine.auth);
    appBar_ = appBar.bar;
    QHBoxLayout* bar = appBar.row;
    menu_ = barButton(t, LineIcon::menu, loc.text(texts::menuTooltip), QStringLiteral("menuButton"), appBar_);
    connect(menu_, &QPushButton::clicked, this, &DashboardPage::openMenu);
    bar->addWidget(menu_);
    title_ = page::plainLabel(loc.text(texts::dashboardTitle), appBar_, {.points = m.titlePt, .color = t.textColor});
    title_->setObjectName(QStringLiteral("dashboardTitle"));
    bar->addWidget(title_, 1);
    help_ = barButton(t, LineIcon::help, loc.text(texts::helpTooltip), QStringLiteral("helpButton"), appBar_);
    connect(help_, &QPushButton::clicked, this, [this] { showHelp(ctx_, this, QStringLiteral("dashboard")); });
    bar->addWidget(help_);
    bar->addSpacing(m.gap);
    root->addWidget(appBar_);

    dashboard_ = new UserDashboard(ctx_, this);
    root->addWidget(dashboard_, 1);

    // On arrival: every building's main board is asked for a login.
    if (const User* u = auth.user())
        for (const auto& b : u->buildings) {
            if (!b) continue;
            // The try stands inside the loop, so one building that throws does not keep the others
            // from being asked.
            try {
                if (KnxDevice* d = b->getDevice()) d->sendLogin();
            } catch (const std::exception& e) {
                qCInfo(lcUiPages) << "dashboard: no login sent for building" << b->id << e.what();
            }
        }
    // The unread messages, 2 s on; the timer belongs to the router, so it
    // fires even when this page has gone.
    auto* timer = new QTimer(ctx_.router ? static_cast<QObject*>(ctx_.router) : static_cast<QObject*>(this));
    timer->setSingleShot(true);
    timer->setInterval(kMessageDelayMs);
    // The lambda takes the context's address and the timer, not this, because the page may be gone
    // when it runs. The context must therefore outlive the timer.
    ShellContext* c = &ctx_;
    connect(timer, &QTimer::timeout, timer, [c, timer] {
        // Deletion waits for the event loop, so the timer is still valid while its own slot runs.
        // Once it is gone, messageTimer_ reads null by itself, being a QPointer.
        timer->deleteLater();
        checkMessages(*c);
    });
    timer->start();
    messageTimer_ = timer;
    // Comes last, when dashboard_ is already connected to buildingsChanged and can take up what
    // the synchronisation reports.
    if (auth.forceSync()) auth.synchronize({}, {});
}

DashboardPage::~DashboardPage() = default;

void DashboardPage::checkMessages(ShellContext& ctx) {
    try {
        if (MessageDialog::closedThisRun() || !MessageDialog::hasVisibleMessages(ctx)) return;
        QWidget* owner = ctx.router ? ctx.router->window() : nullptr;
        // openDialog can return null, hence the test before the dialog is made non-dismissible.
        if (auto* d = openDialog<MessageDialog>(owner, ctx, MessageDialog::kAllVisible)) d->setDismissible(false);
    } catch (const std::exception& e) {
        // This runs from a timer's slot, and Qt does not support exceptions that leave a slot, so
        // a failed check ends in the log.
        qCInfo(lcUiPages) << "message check:" << e.what();
    }
}

// ---- the drawer ---------------------------------------------------------------

void DashboardPage::openMenu() {
    if (drawer_) return;
    const ThemeManager& t = page::theme(ctx_);
    auto* scrim = new QWidget(this);
    scrim->setObjectName(QStringLiteral("menuDrawer"));
    scrim->setAttribute(Qt::WA_StyledBackground);
    scrim->setStyleSheet(QStringLiteral("#menuDrawer{background-color:%1;}").arg(ThemeManager::css(t.dialogBarrier)));
    // The filter sees presses on the scrim, and also keys and clicks that the panel ignores, as Qt
    // passes those on to the parent.
    scrim->installEventFilter(this);
    drawer_ = scrim;
    menuPanel_ = new SideMenu(ctx_, scrim);
    placeDrawer();
    scrim->show();
    scrim->raise();
    // With the focus in the panel, an Escape it does not use travels up to the scrim, where
    // eventFilter closes the drawer.
    menuPanel_->setFocus(Qt::PopupFocusReason);
}

void DashboardPage::closeMenu() {
    if (!drawer_) return;
    drawer_->hide();
    // Not a plain delete: eventFilter calls this while an event of the scrim is still being
    // delivered. The panel is the scrim's child and goes with it. Clearing the pointers now lets
    // openMenu make a new drawer before the old one is destroyed.
    drawer_->deleteLater();
    drawer_ = nullptr;
    menuPanel_ = nullptr;
}

SideMenu* DashboardPage::sideMenu() const { return menuPanel_; }

void DashboardPage::placeDrawer() {
    if (!drawer_) return;
    drawer_->setGeometry(rect());
    // At most 85 % of the page, so some scrim stays free to click: a page 300 wide allows 255 and
    // leaves 45.
    const int w = std::min(m.drawerWidth, width() * 85 / 100);
    const QRect panel(0, 0, w, height());
    // Mirrors the panel for right-to-left layouts: 300 wide on a page of 1000, it starts at x =
    // 700 instead of 0.
    menuPanel_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), panel));
}

void DashboardPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeDrawer();
}

bool DashboardPage::eventFilter(QObject* o, QEvent* e) {
    if (o == drawer_) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            // The position and the panel's geometry are both in the scrim's coordinates, so they
            // compare directly. A press inside the panel that reaches the scrim leaves the drawer
            // open.
            if (menuPanel_ && !menuPanel_->geometry().contains(me->position().toPoint())) {
                closeMenu();
                return true;
            }
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            closeMenu();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace mahal
