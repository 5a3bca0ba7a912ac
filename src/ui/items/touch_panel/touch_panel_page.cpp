/*
 * Builds the touch panel's page, where the user picks the regions a panel shows and, by panel
 * type, either its access rights or its favorites and scenarios. Ticks on regions gather in a
 * working copy and reach the server only through the save, while the other choices are written
 * straight into the shared item. Nearly every change ends in a rebuild, which throws the tabs'
 * contents away and makes them anew from the item and the page's own flags, so state must live
 * there and not in a widget. Reports from the item and, for panels other than Combo, a repeating
 * timer lead to the same rebuild.
 */
#include "ui/items/touch_panel/touch_panel_page.h"

#include "core/json.h"
#include "core/l10n/texts_touchpanel.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/scenarios/scenario.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/images/images_list.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kListHeight = 400;
// Pixels: a 64 high picture in a tile 120 high leaves 56 for the margins, the spacing and the
// label's row.
constexpr int kTileWidth = 100;
constexpr int kTileHeight = 120;
constexpr int kTilePicture = 64;
// Says which list a status bar serves. The values match the tab order of a Combo panel only; on
// other types the regions tab has index 1 while its kind is still 0, so a kind must not be used as
// a tab index.
enum StatusKind { kRegions, kFavorites, kScenarios };

using l10n_short::say;

bool holds(const std::vector<std::int64_t>& list, std::int64_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The one place that turns a scenario into a scene's id, shared by the select-all button and the
// tick boxes so that both compare alike.
QString sceneId(const Scenario& s) { return s.id; }

// A scrolling list of fixed height holding rows.
QVBoxLayout* listBox(QVBoxLayout* into, QWidget* parent, const QString& name) {
    // The scroll area goes into the given layout, but the layout returned is that of the body
    // inside it, so callers add rows there and reach the rows' parent through parentWidget().
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(kListHeight);
    auto* body = new QWidget(scroll);
    body->setObjectName(name + QStringLiteral("Body"));
    // The selector names the body alone; without it the transparent background would pass down to
    // the rows as well.
    body->setStyleSheet(QStringLiteral("#%1{background:transparent;}").arg(body->objectName()));
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(m.gap, 0, m.gap, 0);
    col->setSpacing(m.tight);
    into->addWidget(scroll);
    return col;
}
}  // namespace

// Does nothing when the owner, the item or the router is null, or when the item says it has no
// page.
void openTouchPanelPage(ShellContext& ctx, QWidget* owner, const std::shared_ptr<TouchPanel>& item) {
    if (!owner || !item || !item->opensPage() || !ctx.router) return;
    // Pages lie under the dialogs: the region pop-up the tap came from goes
    // first, or the page would wait unseen beneath it until a later press
    // on the plan dismissed the pop-up.
    DialogStack::of(owner)->closeAll();
    ctx.router->push(TouchPanelPage::kName, new TouchPanelPage(ctx, item));
}

// One slot shared by all pages, kept in a function's static and handed out by reference so that it
// can be set from outside. While it holds a function, save() calls that instead of sending its own
// request.
TouchPanelPage::SaveRequest& TouchPanelPage::saveRequest() {
    static SaveRequest request;
    return request;
}

// Sets up the bar and the empty tabs, then subscribes to the item, and fills the tabs last. The
// item must not be null, as its config is read already in the initializer list, where the region
// selection starts as a copy of the configured one.
TouchPanelPage::TouchPanelPage(ShellContext& ctx, std::shared_ptr<TouchPanel> item, QWidget* parent)
    : QWidget(parent), ctx_(ctx), item_(std::move(item)), selectedRegions_(item_->config.regions) {
    const ThemeManager& t = page::theme(ctx_);
    page::setUp(this, QStringLiteral("touchPanelPage"), t);
    auto* root = page::column(this, 0, QMargins());
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);
    row->addWidget(page::backButton(ctx_, bar));
    auto* title = page::plainLabel(say(texts::tpPageTitle), bar, {.points = m.subtitlePt, .color = t.textColor});
    title->setObjectName(QStringLiteral("touchPanelTitle"));
    row->addWidget(title, 1);
    // Only Android panels get the online icon; refreshBarIcon() checks the pointer for the others.
    if (item_->type == TouchPanelType::Android) {
        barIcon_ = new QLabel(bar);
        barIcon_->setObjectName(QStringLiteral("touchPanelOnline"));
        barIcon_->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
        barIcon_->setAlignment(Qt::AlignCenter);
        row->addWidget(barIcon_);
    }
    root->addWidget(bar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("touchPanelTabs"));
    tabs_->setDocumentMode(true);
    const bool combo = item_->type == TouchPanelType::Combo;
    // The order here is relied on elsewhere: rebuild() fills the tabs by index, and regionsTab()
    // expects the regions at 0 for Combo and at 1 otherwise.
    const std::vector<const Tr*> names =
        combo ? std::vector<const Tr*>{&texts::tpTabRegions, &texts::tpTabFavorites, &texts::tpTabScenarios}
              : std::vector<const Tr*>{&texts::tpTabAccess, &texts::tpTabRegions};
    for (const Tr* n : names) {
        auto* tab = new QWidget(tabs_);
        // Each tab gets a QVBoxLayout here because fill() casts the tab's layout to that type
        // without a check.
        auto* col = new QVBoxLayout(tab);
        col->setContentsMargins(0, m.gap, 0, 0);
        tabPages_.push_back(tab);
        tabs_->addTab(tab, say(*n));
    }
    root->addWidget(tabs_, 1);
    // Connected after the tabs are added, since the first tab added to an empty QTabWidget becomes
    // current and would already emit this signal.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { onTabChanged(index); });

    // Subscribed before the token is sent, so a report that follows from it reaches
    // updateDialog(). The tabs have to exist by now, because that call rebuilds them.
    viewCallback_ = item_->addViewCallback(this, [this] { updateDialog(); });
    item_->sendToken();
    // Combo panels are not polled; their page is redrawn by the item's reports and the user's own
    // actions.
    if (!combo) {
        findTimer_.setInterval(kFindMs);
        connect(&findTimer_, &QTimer::timeout, this, [this] { findStep(); });
        findTimer_.start();
    }
    rebuild();
}

// The item is shared and may outlive the page, so its callback has to be taken back here;
// otherwise it would call into a destroyed page.
TouchPanelPage::~TouchPanelPage() {
    findTimer_.stop();
    if (item_) item_->removeViewCallback(viewCallback_);
}

// One poll: asks the panel to answer, judges from the ticks missed so far whether it is online,
// then counts this tick as missed too.
void TouchPanelPage::findStep() {
    item_->sendTPFind();
    // The item's own liveness step, once more while the page is open.
    item_->online = item_->missedTicks < TouchPanel::kOnlineTicks;
    // Counted after the judgement, so a panel at kOnlineTicks - 1 is still online in this step and
    // can turn offline in the next one. The limit keeps the count from growing while a silent
    // panel's page stays open.
    if (item_->missedTicks < TouchPanel::kMaxTicks) ++item_->missedTicks;
    rebuild();
}

int TouchPanelPage::regionsTab() const { return item_->type == TouchPanelType::Combo ? 0 : 1; }

// Keeps the user on the regions tab while region changes are unsaved: a move to another tab is
// answered with a message and turned back. Saving or cancelling is the way out.
void TouchPanelPage::onTabChanged(int index) {
    if (guarding_ || !changed_ || index == regionsTab()) return;
    ctx_.engine.messages->display(QString(), say(texts::tpSaveRegionsFirst));
    // setCurrentIndex() emits currentChanged and so enters this method again before it returns;
    // the flag makes that inner call leave at once.
    guarding_ = true;
    tabs_->setCurrentIndex(regionsTab());
    guarding_ = false;
}

// The item's report. A recent update ends the wait shown by the busy ring, whichever of save() and
// sendToPanel() began it; other reports only redraw and leave the wait running.
void TouchPanelPage::updateDialog() {
    if (item_->recentlyUpdated) saving_ = false;
    rebuild();
}

// Replaces a tab's whole content. The new widget comes without a parent and is owned by the tab
// once it is in the layout.
void TouchPanelPage::fill(QWidget* tab, QWidget* content) {
    auto* col = static_cast<QVBoxLayout*>(tab->layout());
    while (QLayoutItem* li = col->takeAt(0)) {
        if (QWidget* w = li->widget()) {
            // deleteLater() leaves the old widget alive until the event loop runs, so it is hidden
            // first, or it would show beside the new one for a moment. Deleting the layout item
            // afterwards frees only the item, not the widget.
            w->hide();
            w->deleteLater();
        }
        delete li;
    }
    col->addWidget(content, 1);
}

void TouchPanelPage::refreshBarIcon() {
    if (!barIcon_) return;
    const QSize s(m.menuIcon, m.menuIcon);
    barIcon_->setPixmap(item_->online ? imagePixmap(ImagesList::Wifi, s)
                                      : style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(s));
    barIcon_->setProperty("online", item_->online);
}

// Redraws everything, hidden tabs included. Click handlers put it off with a zero timer, because
// it removes the very button or box whose signal is still being handled; with the page as the
// timer's context, the call is dropped if the page goes first.
void TouchPanelPage::rebuild() {
    refreshBarIcon();
    if (item_->type == TouchPanelType::Combo) {
        fill(tabPages_[0], regionsTabPage());
        fill(tabPages_[1], favoritesTab());
        fill(tabPages_[2], scenariosTab());
    } else {
        fill(tabPages_[0], generalTab());
        fill(tabPages_[1], regionsTabPage());
    }
}

// The access tab of panels other than Combo. Both of its parts draw what the item's config holds
// and write clicks straight back to it, so the rebuild after a click is what moves the accent and
// the ticks.
QWidget* TouchPanelPage::generalTab() {
    const ThemeManager& t = page::theme(ctx_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("touchPanelAccess"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("touchPanelAccessBody"));
    body->setStyleSheet(QStringLiteral("#touchPanelAccessBody{background:transparent;}"));
    scroll->setWidget(body);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(m.gap, 0, m.gap, m.gap);
    col->setSpacing(0);

    // The scenario access: a card with its label and a three-way toggle.
    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("scenarioAccessCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#scenarioAccessCard{background:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(t.fieldBackground))
                            .arg(m.cardRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.gap, m.cardPadding, m.gap, m.cardPadding);
    row->addWidget(page::plainLabel(say(texts::tpScenarioAccess), card, {.color = t.fieldText}));
    row->addStretch(1);
    auto* group = new QButtonGroup(card);
    const std::pair<TouchPanelScenarioAccess, const Tr*> choices[] = {
        {TouchPanelScenarioAccess::Enable, &texts::tpAccessEnable},
        {TouchPanelScenarioAccess::Disable, &texts::tpAccessDisable},
        {TouchPanelScenarioAccess::ReadOnly, &texts::tpAccessReadOnly}};
    for (const auto& [value, label] : choices) {
        auto* b = page::button(t, say(*label), card);
        b->setObjectName(QStringLiteral("scenario") + QString::fromLatin1(scenarioAccessName(value)));
        b->setCheckable(true);
        b->setChecked(item_->config.scenario == value);
        // The accent marks the button whose value equals the config's. It is applied only while
        // building, hence the rebuild after a click.
        if (b->isChecked()) t.applyButton(b, t.accentButtonStyle);
        group->addButton(b);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, v = value] {
            item_->config.scenario = v;
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
    }
    col->addWidget(card);
    col->addSpacing(m.gap);

    // The areas: settings always, security when the building has a panel.
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(m.gap);
    tiles->addStretch(1);
    const Building* building = item_->getBuilding();
    struct Special {
        const char* name;
        ImagesList picture;
        const Tr* label;
        bool on;
        bool security;
    };
    // The flag at the end tells the two tiles apart in the click handler, while the name serves as
    // the object name and, with "Check" added, as that of the tick box.
    std::vector<Special> specials{{"settingsTile", ImagesList::Settings, &texts::tpSettings, item_->config.settings, false}};
    if (building && !building->getSecurities().empty())
        specials.push_back({"securityTile", ImagesList::RedShield, &texts::tpSecurity, item_->config.security, true});
    for (const Special& s : specials) {
        auto* tile = new QPushButton(body);
        tile->setObjectName(QString::fromLatin1(s.name));
        tile->setFixedSize(kTileWidth, kTileHeight);
        t.applyButton(tile, t.simpleButtonStyle);
        auto* tc = new QVBoxLayout(tile);
        tc->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
        auto* pic = new QLabel(tile);
        pic->setPixmap(imagePixmap(s.picture, QSize(kTilePicture, kTilePicture)));
        pic->setAlignment(Qt::AlignCenter);
        // The picture, the box and the label let the mouse through, so a click anywhere on the
        // tile presses the tile itself. The box only displays the state and takes no focus either.
        pic->setAttribute(Qt::WA_TransparentForMouseEvents);
        tc->addWidget(pic, 1);
        auto* lr = new QHBoxLayout;
        auto* box = new QCheckBox(tile);
        box->setObjectName(QString::fromLatin1(s.name) + QStringLiteral("Check"));
        box->setChecked(s.on);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        lr->addWidget(box);
        auto* label = page::plainLabel(say(*s.label), tile, {.color = t.textColor});
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        lr->addWidget(label, 1);
        tc->addLayout(lr);
        tiles->addWidget(tile);
        connect(tile, &QPushButton::clicked, this, [this, security = s.security] {
            // Exactly one argument is true: the security tile passes (true, false), the settings
            // tile (false, true).
            item_->config.changeAccess(security, !security);
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
    }
    tiles->addStretch(1);
    col->addLayout(tiles);
    col->addStretch(1);
    return scroll;
}

// The row above a list: select all, clear all, a cancel button while region changes are unsaved,
// and at the right end one of a busy ring, a done mark or the action button. The kind decides
// which list the buttons change.
QWidget* TouchPanelPage::statusBar(QWidget* parent, int kind) {
    const ThemeManager& t = page::theme(ctx_);
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("statusBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m.gap, 0, m.gap, 0);
    row->setSpacing(m.tight);
    const Building* building = item_->getBuilding();
    auto* all = page::button(t, QString(), bar);
    all->setObjectName(QStringLiteral("selectAll"));
    all->setIcon(lineIcon(LineIcon::check, t.textColor, m.menuIcon));
    auto* none = page::button(t, QString(), bar);
    none->setObjectName(QStringLiteral("clearAll"));
    none->setIcon(lineIcon(LineIcon::close, t.textColor, m.menuIcon));
    row->addWidget(all);
    row->addWidget(none);
    connect(all, &QPushButton::clicked, this, [this, kind, building] {
        if (!building) return;
        if (kind == kRegions) {
            // Only the working copy is filled; the item's config keeps the old regions, which is
            // what lets the cancel button restore them.
            selectedRegions_.clear();
            for (const auto& r : building->regions)
                if (r) selectedRegions_.push_back(r->id);
            changed_ = true;
        } else if (kind == kFavorites) {
            item_->favorites.clear();
            for (const auto& i : building->items)
                if (i && holds(selectedRegions_, i->region_id)) item_->favorites.push_back(i->id);
        } else {
            item_->scenes.clear();
            for (const auto& s : building->scenarios)
                if (s) item_->scenes.push_back({sceneId(*s), s->name});
        }
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    connect(none, &QPushButton::clicked, this, [this, kind] {
        if (kind == kRegions) {
            selectedRegions_.clear();
            changed_ = true;
        } else if (kind == kFavorites) {
            item_->favorites.clear();
        } else {
            item_->scenes.clear();
        }
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    // The flag means that regions were touched, not that they differ. From {3, 4}, unticking 3 and
    // ticking it again gives {4, 3} with the flag still set, so the cancel button stays.
    if (changed_) {
        auto* cancel = page::button(t, say(texts::tpCancelChanges), bar);
        cancel->setObjectName(QStringLiteral("cancelChanges"));
        cancel->setIcon(lineIcon(LineIcon::close, t.textColor, m.menuIcon));
        row->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [this] {
            selectedRegions_ = item_->config.regions;
            changed_ = false;
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
    }
    row->addStretch(1);
    // The order matters: a running wait hides an older done mark, and the action button appears
    // only when neither applies. Whatever ends either state must rebuild for the button to come
    // back.
    if (saving_) {
        auto* busy = new BusyIndicator(m.busyInline, t.busyColor, bar);
        busy->setObjectName(QStringLiteral("actionBusy"));
        row->addWidget(busy);
    } else if (item_->recentlyUpdated) {
        auto* done = new QLabel(bar);
        done->setObjectName(QStringLiteral("actionDone"));
        done->setPixmap(lineIcon(LineIcon::check, t.scheduleActive, m.menuIcon).pixmap(m.menuIcon, m.menuIcon));
        row->addWidget(done);
    } else {
        const bool regions = kind == kRegions;
        auto* action = page::primaryButton(t, say(regions ? texts::tpSaveChanges : texts::tpSendToDevice), bar);
        action->setObjectName(QStringLiteral("actionButton"));
        // Regions can be saved once touched; favorites and scenarios can be sent only when the
        // item counts as reported.
        action->setEnabled(regions ? changed_ && !saving_ : item_->reported);
        row->addWidget(action);
        connect(action, &QPushButton::clicked, this, [this, regions] { regions ? save() : sendToPanel(); });
    }
    return bar;
}

// The regions tab, used by every panel type. Its ticks come from the working copy, so unsaved
// choices survive a rebuild.
QWidget* TouchPanelPage::regionsTabPage() {
    const ThemeManager& t = page::theme(ctx_);
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("regionsTab"));
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(statusBar(tab, kRegions));
    col->addSpacing(m.gap);
    auto* list = listBox(col, tab, QStringLiteral("regionList"));
    if (const Building* building = item_->getBuilding())
        for (const auto& r : building->regions) {
            if (!r) continue;
            auto* box = new QCheckBox(r->name, list->parentWidget());
            box->setObjectName(QStringLiteral("region%1").arg(r->id));
            box->setChecked(holds(selectedRegions_, r->id));
            box->setStyleSheet(QStringLiteral("QCheckBox{color:%1;padding:6px;}").arg(ThemeManager::css(t.textColor)));
            list->addWidget(box);
            // clicked comes only from the user, unlike toggled, so the setChecked() above can
            // never mark the regions as changed. The search first keeps an id from being entered
            // twice.
            connect(box, &QCheckBox::clicked, this, [this, id = r->id](bool on) {
                auto it = std::find(selectedRegions_.begin(), selectedRegions_.end(), id);
                if (on && it == selectedRegions_.end()) selectedRegions_.push_back(id);
                if (!on && it != selectedRegions_.end()) selectedRegions_.erase(it);
                changed_ = true;
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
        }
    list->addStretch(1);
    col->addStretch(1);
    return tab;
}

// Shows one card for each selected region that has items. With regions 1, 2 and 3, of which 1 and
// 3 are selected and 3 is empty, only the card of 1 appears.
QWidget* TouchPanelPage::favoritesTab() {
    const ThemeManager& t = page::theme(ctx_);
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("favoritesTab"));
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(statusBar(tab, kFavorites));
    QWidget* body = page::scrollBody(col, QStringLiteral("favoritesBody"));
    auto* list = page::column(body, m.tight, QMargins(m.gap, 0, m.gap, 0));
    if (const Building* building = item_->getBuilding())
        for (const auto& r : building->regions) {
            if (!r || !holds(selectedRegions_, r->id)) continue;
            // These raw pointers serve only while the card is built; the click handlers keep the
            // item's id instead, so they do not depend on the item living on.
            std::vector<Item*> members;
            for (const auto& i : building->items)
                if (i && i->region_id == r->id) members.push_back(i.get());
            if (members.empty()) continue;
            auto* card = new QWidget(body);
            card->setObjectName(QStringLiteral("favorites%1").arg(r->id));
            card->setAttribute(Qt::WA_StyledBackground);
            card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                                    .arg(card->objectName(), ThemeManager::css(t.fieldBackground))
                                    .arg(m.cardRadius));
            auto* cc = new QVBoxLayout(card);
            cc->setContentsMargins(m.gap, m.cardPadding, m.gap, m.cardPadding);
            cc->addWidget(page::plainLabel(r->name, card, {.bold = true, .color = t.fieldText}));
            for (Item* i : members) {
                auto* box = new QCheckBox(i->name(), card);
                box->setObjectName(QStringLiteral("favorite%1").arg(i->id));
                box->setChecked(holds(item_->favorites, i->id));
                box->setStyleSheet(QStringLiteral("QCheckBox{color:%1;}").arg(ThemeManager::css(t.fieldText)));
                cc->addWidget(box);
                connect(box, &QCheckBox::clicked, this, [this, id = i->id](bool on) {
                    auto& f = item_->favorites;
                    auto it = std::find(f.begin(), f.end(), id);
                    if (on && it == f.end()) f.push_back(id);
                    // Removes every copy of the id, should the list hold it more than once. No
                    // rebuild follows, as the box already shows its new state and nothing else on
                    // the page depends on it.
                    if (!on) f.erase(std::remove(f.begin(), f.end(), id), f.end());
                });
            }
            list->addWidget(card);
        }
    list->addStretch(1);
    return tab;
}

QWidget* TouchPanelPage::scenariosTab() {
    const ThemeManager& t = page::theme(ctx_);
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("scenariosTab"));
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(statusBar(tab, kScenarios));
    col->addSpacing(m.gap);
    auto* list = listBox(col, tab, QStringLiteral("scenarioList"));
    if (const Building* building = item_->getBuilding())
        for (const auto& s : building->scenarios) {
            if (!s) continue;
            const QString id = sceneId(*s);
            auto* box = new QCheckBox(s->name, list->parentWidget());
            box->setObjectName(QStringLiteral("scenario_") + id);
            box->setChecked(std::any_of(item_->scenes.begin(), item_->scenes.end(),
                                        [&id](const TouchPanelScene& e) { return e.id == id; }));
            box->setStyleSheet(QStringLiteral("QCheckBox{color:%1;padding:6px;}").arg(ThemeManager::css(t.textColor)));
            list->addWidget(box);
            // The id and name are copied into the handler, so it does not need the scenario object
            // later. A new scene carries the name as it was when the tab was built.
            connect(box, &QCheckBox::clicked, this, [this, id, name = s->name](bool on) {
                auto& sc = item_->scenes;
                if (on) sc.push_back({id, name});
                else sc.erase(std::remove_if(sc.begin(), sc.end(), [&id](const TouchPanelScene& e) { return e.id == id; }),
                              sc.end());
            });
        }
    list->addStretch(1);
    col->addStretch(1);
    return tab;
}

// Sends the selected regions to the server, and on success has the panel synchronise, synchronises
// the account and leaves the page. A second call during a wait returns at once.
void TouchPanelPage::save() {
    if (saving_) return;
    saving_ = true;
    // Redraws now so that the busy ring takes the button's place before the request goes out.
    rebuild();
    const Json body = item_->config.saveBody(selectedRegions_);
    // The reply may come after the page is closed, so the handler holds guarded pointers: the
    // page's turns null when it is destroyed, and the item's does not keep it alive.
    QPointer<TouchPanelPage> self(this);
    std::weak_ptr<TouchPanel> weak = item_;
    auto done = [self, weak, messages = ctx_.engine.messages](const QString& reply) {
        if (!self) return;
        const auto j = parseJson(reply);
        // Only an object whose "msg" is exactly "ok" counts; a reply that does not parse, another
        // type or "OK" fails. The selection and its changed mark then stay, so the user can press
        // save again.
        const bool ok = j && j->is_object() && json_read::text(*j, "msg") == QLatin1String("ok");
        if (!ok) {
            self->saving_ = false;
            self->rebuild();
            return;
        }
        if (auto item = weak.lock()) item->sendSyncCommand();
        Auth& auth = *self->ctx_.engine.auth;
        auth.save();
        auth.synchronize({}, [self, messages](bool) {
            // Told even when the page has been closed meanwhile, which is why the message service
            // is captured on its own and the page is checked only afterwards.
            messages->display(QString(), say(texts::tpSaved));
            if (!self) return;
            self->saving_ = false;
            // Leaving comes last, because the page may not survive it and nothing of it is touched
            // afterwards.
            if (self->ctx_.router) self->ctx_.router->back();
        });
    };
    // The handler is moved into just one of the two routes, and returning here keeps the network
    // request from being made as well.
    if (saveRequest()) return saveRequest()(item_->id, body, std::move(done));
    ApiManager api = ctx_.account().request(Urls::editTouchPanel);
    api.parameters = body;
    api.connect({.body = true, .urlParam = QString::number(item_->id)}, std::move(done));
}

// The action of the favorites and scenarios tabs. It passes no list, since the ticks are already
// in the item, and the ring it shows goes when updateDialog() sees a recent update.
void TouchPanelPage::sendToPanel() {
    saving_ = true;
    item_->sendComboConfig();
    rebuild();
}

}  // namespace mahal
