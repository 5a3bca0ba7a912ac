#include "ui/pages/region_dialog.h"
#include "ui/context/music_step_hooks.h"

#include "model/camera.h"
#include "ui/settings/camera_tab.h"
#include "ui/dialogs/camera_view.h"

#include "core/json.h"
#include "core/l10n/texts_building.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_regions.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/device_item.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/swl/swl.h"
#include "model/items/music_player/music_player.h"
#include "model/items/security/security.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/building_setting.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/region_color_selector.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/secondary_press.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>

#include <cmath>
#include <typeinfo>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr double kTileRatio = 0.8;
constexpr int kBarRadius = 20;
constexpr int kItemNamePx = 16;

using l10n_short::say;

bool isRemote(const Item& item) {
    const auto k = item.kind();
    return k == ItemTypes::UniversalIRRemote || k == ItemTypes::UniversalRFRemote;
}

bool visibleItem(const Item& item) {
    try {
        return item.visible();
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "item" << item.id << "left out of its region:" << e.what();
        return false;
    }
}

Building* findBuilding(const Session& session, std::int64_t id) {
    const User* u = session.user();
    return u ? u->findBuilding(id) : nullptr;
}

std::shared_ptr<Item> sharedItem(const Building& b, const Item* item) {
    for (const auto& i : b.items)
        if (i.get() == item) return i;
    return nullptr;
}

// The action bar's signs, drawn in the theme's text colour.
enum class Sign { bulbOff, bulbOn, speaker, input, palette, pencil, remote };

QIcon signIcon(Sign sign, int size) {
    if (sign == Sign::pencil) return lineIcon(LineIcon::pencil, DialogOverlay::theme().textColor, size);
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    const QColor c = DialogOverlay::theme().textColor;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, size / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = size;
    switch (sign) {
    case Sign::bulbOff:
    case Sign::bulbOn: {
        QPainterPath bulb;
        bulb.addEllipse(QPointF(s * 0.5, s * 0.4), s * 0.24, s * 0.24);
        if (sign == Sign::bulbOn) p.setBrush(c);
        p.drawPath(bulb);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(s * 0.4, s * 0.72), QPointF(s * 0.6, s * 0.72));
        p.drawLine(QPointF(s * 0.42, s * 0.82), QPointF(s * 0.58, s * 0.82));
        break;
    }
    case Sign::speaker: {
        QPainterPath body;
        body.moveTo(s * 0.2, s * 0.4);
        body.lineTo(s * 0.32, s * 0.4);
        body.lineTo(s * 0.5, s * 0.24);
        body.lineTo(s * 0.5, s * 0.76);
        body.lineTo(s * 0.32, s * 0.6);
        body.lineTo(s * 0.2, s * 0.6);
        body.closeSubpath();
        p.setBrush(c);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(s * 0.45, s * 0.35, s * 0.2, s * 0.3), -60 * 16, 120 * 16);
        p.drawArc(QRectF(s * 0.45, s * 0.25, s * 0.35, s * 0.5), -60 * 16, 120 * 16);
        break;
    }
    case Sign::input:
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.35, s * 0.4, s * 0.3), s * 0.05, s * 0.05);
        p.drawLine(QPointF(s * 0.4, s * 0.35), QPointF(s * 0.4, s * 0.2));
        p.drawLine(QPointF(s * 0.6, s * 0.35), QPointF(s * 0.6, s * 0.2));
        p.drawLine(QPointF(s * 0.5, s * 0.65), QPointF(s * 0.5, s * 0.85));
        break;
    case Sign::palette: {
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.32, s * 0.3);
        p.setBrush(c);
        for (QPointF d : {QPointF(0.38, 0.4), QPointF(0.55, 0.33), QPointF(0.66, 0.47), QPointF(0.42, 0.6)})
            p.drawEllipse(QPointF(s * d.x(), s * d.y()), s * 0.04, s * 0.04);
        break;
    }
    case Sign::remote:
        p.drawRoundedRect(QRectF(s * 0.34, s * 0.14, s * 0.32, s * 0.72), s * 0.08, s * 0.08);
        p.setBrush(c);
        p.drawEllipse(QPointF(s * 0.5, s * 0.3), s * 0.06, s * 0.06);
        for (double y : {0.5, 0.64})
            for (double x : {0.43, 0.57}) p.drawEllipse(QPointF(s * x, s * y), s * 0.03, s * 0.03);
        break;
    case Sign::pencil: break;  // a line icon, returned above
    }
    return QIcon(pm);
}

QPushButton* signButton(Sign sign, const Tr& tip, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setIcon(signIcon(sign, m.iconButton));
    b->setIconSize(QSize(m.iconButton, m.iconButton));
    b->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
    b->setToolTip(say(tip));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

// Fades a widget in over ms once started; transparent until then.
std::pair<QGraphicsOpacityEffect*, QPropertyAnimation*> fadeIn(QWidget* w, int ms) {
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0.0);
    w->setGraphicsEffect(effect);
    auto* anim = new QPropertyAnimation(effect, "opacity", w);
    anim->setDuration(ms);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    return {effect, anim};
}

// What replaces the account-server request of a rename (tests); none: the
// request.
RegionDialog::RenameRequest& renameRequest() {
    static RegionDialog::RenameRequest request;
    return request;
}

void sendRename(const AccountClient& account, Json parameters, std::function<void(const QString&)> done) {
    if (renameRequest()) return renameRequest()(std::move(parameters), std::move(done));
    auto api = std::make_shared<ApiManager>(account.request(Urls::storeRegion));
    api->parameters = std::move(parameters);
    api->connect([api, done = std::move(done)](const QString& reply) { done(reply); });
}
}  // namespace

// ---- what a region holds ------------------------------------------------------

Item* groupMaster(const ItemGroup& group) {
    for (Item* item : groupMembers(group))
        if (item->id == group.master_item_id) return item;
    return nullptr;
}

std::vector<std::shared_ptr<Item>> regionItems(const Region& region, const Building& building) {
    std::vector<std::shared_ptr<Item>> out;
    const bool security = building.checkAccess(AccessTypes::Security);
    for (const auto& item : building.items) {
        if (!item || item->region_id != region.id || !showsInRegion(*item)) continue;
        if (item->kind() == ItemTypes::Security) {
            const auto* panel = dynamic_cast<const Security*>(item.get());
            if (!security || !panel || !panel->hasAccess()) continue;
        }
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

std::vector<std::shared_ptr<ItemGroup>> regionGroups(const Region& region, const Building& building) {
    std::vector<std::shared_ptr<ItemGroup>> out;
    for (const auto& g : building.itemGroups)
        if (g && g->region_id == region.id) out.push_back(g);
    return out;
}

std::vector<Item*> groupMembers(const ItemGroup& group) {
    try {
        return group.items();
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "group" << group.id << "not read:" << e.what();
        return {};
    }
}

std::vector<Json> regionSwitchPackets(const Region& region, const Building& building, bool on) {
    std::vector<Json> packets;
    for (const auto& item : building.items) {
        if (!item || item->region_id != region.id) continue;
        // Exactly these classes: a class derived from one of them is left out.
        const std::type_info& type = typeid(*item);
        if (type != typeid(Swl) && type != typeid(Rgb) && type != typeid(NewLight) && type != typeid(Dimmer)) continue;
        packets.push_back(dynamic_cast<const OnOffItem&>(*item).getOnOffCommand(on));
    }
    return packets;
}

bool switchRegion(const Region& region, const Building& building, bool on) {
    KnxDevice* main = building.getDevice();
    if (!main) {
        qCInfo(lcUiDialogs) << "building" << building.id << "has no main board: region" << region.id << "not switched";
        return false;
    }
    sendThrough(building.session, *main, COMM_BR_SEND_TELEGRAM(regionSwitchPackets(region, building, on)));
    return true;
}

bool regionHasSwitches(const Region& region, const Building& building) {
    for (const auto& item : building.items)
        if (item && item->region_id == region.id && dynamic_cast<const OnOffItem*>(item.get())) return true;
    return false;
}

MusicPlayer* regionVolumePlayer(const Region& region, const Building& building) {
    for (Item* i : building.getMusicPlayers())
        if (auto* p = dynamic_cast<MusicPlayer*>(i))
            for (const MusicChannel& c : p->channels)
                if (c.regionId == region.id) return p;
    return nullptr;
}

MusicPlayer* regionInputPlayer(const Region& region, const Building& building) {
    for (Item* i : building.getMusicPlayers())
        if (auto* p = dynamic_cast<MusicPlayer*>(i); p && p->region_id == region.id) return p;
    return nullptr;
}

bool hasUniversalRemote(const Building& building) {
    return std::any_of(building.items.begin(), building.items.end(), [](const auto& i) { return i && isRemote(*i); });
}

QWidget* makeRemoteTile(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, bool thumbnail,
                        QWidget* parent) {
    if (!remote || !remote->getRemote(building)) return nullptr;
    return new URRemoteView(ctx, remote, building, thumbnail, nullptr, parent);
}

// ---- the group tile -------------------------------------------------------------

GroupView::GroupView(ItemViewRegistry& views, const std::shared_ptr<ItemGroup>& group, bool thumbnail,
                     QWidget* parent)
    : QWidget(parent), views_(views), group_(group), thumbnail_(thumbnail) {
    setObjectName(QStringLiteral("groupView"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.tight, QMargins());
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("groupButton"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    t.applyButton(button, t.groupButtonStyle);
    button_ = button;
    auto* inside = new QVBoxLayout(button);
    const int margin = thumbnail ? 0 : m.gap;
    inside->setContentsMargins(margin, margin, margin, margin);
    Item* master = group ? groupMaster(*group) : nullptr;
    const Building* b = master ? master->getBuilding() : nullptr;
    if (const auto item = b ? sharedItem(*b, master) : nullptr) {
        tile_ = views_.makeThumbnail(item, button);
        if (tile_) {
            tile_->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(tile_);
        }
    }
    col->addWidget(button, 1);
    if (thumbnail) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    name_ = page::plainLabel(group ? group->name : QString(), this, {.color = t.textColor, .align = Qt::AlignCenter});
    name_->setObjectName(QStringLiteral("groupName"));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(name_);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        longPress();
    });
    button->installEventFilter(this);
    SecondaryPress::attach(button, [this] { longPress(); });
    connect(button, &QPushButton::clicked, this, [this] {
        // A tap may rebuild the pop-up's tiles, deleting this one.
        const bool wasLongPress = longPressed_;
        longPressed_ = false;
        if (!wasLongPress) tap();
    });
}

bool GroupView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == button_) {
        if (e->type() == QEvent::MouseButtonPress) {
            longPressed_ = false;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) hold_.start();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            hold_.stop();
        }
    }
    if (watched == name_ && e->type() == QEvent::Resize && name_) {
        if (const auto g = group_.lock())
            name_->setText(name_->fontMetrics().elidedText(g->name, Qt::ElideRight, name_->width()));
    }
    return QWidget::eventFilter(watched, e);
}

void GroupView::tap() {
    const auto g = group_.lock();
    if (!g || thumbnail_) return;
    Item* master = groupMaster(*g);
    const auto* lead = dynamic_cast<const OnOffItem*>(master);
    if (!lead) return;
    const bool on = lead->st() == 0;
    for (Item* member : groupMembers(*g)) {
        const auto* s = dynamic_cast<const OnOffItem*>(member);
        if (!s) continue;
        try {
            s->sendOnOff(on);
        } catch (const std::exception& e) {
            qCInfo(lcUiDialogs) << "group" << g->id << "member" << member->id << "not switched:" << e.what();
        }
    }
}

void GroupView::longPress() {
    const auto g = group_.lock();
    if (!g || thumbnail_) return;
    const auto members = groupMembers(*g);
    if (members.empty()) return;
    const Building* b = members.front()->getBuilding();
    const auto first = b ? sharedItem(*b, members.front()) : nullptr;
    if (first) views_.openDialog(first, this);
}

// ---- the item tile --------------------------------------------------------------

ItemView::ItemView(const std::shared_ptr<Item>& item, QWidget* mainView, QWidget* parent)
    : QWidget(parent), main_(mainView) {
    setObjectName(QStringLiteral("regionItemView"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.tight, QMargins());
    main_->setParent(this);
    col->addWidget(main_, 1);
    name_ = new FitLabel(item ? item->name() : QString(), kItemNamePx, this);
    name_->setAlignment(Qt::AlignCenter);
    name_->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
    name_->setObjectName(QStringLiteral("itemName"));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    name_->setFixedHeight(name_->fontMetrics().height() + 2);
    col->addWidget(name_);
    std::tie(fade_, fadeIn_) = fadeIn(name_, kFadeMs);
    if (item) name_->setToolTip(item->name());
}

double ItemView::nameOpacity() const { return fade_->opacity(); }

void ItemView::revealName() {
    if (revealing_) return;
    revealing_ = true;
    fadeIn_->start();
}

void ItemView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (name_->toolTip().size())
        name_->setText(name_->fontMetrics().elidedText(name_->toolTip(), Qt::ElideRight, std::max(1, width())));
    static_cast<void>(e);
    if (!revealing_) {
        QPointer<ItemView> self(this);
        QTimer::singleShot(kRevealMs, this, [self] {
            if (self) self->revealName();
        });
    }
}

// ---- the grid -------------------------------------------------------------------

int RegionDialogContent::columnsFor(int width) { return std::max(1, int(std::ceil(double(width) / kColumnWidth))); }

RegionDialogContent::RegionDialogContent(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("regionContent"));
    auto* col = page::column(this, 0, QMargins());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("regionGridBody"));
    body_->setAttribute(Qt::WA_StyledBackground);
    body_->setStyleSheet(QStringLiteral("#regionGridBody{background:transparent;}"));
    // Left to right in every language.
    body_->setLayoutDirection(Qt::LeftToRight);
    grid_ = new QGridLayout(body_);
    grid_->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid_->setSpacing(m.gap);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    if (!region) return;
    // One view per link of a camera to this region, where the cameras are
    // offered at all (their tab's setting); full screen only from a
    // landscape window.
    const QWidget* win = parent ? parent->window() : nullptr;
    const bool portrait = !win || win->height() >= win->width();
    const bool cameras = kCameraTabButton.get(*ctx.engine.settings);
    for (const auto& camera : building.cameras) {
        if (!camera || !cameras) continue;
        for (const auto& link : camera->getCameraRegions(building))
            if (link->region_id == region->id) cameras_ << new CameraView(building, link, false, portrait, body_);
    }
    for (const auto& g : regionGroups(*region, building)) tiles_ << new GroupView(*ctx.itemViews, g, false, body_);
    const auto& views = *ctx.itemViews;
    for (const auto& item : regionItems(*region, building)) {
        const auto kind = item->kind();
        const ItemViewRegistry::Views* family = kind ? views.viewsOf(*kind) : nullptr;
        // A family without a main view has no tile here.
        if (!family || !family->mainView) continue;
        QWidget* main = views.makeView(item, body_);
        if (!main) continue;
        tiles_ << new ItemView(item, main, body_);
    }
    if (!hasUniversalRemote(building) || !building.remotes) return;
    for (const auto& remote : building.remotes->remotesOfRegion(region->id)) {
        if (!remote || !remote->isvalid(building)) continue;
        if (QWidget* tile = makeRemoteTile(ctx, remote, building, false, body_)) tiles_ << tile;
    }
}

QList<GroupView*> RegionDialogContent::groupViews() const {
    QList<GroupView*> out;
    for (QWidget* w : tiles_)
        if (auto* g = qobject_cast<GroupView*>(w)) out << g;
    return out;
}

QList<ItemView*> RegionDialogContent::itemViews() const {
    QList<ItemView*> out;
    for (QWidget* w : tiles_)
        if (auto* v = qobject_cast<ItemView*>(w)) out << v;
    return out;
}

void RegionDialogContent::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layOut();
}

void RegionDialogContent::layOut() {
    const int available = std::max(1, width() - 2 * m.gap);
    const int columns = columnsFor(available);
    const int w = std::max(1, (available - (columns - 1) * m.gap) / columns);
    for (QWidget* v : tiles_) grid_->removeWidget(v);
    for (QWidget* v : cameras_) grid_->removeWidget(v);
    const int first = int(cameras_.size());
    for (int i = 0; i < cameras_.size(); ++i) {
        cameras_[i]->setFixedSize(available, cameras_[i]->heightForWidth(available));
        grid_->addWidget(cameras_[i], i, 0, 1, columns, Qt::AlignTop | Qt::AlignLeft);
    }
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setFixedSize(w, int(w / kTileRatio));
        grid_->addWidget(tiles_[i], first + i / columns, i % columns, Qt::AlignTop | Qt::AlignLeft);
    }
    grid_->setRowStretch(first + int((tiles_.size() + columns - 1) / columns), 1);
    grid_->setColumnStretch(columns, 1);
    columns_ = columns;
}

// ---- the frame ------------------------------------------------------------------

RegionDialogFrame::RegionDialogFrame(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                                     QWidget* parent)
    : QWidget(parent), ctx_(ctx), region_(region), buildingId_(building.id) {
    setObjectName(QStringLiteral("regionFrame"));
    build();
}

std::shared_ptr<Region> RegionDialogFrame::region() const { return region_.lock(); }
Building* RegionDialogFrame::building() const { return findBuilding(*ctx_.engine.session, buildingId_); }

QList<QWidget*> RegionDialogFrame::views() const {
    QList<QWidget*> out;
    if (content_)
        for (ItemView* v : content_->itemViews()) out << v->mainView();
    return out;
}

int RegionDialogFrame::columns() const { return content_ ? content_->columns() : 0; }

double RegionDialogFrame::barOpacity() const { return fade_ ? fade_->opacity() : 0.0; }

void RegionDialogFrame::build() {
    const QWidget* win = window();
    const QSize screen = win && win != this ? win->size() : size();
    landscape_ = screen.width() > screen.height();
    built_ = true;
    if (!root_) {
        root_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        root_->setContentsMargins(0, 0, 0, 0);
        root_->setSpacing(m.gap);
    }
    while (QLayoutItem* it = root_->takeAt(0)) delete it;
    for (QWidget* old : {static_cast<QWidget*>(content_), bar_})
        if (old) {
            old->hide();
            old->deleteLater();
        }
    content_ = nullptr;
    bar_ = nullptr;
    actions_.clear();
    allOff_ = allOn_ = volume_ = input_ = nullptr;
    fade_ = nullptr;
    fadeIn_ = nullptr;
    Building* b = building();
    const auto r = region();
    if (!b || !r) return;
    const ThemeManager& t = DialogOverlay::theme();
    // The bar's buttons, in order.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("regionBar"));
    if (regionHasSwitches(*r, *b)) {
        allOff_ = signButton(Sign::bulbOff, texts::allOffTooltip, QStringLiteral("allOffButton"), bar);
        allOn_ = signButton(Sign::bulbOn, texts::allOnTooltip, QStringLiteral("allOnButton"), bar);
        connect(allOff_, &QPushButton::clicked, this, [this] { allSwitch(false); });
        connect(allOn_, &QPushButton::clicked, this, [this] { allSwitch(true); });
        actions_ << allOff_ << allOn_;
    }
    if (regionVolumePlayer(*r, *b)) {
        volume_ = signButton(Sign::speaker, texts::regionVolumeTooltip, QStringLiteral("volumeButton"), bar);
        connect(volume_, &QPushButton::clicked, this, &RegionDialogFrame::openVolume);
        actions_ << volume_;
    }
    if (regionInputPlayer(*r, *b)) {
        input_ = signButton(Sign::input, texts::regionInputTooltip, QStringLiteral("inputButton"), bar);
        connect(input_, &QPushButton::clicked, this, &RegionDialogFrame::openInput);
        actions_ << input_;
    }
    content_ = new RegionDialogContent(ctx_, r, *b, this);
    // Built again in a frame on screen, the new parts are shown explicitly.
    content_->show();
    if (actions_.isEmpty()) {
        delete bar;
        root_->setDirection(QBoxLayout::TopToBottom);
        root_->addWidget(content_, 1);
        return;
    }
    bar->show();
    bar_ = bar;
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setStyleSheet(QStringLiteral("#regionBar{background-color:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(regionColor(*r, *b, t.regionDefaultBorder)))
                            .arg(kBarRadius));
    auto* buttons = new QBoxLayout(landscape_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, bar_);
    buttons->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    buttons->setSpacing(m.gap);
    buttons->addStretch(1);
    for (QPushButton* a : actions_) buttons->addWidget(a, 0, Qt::AlignCenter);
    buttons->addStretch(1);
    std::tie(fade_, fadeIn_) = fadeIn(bar_, kBarFadeMs);
    if (barRevealed_) fade_->setOpacity(1.0);
    // Portrait: the content, the bar under it; landscape: the bar at the
    // start of the reading direction, then the content.
    root_->setDirection(landscape_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (landscape_) {
        root_->addWidget(bar_);
        root_->addWidget(content_, 1);
    } else {
        root_->addWidget(content_, 1);
        root_->addWidget(bar_);
    }
}

void RegionDialogFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    QPointer<RegionDialogFrame> self(this);
    QTimer::singleShot(kBarRevealMs, this, [self] {
        if (self) self->revealBar();
    });
}

void RegionDialogFrame::revealBar() {
    if (barRevealed_) return;
    barRevealed_ = true;
    if (fadeIn_) fadeIn_->start();
}

void RegionDialogFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QWidget* win = window();
    const QSize screen = win && win != this ? win->size() : size();
    // Built again after the resize is over, never inside its layout pass.
    if ((screen.width() > screen.height()) != landscape_ && !rebuildQueued_) {
        rebuildQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildQueued_ = false;
                const QWidget* w = window();
                const QSize now = w && w != this ? w->size() : size();
                if ((now.width() > now.height()) != landscape_) build();
            },
            Qt::QueuedConnection);
    }
}

void RegionDialogFrame::allSwitch(bool on) {
    const Building* b = building();
    const auto r = region();
    if (!b || !r) return;
    try {
        switchRegion(*r, *b, on);
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "region" << r->id << "not switched:" << e.what();
    }
}

void RegionDialogFrame::openVolume() {
    // The sheet of the player that serves the region, limited to it.
    const Building* b = building();
    const auto r = region();
    MusicPlayer* player = (b && r) ? regionVolumePlayer(*r, *b) : nullptr;
    if (!player) return;
    for (const auto& item : b->items)
        if (item.get() == player)
            showVolumeBottomSheet(
                ctx_, {.owner = this, .player = std::dynamic_pointer_cast<MusicPlayer>(item), .reg = r->id});
}

void RegionDialogFrame::openInput() {
    const Building* b = building();
    const auto r = region();
    MusicPlayer* player = (b && r) ? regionInputPlayer(*r, *b) : nullptr;
    if (!player) return;
    std::weak_ptr<Item> held;
    for (const auto& item : b->items)
        if (item.get() == player) held = item;
    openDialog<PickerDialog<VolumeInput>>(
        this, say(texts::chooseInput), player->volume.inputs, [](const VolumeInput& in) { return in.title; },
        [held](const VolumeInput& in) {
            const auto p = std::dynamic_pointer_cast<MusicPlayer>(held.lock());
            if (!p) return;
            p->volume.input = in.id;
            try {
                p->sendSetOptionCommand();
            } catch (const std::exception& e) {
                qCInfo(lcUiDialogs) << "input of player" << p->id << "not sent:" << e.what();
            }
        });
}

// ---- the pop-up -----------------------------------------------------------------

QString RegionDialog::heroTag(std::int64_t regionId) { return QStringLiteral("region-") + QString::number(regionId); }

BaseDialogStructure::Options RegionDialog::optionsFor(const Region* region, const Building& building) {
    const QColor fallback = DialogOverlay::theme().regionDefaultBorder;
    Options o;
    o.title = region ? region->name : QString();
    o.borderColor = region ? regionColor(*region, building, fallback) : fallback;
    return o;
}

RegionDialog::RegionDialog(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building)
    : BaseDialogStructure(optionsFor(region.get(), building)), ctx_(ctx), auth_(*ctx.engine.auth), region_(region),
      buildingId_(building.id) {
    setObjectName(QStringLiteral("regionDialog"));
    setProperty("heroTag", heroTag(region ? region->id : 0));
    if (building.isAdmin) {
        palette_ = signButton(Sign::palette, texts::regionColorTooltip, QStringLiteral("paletteButton"), surface());
        connect(palette_, &QPushButton::clicked, this, &RegionDialog::openColors);
        leftBar()->addWidget(palette_, 0, Qt::AlignVCenter);
    }
    edit_ = signButton(Sign::pencil, texts::regionRenameTooltip, QStringLiteral("editButton"), surface());
    connect(edit_, &QPushButton::clicked, this, &RegionDialog::startRename);
    leftBar()->addWidget(edit_, 0, Qt::AlignVCenter);
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    frame_ = new RegionDialogFrame(ctx_, region, building, content());
    col->addWidget(frame_, 1);
}

std::shared_ptr<Region> RegionDialog::region() const { return region_.lock(); }
Building* RegionDialog::building() const { return findBuilding(*ctx_.engine.session, buildingId_); }

void RegionDialog::setRenameRequest(RenameRequest request) { renameRequest() = std::move(request); }

void RegionDialog::openColors() {
    const auto r = region();
    Building* b = building();
    if (!r || !b) return;
    QPointer<RegionDialog> self(this);
    openDialog<RegionColorSelector>(this, *ctx_.engine.session, r, *b, [self] {
        if (self) self->rebuild();
    });
}

void RegionDialog::startRename() {
    const auto r = region();
    if (!r) return;
    QPointer<RegionDialog> self(this);
    const std::int64_t id = r->id;
    const std::weak_ptr<Region> weak = r;
    Auth* auth = &auth_;
    const AccountClient account = ctx_.account();
    openDialog<RenameDialog>(
        this, *ctx_.engine.messages, r->name, say(texts::enterRegionName), 0,
        [self, id, weak, auth, account](const QString& name) {
            account.messages().display(say(texts::pleaseWait), say(texts::connectingToServer));
            Json params = Json::object();
            params["id"] = std::to_string(id);
            params["name"] = toStd(name);
            sendRename(account, std::move(params),
                       [self, weak, auth, messages = &account.messages(), name](const QString& reply) {
                           // The wait ends with its request; a reply taken shows its own message.
                           messages->end(say(texts::pleaseWait), say(texts::connectingToServer));
                           if (self) {
                               self->applyRename(name, reply);
                               return;
                           }
                           // The pop-up has closed: the model still takes the new name.
                           if (const auto region = weak.lock()) {
                               const auto decoded = reply.isEmpty() ? std::nullopt : parseJson(reply);
                               if (decoded && decoded->is_object() && decoded->value("msg", Json()) == Json("ok")) {
                                   region->name = name;
                                   auth->save();
                               }
                           }
                       });
        },
        RenameDialog::nameEntry());
}

void RegionDialog::applyRename(const QString& name, const QString& reply) {
    if (reply.isEmpty()) return;  // the request has said what failed
    const auto decoded = parseJson(reply);
    if (!decoded || !decoded->is_object()) {
        qCInfo(lcUiDialogs) << "region rename reply is no JSON object";
        return;
    }
    const auto msg = decoded->find("msg");
    if (msg == decoded->end() || !msg->is_string() || msg->get<std::string>() != "ok") return;
    const auto r = region();
    if (!r) return;
    r->name = name;
    auth_.save();
    rebuild();
    ctx_.engine.messages->display(QString(), say(texts::changesDone));
}

void RegionDialog::rebuild() {
    const auto r = region();
    Building* b = building();
    if (!r || !b) return;
    const Options o = optionsFor(r.get(), *b);
    titleLabel()->setText(*o.title);
    setBorderColor(*o.borderColor);
    auto* col = static_cast<QVBoxLayout*>(content()->layout());
    RegionDialogFrame* old = frame_;
    frame_ = new RegionDialogFrame(ctx_, r, *b, content());
    col->replaceWidget(old, frame_);
    old->hide();
    old->deleteLater();
    frame_->show();
    frame_->revealBar();
}

}  // namespace mahal
