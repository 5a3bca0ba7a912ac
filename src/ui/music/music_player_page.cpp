/*
 * Builds the music page of a building and keeps it in step with its page controller. build() drops
 * everything and makes the app bar, the view of the chosen storage mode and the bottom strip
 * again; it runs on the controller's changed signal and when a resize crosses a width limit.
 * Smaller changes take shorter roads: playerReported updates the title and the play bar,
 * tabChanged switches the tab, and a board change replaces the app bar alone. Tab contents, the
 * card view, the upload list and the Bluetooth settings come through hooks in ctx.openers.music.
 */
#include "ui/music/music_player_page.h"

#include "ui/items/music_player/bluetooth_config_dialog.h"

#include "core/json.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_items.h"
#include "core/l10n/texts_music_page.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "services/urls.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/context/openers.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/music/playlist_tabs.h"
#include "ui/music/server_tabs.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_device_view.h"
#include "ui/music/music_play_bar.h"
#include "ui/music/volume_sheet.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/appbar_button.h"
#include "ui/widgets/connection_status.h"
#include "ui/images/icon_font.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

Icon storageIcon(UsingStorage s) {
    switch (s) {
    case UsingStorage::local: return Icon::laptop;
    case UsingStorage::sd: return Icon::sd_card;
    default: return Icon::cloud;
    }
}

// One table feeds both forms of the app bar, so the row of buttons and the menu offer the same
// actions in the same order. The enum value goes with each entry to handleButtonClick(), and name
// becomes the object name in either form.
struct ActionRow {
    MusicPlayerPageButton button;
    Icon icon;
    const Tr& text;
    const char* name;
};
const ActionRow kActions[] = {
    {MusicPlayerPageButton::bluetooth, Icon::bluetooth, texts::musicBluetoothSettings, "bluetoothButton"},
    {MusicPlayerPageButton::help, Icon::help_outline, texts::musicHelp, "helpButton"},
    {MusicPlayerPageButton::volume, Icon::volume_up, texts::musicVolumeSetting, "volumeButton"},
    {MusicPlayerPageButton::rename, Icon::edit, texts::musicRename, "renameButton"},
};

// The icon-only tabs of each mode.
std::vector<Icon> tabIcons(UsingStorage s) {
    // The position in the list is the tab index that the button hands to changeTab(), so the order
    // here must match the order in which the tab hooks number their pages. The card mode has no
    // tabs.
    switch (s) {
    case UsingStorage::server: return {Icon::home, Icon::music_note, Icon::person, Icon::queue_music, Icon::search};
    case UsingStorage::local: return {Icon::music_note, Icon::person, Icon::folder, Icon::favorite};
    default: return {};
    }
}

// The upload indicator's animation, as its file describes it.
struct UploadAnimation {
    int periodMs = 1400;
    double rise = 0.35;  // how far the arrow climbs, of the box
    static const UploadAnimation& standard() {
        static const UploadAnimation a = [] {
            UploadAnimation out;
            QFile file(QStringLiteral(":/ui/animations/uploading.json"));
            const auto j = file.open(QIODevice::ReadOnly) ? parseJson(file.readAll().toStdString()) : std::nullopt;
            try {
                // A missing file takes the same path as bad values: it is logged and the defaults
                // stay. A value assigned before a later one throws is kept.
                if (!j) throw JsonTypeError("missing or not JSON");
                // The clamps bound what the file can ask for: a periodMs of 50 becomes 100 and one
                // of 20000 becomes 10000.
                out.periodMs = int(std::clamp<std::int64_t>(json_read::integer(*j, "periodMs", 1400), 100, 10000));
                out.rise = std::clamp(json_read::real(*j, "rise", 0.35), 0.0, 1.0);
            } catch (const std::exception& e) {
                qCWarning(lcUiMusic) << "uploading animation not read:" << e.what();
            }
            return out;
        }();
        return a;
    }
};

}  // namespace

// ---- the upload indicator -----------------------------------------------------------

MusicUploadIndicator::MusicUploadIndicator(ShellContext& ctx, MusicUploadState* state, MusicPlayerPageController* page,
                                           QWidget* parent)
    : QPushButton(parent), ctx_(ctx), state_(state), page_(page), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("uploadIndicator"));
    setFixedSize(35, 35);
    setFlat(true);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(UploadAnimation::standard().periodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
    if (state) connect(state, &MusicUploadState::changed, this, &MusicUploadIndicator::follow);
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto& open = ctx_.openers.music.uploads) {
            if (page_) open(*page_, this);
        } else
            qCInfo(lcUiMusic) << "no upload list in this shell";
    });
    follow();
}

bool MusicUploadIndicator::animating() const { return animation_->state() == QAbstractAnimation::Running; }

// Brings visibility and animation in line with the upload state; a null state counts as no upload.
// Starting only when not running keeps repeated changed signals from throwing the arrow back to
// its start, and stopping ends the repaints of a hidden button.
void MusicUploadIndicator::follow() {
    const bool on = state_ && state_->uploading();
    setVisible(on);
    if (on && !animating()) animation_->start();
    if (!on && animating()) animation_->stop();
}

void MusicUploadIndicator::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    const UploadAnimation& a = UploadAnimation::standard();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) * 0.7;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    // The tray, and the arrow climbing out of it and fading.
    p.setPen(QPen(t.textColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
    // phase_ runs from 0 to 1 in each loop. In the 35 pixel button side is 24.5, so at the default
    // rise the arrow climbs 0.35 * 24.5, about 8.6 pixels, while its opacity falls from 1 to 0.3.
    const double lift = a.rise * side * phase_;
    QColor c = t.accent;
    c.setAlphaF(1.0 - 0.7 * phase_);
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double x = box.center().x(), top = box.top() + side * 0.25 - lift, bottom = box.bottom() - side * 0.2 - lift;
    p.drawLine(QPointF(x, bottom), QPointF(x, top));
    p.drawLine(QPointF(x, top), QPointF(x - side * 0.22, top + side * 0.22));
    p.drawLine(QPointF(x, top), QPointF(x + side * 0.22, top + side * 0.22));
}

// ---- the page -----------------------------------------------------------------------

QString MusicPlayerPage::routeName() { return QStringLiteral("/musicPlayer"); }

// Without a page controller the page still opens, with just the back button in its bar. The order
// counts: the mode controllers get the player before build(), at the end, makes the first tab.
MusicPlayerPage::MusicPlayerPage(ShellContext& ctx, Building& building, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    page::setUp(this, QStringLiteral("musicPlayerPage"), page::theme(ctx));
    root_ = page::column(this, 0, QMargins());
    controller_ = openMusicPageController(ctx_, building);
    if (controller_) {
        // The mode controllers take the page's player.
        if (const auto& takePlayer = ctx_.openers.music.playerChanged) takePlayer(*controller_);
        controller_->serverController().updatePlayer(controller_->player());
        connect(controller_, &MusicPlayerPageController::changed, this, &MusicPlayerPage::build);
        connect(controller_, &MusicPlayerPageController::playerReported, this, &MusicPlayerPage::refreshPlayer);
        connect(controller_, &MusicPlayerPageController::tabChanged, this, &MusicPlayerPage::showTab);
    }
    if (ctx_.engine.knx) connect(ctx_.engine.knx, &KnxDeviceController::changed, this, [this] {
        // The board's connection shows in the app bar; the rest stays.
        if (bar_) {
            // appBar() already points actions_, title_ and the like at the new widgets, so the old
            // bar can be deleted right after. The new one is made under a visible page and starts
            // hidden, hence the show().
            QWidget* fresh = appBar();
            root_->replaceWidget(bar_, fresh);
            delete bar_;
            bar_ = fresh;
            bar_->show();
        }
    });
    build();
}

// Finds a button only in the wide form: with the menu in use actions_ is empty and the result is
// null, as it is for an action that is not offered.
QPushButton* MusicPlayerPage::actionButton(MusicPlayerPageButton b) const {
    for (QPushButton* a : actions_)
        if (a->property("musicAction").toInt() == int(b)) return a;
    return nullptr;
}

// The two limits measure different things: narrow_ follows the page's own width, buttons_ the
// window's. Only crossing one of them rebuilds, and the rebuild is queued so that widgets are not
// replaced in the middle of the resize.
void MusicPlayerPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = width();
    const int win = window() ? window()->width() : w;
    if ((w < kNarrowBelow) != narrow_ || (win > kButtonsAbove) != buttons_)
        QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
}

void MusicPlayerPage::build() {
    ++builds_;
    narrow_ = width() < kNarrowBelow;
    buttons_ = (window() ? window()->width() : width()) > kButtonsAbove;
    // The old widgets are hidden at once but deleted later, since build() can run from a signal
    // raised while one of them is still handling a click. Deleting the layout item does not delete
    // its widget.
    while (QLayoutItem* item = root_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointed into the widgets just dropped. tabButtons_ must be empty before
    // makeModeView(), whose showTab() walks it; the new buttons come afterwards, in placeBottom(),
    // and take their checked state from the controller.
    playBar_ = nullptr;
    tabBar_ = nullptr;
    tabs_ = nullptr;
    tabButtons_.clear();
    bar_ = appBar();
    root_->addWidget(bar_);
    modeView_ = makeModeView();
    root_->addWidget(modeView_, 1);
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("musicBottom"));
    root_->addWidget(bottom_);
    placeBottom();
}

// Makes a complete new bar and returns it without placing it; build() and the board's change
// handler put it in the layout. The members for its parts are reset first, so a part not made this
// time, such as the menu in the wide form, reads as null.
QWidget* MusicPlayerPage::appBar() {
    const ThemeManager& t = page::theme(ctx_);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("musicAppBar"));
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m.tight, 0, m.tight, 0);
    row->setSpacing(m.tight);
    row->addWidget(page::backButton(ctx_, this));
    actions_.clear();
    more_ = nullptr;
    menu_ = nullptr;
    upload_ = nullptr;
    title_ = nullptr;
    storage_ = nullptr;
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) {
        row->addStretch(1);
        return bar;
    }
    title_ = new QPushButton(player->name(), bar);
    title_->setObjectName(QStringLiteral("playerTitle"));
    title_->setFlat(true);
    title_->setLayoutDirection(Qt::RightToLeft);
    QFont f = title_->font();
    f.setPointSize(m.titlePt);
    title_->setFont(f);
    connect(title_, &QPushButton::clicked, this, &MusicPlayerPage::changePlayer);
    row->addWidget(title_);
    storage_ = new AppbarButton(QString(), t, {.action = [this] { changeUsingStorage(); }, .background = t.musicIndigo});
    storage_->setParent(bar);
    storage_->setObjectName(QStringLiteral("storageButton"));
    storage_->setIcon(iconIcon(storageIcon(player->usingStorage), t.buildingCardText, 15));
    storage_->setToolTip(usingStorageTitle(player->usingStorage));
    row->addWidget(storage_);
    row->addStretch(1);
    if (const KnxDevice* board = player->getDevice()) {
        auto* status = new ConnectionStatus(*board, std::nullopt, bar);
        status->setObjectName(QStringLiteral("playerConnection"));
        row->addWidget(status);
    }
    upload_ = new MusicUploadIndicator(ctx_, ctx_.musicUploads, controller_, bar);
    row->addWidget(upload_);
    const Building* b = controller_->building();
    // None: the button is not offered.
    const bool bluetooth = b && b->isAdmin && player->hasBT && ctx_.openers.music.bluetooth;
    if (buttons_) {
        for (const ActionRow& a : kActions) {
            if (a.button == MusicPlayerPageButton::bluetooth && !bluetooth) continue;
            QPushButton* button = page::barButton(iconIcon(a.icon, t.textColor, m.smallIcon + 4), say(a.text),
                                                  QString::fromLatin1(a.name), bar);
            button->setProperty("musicAction", int(a.button));
            connect(button, &QPushButton::clicked, this, [this, which = a.button] { handleButtonClick(which); });
            row->addWidget(button);
            actions_ << button;
        }
    } else {
        more_ = new QToolButton(bar);
        more_->setObjectName(QStringLiteral("moreButton"));
        more_->setToolTip(say(texts::musicMore));
        more_->setIcon(iconIcon(Icon::more_vert, t.textColor, m.smallIcon + 4));
        more_->setAutoRaise(true);
        more_->setPopupMode(QToolButton::InstantPopup);
        more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        menu_ = new QMenu(more_);
        menu_->setObjectName(QStringLiteral("moreMenu"));
        for (const ActionRow& a : kActions) {
            if (a.button == MusicPlayerPageButton::bluetooth && !bluetooth) continue;
            QAction* act = menu_->addAction(iconIcon(a.icon, t.textColor, m.smallIcon), say(a.text));
            act->setObjectName(QString::fromLatin1(a.name));
            act->setData(int(a.button));
            connect(act, &QAction::triggered, this, [this, which = a.button] { handleButtonClick(which); });
        }
        more_->setMenu(menu_);
        row->addWidget(more_);
    }
    return bar;
}

// Asks the hook of the current storage mode for the page. A hook that is not set or returns null
// leaves made empty, and the placeholder label stands in.
QWidget* MusicPlayerPage::tabPage(int index, QWidget* parent) {
    QWidget* made = nullptr;
    const auto player = controller_->player();
    const auto& hooks = ctx_.openers.music;
    if (player->usingStorage == UsingStorage::server && hooks.serverTab)
        made = hooks.serverTab(*controller_, index, parent);
    if (player->usingStorage == UsingStorage::local && hooks.localTab) made = hooks.localTab(*controller_, index, parent);
    if (made) return made;
    auto* placeholder = page::plainLabel(say(texts::musicTabComing), parent,
                                         {.color = page::theme(ctx_).captionColor, .align = Qt::AlignCenter});
    placeholder->setObjectName(QStringLiteral("musicTabPlaceholder"));
    return placeholder;
}

// Each outcome carries the same object name and fills the stretching middle of the column, so the
// strip below stays at the bottom even without a player. Only the last one makes tabs_; in the
// others it stays null and showTab() returns at once.
QWidget* MusicPlayerPage::makeModeView() {
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) {
        auto* none = new QWidget(this);
        none->setObjectName(QStringLiteral("musicModeView"));
        return none;
    }
    if (player->usingStorage == UsingStorage::sd) {
        const auto& sdView = ctx_.openers.music.sdView;
        QWidget* sd = sdView ? sdView(*controller_, this) : nullptr;
        if (!sd) {
            sd = page::plainLabel(say(texts::musicTabComing), this,
                                  {.color = page::theme(ctx_).captionColor, .align = Qt::AlignCenter});
        }
        sd->setObjectName(QStringLiteral("musicModeView"));
        return sd;
    }
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName(QStringLiteral("musicModeView"));
    // Empty holders first, so that a tab's index is its index in the stack from the start. With
    // four tabs just one page is made here, that of the controller's current tab.
    for (int i = 0; i < controller_->tabCount(); ++i) {
        auto* holder = new QWidget(tabs_);
        holder->setObjectName(QStringLiteral("musicTab%1").arg(i));
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        tabs_->addWidget(holder);
    }
    showTab(controller_->tab());
    return tabs_;
}

void MusicPlayerPage::showTab(int index) {
    if (!tabs_ || index < 0 || index >= tabs_->count()) return;
    QWidget* holder = tabs_->widget(index);
    // Each tab's page is made when it is first shown.
    if (holder->layout()->count() == 0) holder->layout()->addWidget(tabPage(index, holder));
    tabs_->setCurrentIndex(index);
    // A checkable button toggles itself when pressed, so pressing the current tab's button would
    // leave it unchecked. Setting every button here checks it again and unchecks the former one.
    for (int i = 0; i < tabButtons_.size(); ++i) tabButtons_[i]->setChecked(i == index);
}

QWidget* MusicPlayerPage::makeTabBar() {
    const ThemeManager& t = page::theme(ctx_);
    auto* bar = new QWidget(bottom_);
    bar->setObjectName(QStringLiteral("musicTabBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, t.musicBarCard);
    bar->setPalette(pal);
    bar->setFixedHeight(44);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m.tight, 0, m.tight, 0);
    const std::vector<Icon> icons = tabIcons(controller_->player()->usingStorage);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("musicTabButton%1").arg(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(iconIcon(icons[i], t.textColor, 24));
        b->setIconSize(QSize(24, 24));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setChecked(int(i) == controller_->tab());
        // The tab shown is the one the controller reports after the call, not i itself, so if it
        // keeps its old tab the page and the buttons stay with it.
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (controller_) controller_->changeTab(int(i));
            showTab(controller_ ? controller_->tab() : 0);
        });
        row->addWidget(b);
        tabButtons_ << b;
    }
    return bar;
}

void MusicPlayerPage::placeBottom() {
    // A widget takes one layout at a time, so the old one goes before a new one is set. The layout
    // does not own the widgets, which are taken off below.
    delete bottom_->layout();
    for (QWidget* w : bottom_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        // Taken out of bottom_ at once, since the deletion waits for the event loop and another
        // placeBottom() before then must not find them again.
        w->setParent(nullptr);
        w->deleteLater();
    }
    playBar_ = nullptr;
    tabBar_ = nullptr;
    tabButtons_.clear();
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) return;
    if (!player->songName.isEmpty() && ctx_.controllers)
        playBar_ = new MusicPlayBarWidget(ctx_, narrow_, player, bottom_);
    if (player->usingStorage != UsingStorage::sd) tabBar_ = makeTabBar();
    // Narrow: the play bar above the tab bar, both over the full width. Otherwise two bars of
    // fixed width at the two ends, and when one is missing the stretch still keeps the other at
    // its end.
    if (narrow_) {
        auto* col = new QVBoxLayout(bottom_);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (playBar_) col->addWidget(playBar_);
        if (tabBar_) col->addWidget(tabBar_);
    } else {
        auto* row = new QHBoxLayout(bottom_);
        row->setContentsMargins(m.gap, m.tight, m.gap, m.gap);
        if (playBar_) {
            playBar_->setFixedWidth(kWidePlayBar);
            row->addWidget(playBar_);
        }
        row->addStretch(1);
        if (tabBar_) {
            tabBar_->setFixedWidth(kWideTabBar);
            row->addWidget(tabBar_);
        }
    }
    // Card mode with nothing playing has neither bar; the strip is then hidden so that its margins
    // take no room.
    bottom_->setVisible(playBar_ || tabBar_);
}

// Handles a report without rebuilding the page. An empty name with a bar on screen gives true !=
// false, and the strip is placed again; an empty name without a bar gives true != true, and
// nothing moves.
void MusicPlayerPage::refreshPlayer() {
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) return;
    if (title_) title_->setText(player->name());
    // The bar comes and goes with the name of what plays; otherwise it is
    // redrawn where it is.
    if (player->songName.isEmpty() != (playBar_ == nullptr)) return placeBottom();
    if (playBar_) playBar_->refresh();
}

void MusicPlayerPage::changePlayer() {
    if (!controller_) return;
    const Building* b = controller_->building();
    if (!b) return;
    std::vector<std::shared_ptr<MusicPlayer>> players;
    for (const auto& item : b->items)
        if (auto p = std::dynamic_pointer_cast<MusicPlayer>(item)) players.push_back(p);
    // The picker can outlast the controller, so its callback holds a guarded pointer and does
    // nothing once the controller is gone.
    QPointer<MusicPlayerPageController> c(controller_);
    openDialog<PickerDialog<std::shared_ptr<MusicPlayer>>>(
        this, say(texts::musicSelectPlayer), std::move(players),
        [](const std::shared_ptr<MusicPlayer>& p) { return p->name(); },
        [c](const std::shared_ptr<MusicPlayer>& p) {
            if (c) c->changePlayer(p);
        });
}

void MusicPlayerPage::changeUsingStorage() {
    if (!controller_) return;
    QPointer<MusicPlayerPageController> c(controller_);
    openDialog<PickerDialog<UsingStorage>>(
        this, say(texts::musicSelectStorage), controller_->storageChoices(),
        [](const UsingStorage& s) { return usingStorageTitle(s); },
        [c](const UsingStorage& s) {
            if (c) c->changeUsingStorage(s);
        });
}

// Both the bar's buttons and the menu's entries end here. The player is looked up at the press, so
// the action goes to the one chosen now, not the one the bar was built with.
void MusicPlayerPage::handleButtonClick(MusicPlayerPageButton button) {
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) return;
    switch (button) {
    case MusicPlayerPageButton::rename:
        openDialog<RenameDialog>(this, *ctx_.engine.messages, player->name(), say(texts::musicEnterName), 0,
                                 [self = QPointer<MusicPlayerPage>(this)](const QString& name) {
                                     if (self) self->rename(name);
                                 },
                                 RenameDialog::nameEntry());
        return;
    case MusicPlayerPageButton::volume: showVolumeBottomSheet(ctx_, {.owner = this, .player = player}); return;
    case MusicPlayerPageButton::help: showHelp(ctx_, this, QStringLiteral("music")); return;
    case MusicPlayerPageButton::bluetooth:
        if (const auto& open = ctx_.openers.music.bluetooth)
            open(player, this);
        else
            qCInfo(lcUiMusic) << "no Bluetooth settings in this shell";
        return;
    }
}

// Renames the player on the server first and locally only after it agrees, so a refused or lost
// request leaves the old name in place. The reply handler uses no page member, so the page can be
// closed while the request runs.
void MusicPlayerPage::rename(const QString& name) {
    const auto player = controller_ ? controller_->player() : nullptr;
    if (!player) return;
    if (name.trimmed().isEmpty()) {
        ctx_.engine.messages->display(QString(), say(texts::nameCannotBeEmpty));
        return;
    }
    // The reply handler takes this waiting message down by calling end() with the same two texts,
    // so the pairs must stay alike.
    ctx_.engine.messages->display(say(texts::pleaseWait), say(texts::downloadingFromServer));
    Json params = Json::object();
    params["id"] = std::to_string(player->id);
    params["name"] = toStd(name);
    params["building_id"] = std::to_string(player->building_id);
    // The player is held weakly, so the request does not keep it alive, and the controller through
    // a guarded pointer. auth and messages are plain pointers and must outlive the request.
    std::weak_ptr<MusicPlayer> held = player;
    QPointer<MusicPlayerPageController> c(controller_);
    Auth* auth = ctx_.engine.auth;
    UserMessages* messages = ctx_.engine.messages;
    ItemDialog::sendRenameRequest(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), Urls::renameItem,
                                  std::move(params), [held, c, auth, messages, name](const QString& reply) {
        messages->end(say(texts::pleaseWait), say(texts::downloadingFromServer));
        const auto decoded = reply.isEmpty() ? std::nullopt : parseJson(reply);
        const auto p = held.lock();
        // Success needs an object whose msg is "ok". An empty reply, text that is not JSON, an
        // array or another msg all fail.
        const bool ok = decoded && decoded->is_object() && decoded->value("msg", Json()) == "ok";
        if (!ok || !p) {
            // Only a rename the server took is reported done.
            qCInfo(lcUiMusic) << "player rename refused or failed:" << (decoded ? "server refused" : "no reply");
            messages->display(QString(), say(texts::musicRenameFailed));
            return;
        }
        // The name is set before save() and before playerReported, so that both the saving and
        // refreshPlayer() come after the change.
        p->storedName = name;
        auth->save();
        if (c) Q_EMIT c->playerReported();
        messages->display(QString(), say(texts::doneSuccessfully));
    });
}

// Does nothing without a router or in a building without a music player. Open dialogs are closed
// before the push, so none stays over the new page.
void openMusicPage(ShellContext& ctx, Building& building) {
    if (!ctx.router) return;
    if (building.getMusicPlayers().empty()) return;
    if (DialogStack* dialogs = DialogStack::of(ctx.router)) dialogs->closeAll();
    ctx.router->push(MusicPlayerPage::routeName(), new MusicPlayerPage(ctx, building));
}

// Registers the ways to open the page and runs the installers of the other music screens. The
// lambdas keep the address of ctx, so ctx must outlive them.
void installMusicPage(ShellContext& ctx) {
    ShellContext* c = &ctx;
    ctx.openers.features[BuildingFeature::Music] = [c](Building& building, QWidget*) { openMusicPage(*c, building); };
    musicPlayerRoads(*ctx.engine.session).openPage = [c](MusicPlayer& player, QObject*) {
        if (Building* b = player.getBuilding()) openMusicPage(*c, *b);
    };
    installVolumeSheet(ctx);
    installLocalMusicScreens(ctx);
    installLibraryScreens(ctx);
    installPlaylistScreens(ctx);
    // Set only when empty, so an opener installed earlier stays in place; with none at all,
    // appBar() would not offer the Bluetooth action.
    if (!ctx.openers.music.bluetooth)
        ctx.openers.music.bluetooth = [messages = ctx.engine.messages](const std::shared_ptr<MusicPlayer>& player,
                                                                       QWidget* owner) {
            openBluetoothConfig(*messages, player, owner);
        };
}

}  // namespace mahal
