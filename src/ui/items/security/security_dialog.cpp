/*
 * Shows one alarm panel with its arm and disarm buttons and, below them, one of two views: the
 * tabs while it is disarmed, a single zones list while it is armed. The constructor decides once
 * which tabs exist, from the user's rights and the page factories of the shell. After that
 * redraw() does the updating: it reads the panel's status, picks the view and refreshes the pages
 * in it. It is reached from the panel's update callback, from the building controller and from a
 * synchronisation. Pages report changes through a shared flag that the close handler reads.
 */
#include "ui/items/security/security_dialog.h"

#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "services/shell_controllers.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/images/images_list.h"
#include "ui/items/security/regions_tab.h"
#include "ui/context/controller_registry.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <map>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

LineIcon tabIcon(SecurityPageKind kind) {
    switch (kind) {
    case SecurityPageKind::Zones: return LineIcon::tiles;
    case SecurityPageKind::Settings: return LineIcon::settings;
    case SecurityPageKind::Remotes: return LineIcon::remote;
    case SecurityPageKind::Users: return LineIcon::person;
    case SecurityPageKind::Numbers: return LineIcon::phone;
    }
    return LineIcon::tiles;
}

// A fixed, untranslated name, used for the page's property, the tab's tooltip and the log.
QString pageName(SecurityPageKind kind) {
    switch (kind) {
    case SecurityPageKind::Zones: return QStringLiteral("zones");
    case SecurityPageKind::Settings: return QStringLiteral("settings");
    case SecurityPageKind::Remotes: return QStringLiteral("remotes");
    case SecurityPageKind::Users: return QStringLiteral("users");
    case SecurityPageKind::Numbers: return QStringLiteral("numbers");
    }
    return {};
}

QPushButton* actionButton(const Tr& text, ImagesList picture, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = page::button(t, say(text), parent);
    b->setObjectName(name);
    b->setIcon(QIcon(imagePixmap(picture, QSize(30, 30))));
    b->setIconSize(QSize(30, 30));
    // Leaves one gap above and one below the 30 px picture: with a gap of 8 the button is at least
    // 46 high.
    b->setMinimumHeight(30 + 2 * m.gap);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

// An administrator gets all five kinds, an employee the first three, anyone else two. The order is
// that of the tabs, and Zones has to stay first because zonesPage() takes the front page.
std::vector<SecurityPageKind> securityPageKinds(const Building& building) {
    std::vector<SecurityPageKind> out{SecurityPageKind::Zones, SecurityPageKind::Settings};
    if (building.isAdmin || building.isEmployee()) out.push_back(SecurityPageKind::Remotes);
    if (building.isAdmin) {
        out.push_back(SecurityPageKind::Users);
        out.push_back(SecurityPageKind::Numbers);
    }
    return out;
}

QSize SecurityDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 500), int(std::lround(window.height() * 0.9))};
}

// The flag is made here, ahead of the other constructor, because the close handler is passed to
// the base class before this class's own members exist.
SecurityDialog::SecurityDialog(ShellContext& ctx, const std::shared_ptr<Security>& panel)
    : SecurityDialog(ctx, panel, std::make_shared<bool>(false)) {}

// Closing after the users or numbers page changed the panel opens the
// building page anew.
SecurityDialog::SecurityDialog(ShellContext& ctx, const std::shared_ptr<Security>& panel, std::shared_ptr<bool> changed)
    : BaseDialogStructure({.title = QStringLiteral(" "),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize,
                           .onClose =
                               [changed, id = panel ? panel->building_id : 0, auth = ctx.engine.auth,
                                router = QPointer<Router>(ctx.router)] {
                                   // With nothing reported as changed, closing leaves the route
                                   // alone.
                                   if (!*changed) return;
                                   // Set before the route is opened, so that the selection already
                                   // names this panel's building.
                                   auth->selectedBuildingId = id;
                                   if (router) router->offAllNamed(routes::building);
                               }}),
      ctx_(ctx), buildingId_(panel ? panel->building_id : 0), panelId_(panel ? panel->id : 0),
      changed_(std::move(changed)) {
    setObjectName(QStringLiteral("securityDialog"));
    const ThemeManager& t = theme();
    // The controller is optional: without a registry, or with none registered, controller_ stays
    // null, and its later uses test for that.
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        controller_ = ctx_.controllers->find<BuildingController>();

    state_ = page::plainLabel(QString(), this, {.points = m.headlinePt, .color = t.textColor});
    state_->setObjectName(QStringLiteral("securityState"));
    rightBar()->addWidget(state_);
    help_ = page::barButton(lineIcon(LineIcon::help, t.textColor, m.iconButton), QString(),
                            QStringLiteral("securityHelp"), this);
    leftBar()->addWidget(help_);
    connect(help_, &QPushButton::clicked, this, [this] { showHelp(ctx_, help_, QStringLiteral("security")); });

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(m.gap);
    activate_ = actionButton(texts::securityActivation, ImagesList::GreenShield, QStringLiteral("securityActivate"),
                             content());
    deactivate_ = actionButton(texts::securityDeactivation, ImagesList::RedShield,
                               QStringLiteral("securityDeactivate"), content());
    actions->addWidget(activate_, 1);
    actions->addWidget(deactivate_, 1);
    col->addLayout(actions);
    // 1 asks for arming, 0 for disarming. The init-capture is needed because C++17 does not let a
    // lambda capture a structured binding by its plain name.
    for (auto [button, requested] : {std::pair{activate_, 1}, std::pair{deactivate_, 0}}) {
        connect(button, &QPushButton::clicked, this, [this, requested = requested] {
            // Written with this-> because the constructor's parameter of the same name hides the
            // method.
            auto p = this->panel();
            if (!p) return;
            try {
                p->setActivation(requested);
            } catch (const std::exception& e) {
                qCWarning(lcUiItemsSecurity) << "panel" << p->id << "not set:" << e.what();
            }
        });
    }

    body_ = new QStackedWidget(content());
    body_->setObjectName(QStringLiteral("securityBody"));
    col->addWidget(body_, 1);

    // The tabs, their number fixed now.
    tabbed_ = new QWidget(body_);
    auto* tabCol = page::column(tabbed_, m.gap, QMargins());
    tabs_ = new QTabBar(tabbed_);
    tabs_->setObjectName(QStringLiteral("securityTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->setIconSize(QSize(m.iconButton, m.iconButton));
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab{padding:%1px;border:none;border-bottom:2px solid transparent;}"
                                        "QTabBar::tab:selected{border-bottom:2px solid %2;}")
                             .arg(m.gap)
                             .arg(ThemeManager::css(t.accent)));
    tabCol->addWidget(tabs_);
    pages_ = new QStackedWidget(tabbed_);
    tabCol->addWidget(pages_, 1);
    // Stays empty without a panel, a signed-in user or the building, and the dialog then has no
    // tabs.
    std::vector<SecurityPageKind> kinds;
    if (const auto p = panel) {
        const User* me = ctx_.engine.session->user();
        if (Building* b = me ? me->findBuilding(buildingId_) : nullptr) kinds = securityPageKinds(*b);
    }
    QPointer<SecurityDialog> self(this);
    // The flag is shared by pointer with the close handler, which reads the value last reported.
    const SecurityPageArgs args{buildingId_, panelId_, [self, changed = changed_](bool c) { *changed = c; }};
    const auto& factories = ctx_.openers.securityPages;
    for (SecurityPageKind kind : kinds) {
        SecurityPage* pageWidget = nullptr;
        // The zones page is built here directly; the others come from the shell's factories, where
        // a missing or empty entry leaves the pointer null.
        if (kind == SecurityPageKind::Zones) {
            pageWidget = new RegionsTab(ctx_, buildingId_, panelId_, pages_);
        } else if (auto it = factories.find(kind); it != factories.end() && it->second) {
            pageWidget = it->second(ctx_, args, pages_);
        }
        // A page the shell has no screen for is not offered.
        if (!pageWidget) {
            qCInfo(lcUiItemsSecurity) << "the" << pageName(kind) << "page has no screen in this shell";
            continue;
        }
        // From here on tab, page and both lists grow together, so one index fits them all. If
        // Settings has no screen, Remotes takes index 1 in each of them.
        kinds_.push_back(kind);
        pageWidget->setProperty("securityPage", pageName(kind));
        pages_->addWidget(pageWidget);
        pageWidgets_.push_back(pageWidget);
        const int index = tabs_->addTab(lineIcon(tabIcon(kind), t.textColor, m.iconButton), QString());
        tabs_->setTabToolTip(index, pageName(kind));
    }
    // Tabs and pages both start at index 0, so connecting after they are filled loses nothing.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // Added first and so index 0; the armed list below becomes index 1. redraw(), tabBar() and
    // zonesPage() rely on these two numbers.
    body_->addWidget(tabbed_);
    // A second zones page, since a widget can have only one parent and the first one lives among
    // the tabs.
    armedZones_ = new RegionsTab(ctx_, buildingId_, panelId_, body_);
    armedZones_->setObjectName(QStringLiteral("armedZones"));
    body_->addWidget(armedZones_);

    if (panel) {
        // Hooked before the request, so that an update arriving during the call already finds the
        // callback.
        hookPanel(*panel);
        try {
            panel->stateRequest();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsSecurity) << "panel" << panel->id << "state not asked:" << e.what();
        }
    }
    if (controller_) connect(controller_.data(), &BuildingController::changed, this, &SecurityDialog::redraw);
    // A synchronisation rebuilds the building, and the pages read it afresh.
    connect(ctx_.engine.auth, &Auth::buildingsChanged, this, &SecurityDialog::redraw);
    redraw();
}

// Searched by id at each call, because a synchronisation may have replaced the object; null when
// the panel is no longer there.
std::shared_ptr<Security> SecurityDialog::panel() const {
    return findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
}

// The callback is stored in the panel, which may outlive the dialog, so it holds guarded pointers
// and an id instead of this. With a controller the update goes through notify(), whose changed
// signal also brings the dialog to redraw(); without one it redraws an open dialog directly.
void SecurityDialog::hookPanel(Security& panel) {
    QPointer<SecurityDialog> self(this);
    QPointer<BuildingController> controller = controller_;
    const std::int64_t id = panelId_;
    panel.updateCallback = [self, controller, id](Security& updated) {
        if (updated.id != id) return;
        if (controller) controller->notify();
        else if (self && self->isOpen()) self->redraw();
    };
}

// Null while the panel is armed, when the tabs are not on screen.
QTabBar* SecurityDialog::tabBar() const { return body_->currentIndex() == 0 ? tabs_ : nullptr; }

SecurityPage* SecurityDialog::page(int index) const {
    // An index outside the list, negative ones included, gives null.
    return index >= 0 && index < int(pageWidgets_.size()) ? pageWidgets_[std::size_t(index)] : nullptr;
}

RegionsTab* SecurityDialog::zonesPage() const {
    // While armed, the separate list is the one on screen; otherwise it is the first tab's page.
    if (body_->currentIndex() == 1) return armedZones_;
    return pageWidgets_.empty() ? nullptr : qobject_cast<RegionsTab*>(pageWidgets_.front());
}

void SecurityDialog::redraw() {
    const auto p = panel();
    // A panel that has vanished leaves the dialog showing its last state.
    if (!p) return;
    // After a synchronisation the panel may be a new object without a callback, and updates would
    // no longer arrive. A callback already set is left in place.
    if (!p->updateCallback) hookPanel(*p);
    const bool armed = p->status == 1;
    state_->setText(say(armed ? texts::securityActivated : texts::securityDeactivated));
    body_->setCurrentIndex(armed ? 1 : 0);
    // Only the view now showing is refreshed. The other one catches up when the status changes, as
    // the view is switched only here and its refresh follows at once.
    if (armed) armedZones_->refresh();
    else
        for (SecurityPage* w : pageWidgets_) w->refresh();
}

}  // namespace mahal
