/*
 * Shows the folder on a player's card as a grid of tiles under a bar of actions. The view hands
 * taps, long presses and action buttons to the MusicSdController, whose changed signal runs
 * refresh. That reads the entries back and rebuilds only what differs from the keys remembered at
 * the last pass. A long press can also open a small dialog that renames or deletes one folder. The
 * opener installed at the end puts the same view over a play bar, for a player given by the
 * caller.
 */
#include "ui/music/music_sd_view.h"

#include "core/l10n/texts_music_local.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_play_bar.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/music_picture.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace tl = texts::music_local;

// Carries the selection as well as the picture, so a grid reset with these tiles needs no
// setSelected afterwards.
MusicTile cardTile(const Song& s) {
    MusicTile t;
    t.title = s.name;
    t.asset = musicAssetImage(fileTypeIcon(s.fileType));
    t.iconAbove = true;
    t.selected = s.selected;
    return t;
}

// Identifies an entry by path and type number, e.g. "/a" with type 2 gives "/a|2". The selection
// is left out on purpose: selecting an entry must not look like a new folder content to refresh.
QString entryKey(const Song& s) { return s.path + u'|' + QString::number(int(s.fileType)); }

// A square button of the folder dialog: its sign over its text.
QToolButton* squareButton(Icon icon, const QString& text, const QColor& colour, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(iconIcon(icon, colour, 28));
    b->setIconSize(QSize(28, 28));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(56, 56);
    b->setStyleSheet(QStringLiteral("QToolButton{color:%1;}").arg(ThemeManager::css(colour)));
    return b;
}

}  // namespace

MusicSDView::MusicSDView(UserMessages& messages, MusicSdController& controller, QWidget* parent)
    : MusicTabFrame(parent), messages_(messages), controller_(&controller) {
    setObjectName(QStringLiteral("musicSdView"));
    grid_ = new MusicTileGrid(kColumn, kTileAspect, this);
    grid_->setObjectName(QStringLiteral("sdGrid"));
    setBody(grid_);
    // The controller can go before the view does, so it is tested at each use.
    connect(grid_, &MusicTileGrid::tapped, this, [this](int row) {
        if (controller_) controller_->press(row);
    });
    connect(grid_, &MusicTileGrid::longPressed, this, [this](int row) {
        if (!controller_) return;
        const std::vector<Song>& entries = controller_->entries();
        if (row < 0 || row >= int(entries.size())) return;
        // A copy, not a reference: it stays valid whatever longPress does to the controller's
        // list.
        const Song entry = entries[std::size_t(row)];
        // The controller decides whether the press calls for the folder menu; on false nothing
        // opens here.
        if (controller_->longPress(row)) openFolderMenu(entry);
    });
    connect(&controller, &MusicSdController::changed, this, &MusicSDView::refresh);
    // The signal reports later changes only, so the entries already there are drawn now.
    refresh();
}

// Finds a button of the bar by object name, or null while that action isn't offered. Buttons
// marked "gone" by refreshActions are passed over, so one that has been replaced is never
// returned.
QPushButton* MusicSDView::action(const QString& name) const {
    for (QPushButton* b : bar()->findChildren<QPushButton*>())
        if (b->objectName() == name && !b->property("gone").toBool()) return b;
    return nullptr;
}

// Compares the keys of the entries, in order, with those last shown. If an entry was added,
// removed or moved, the whole grid is reset; if only the selection changed, the tiles stay and
// just their marks are updated.
void MusicSDView::refresh() {
    if (!controller_) return;
    ++refreshes_;
    refreshActions();
    const std::vector<Song>& entries = controller_->entries();
    std::vector<QString> keys;
    keys.reserve(entries.size());
    for (const Song& s : entries) keys.push_back(entryKey(s));
    if (keys != shown_) {
        std::vector<MusicTile> tiles;
        tiles.reserve(entries.size());
        for (const Song& s : entries) tiles.push_back(cardTile(s));
        grid_->tiles()->reset(std::move(tiles));
        shown_ = std::move(keys);
        return;
    }
    // One flag per tile in row order; the equal keys above guarantee that the counts match.
    std::vector<bool> selected;
    selected.reserve(entries.size());
    for (const Song& s : entries) selected.push_back(s.selected);
    grid_->tiles()->setSelected(selected);
}

// Rebuilds the bar's buttons when what they depend on has changed. It uses the controller
// untested, so callers check it first, as refresh does.
void MusicSDView::refreshActions() {
    MusicSdController& c = *controller_;
    const int selected = c.selectedCount();
    // Six 0/1 flags and the selected count: with back, cut, select all and delete offered and two
    // entries selected, the key is "111001/2". A new condition for a button must join this key, or
    // the bar won't follow it.
    const QString key = QStringLiteral("%1%2%3%4%5%6/%7")
                            .arg(c.backButtonEnable())
                            .arg(c.canCut())
                            .arg(c.canSelectAll())
                            .arg(c.canPaste())
                            .arg(c.canNewFolder())
                            .arg(c.canDelete())
                            .arg(selected);
    if (key == actionsKey_) return;
    actionsKey_ = key;
    // Marked before clearing so that action() skips the old buttons even if they are still
    // children of the bar for a while.
    for (QPushButton* b : bar()->findChildren<QPushButton*>()) b->setProperty("gone", true);
    clearActions();
    const ThemeManager& t = DialogOverlay::theme();
    // The button handlers hold this guarded pointer; it turns null with the controller, and a
    // press then does nothing.
    QPointer<MusicSdController> held = controller_;
    if (c.backButtonEnable()) {
        QPushButton* back = page::textButton(t, say(tl::back), bar());
        back->setObjectName(QStringLiteral("backButton"));
        // Back points towards the start of the line, which is the right-hand side in a
        // right-to-left layout.
        back->setIcon(iconIcon(layoutDirection() == Qt::RightToLeft ? Icon::arrow_forward : Icon::arrow_back,
                               t.textColor, m.smallIcon));
        connect(back, &QPushButton::clicked, this, [held] {
            if (held) held->returnBackPressed();
        });
        startActions()->addWidget(back);
    }
    // Appends to the end side, so the order of the calls below is the order of the buttons.
    auto add = [this](Icon icon, const Tr& tip, const char* name, std::function<void()> run) {
        QPushButton* b = musicBarAction(icon, say(tip), QString::fromLatin1(name), bar());
        connect(b, &QPushButton::clicked, this, [run] { run(); });
        endActions()->addWidget(b);
    };
    add(Icon::refresh, tl::refresh, "refreshButton", [held] {
        if (held) held->refreshPage();
    });
    if (c.canCut()) add(Icon::content_cut, tl::cut, "cutButton", [held] {
            if (held) held->cut();
        });
    if (c.canSelectAll()) add(Icon::select_all, tl::selectAll, "selectAllButton", [held] {
            if (held) held->selectAll();
        });
    if (c.canPaste()) add(Icon::content_paste, tl::paste, "pasteButton", [held] {
            if (held) held->paste();
        });
    if (c.canNewFolder()) add(Icon::create_new_folder, tl::newFolder, "newFolderButton", [this] { askNewFolder(); });
    if (c.canDelete()) add(Icon::delete_, tl::deleteFiles, "deleteButton", [this] { askDelete(); });
    // The count is itself a button: pressing it ends the selection.
    if (selected > 0) {
        QPushButton* count = musicCountButton(selected, say(tl::endSelection), bar());
        connect(count, &QPushButton::clicked, this, [held] {
            if (held) held->clearSelection();
        });
        endActions()->addWidget(count);
    }
}

void MusicSDView::askNewFolder() {
    QPointer<MusicSdController> held = controller_;
    openDialog<RenameDialog>(this, QString(), say(tl::enterFolderName), 0,
                             [held, messages = &messages_](const QString& name) {
                                 // An empty name is dropped silently; only a name the controller
                                 // refuses brings up the message.
                                 if (!held || name.isEmpty()) return;
                                 if (!held->newFolder(name)) messages->display(QString(), say(tl::badFolderName));
                             });
}

void MusicSDView::askDelete() {
    QPointer<MusicSdController> held = controller_;
    openDialog<ConfirmationDialog>(this, say(tl::sureDelete), [held](bool ok) {
        if (ok && held) held->deleteSelected();
    });
}

void MusicSDView::openFolderMenu(const Song& folder) {
    if (controller_) openDialog<MusicSdFolderDialog>(this, messages_, *controller_, folder);
}

// ---- a folder's dialog --------------------------------------------------------------

QSize MusicSdFolderDialog::dialogSize(QSize window) {
    // At most 150 by 150, less in a smaller window: 120 by 400 gives 120 by 150.
    return {std::min(window.width(), 150), std::min(window.height(), 150)};
}

MusicSdFolderDialog::MusicSdFolderDialog(UserMessages& messages, MusicSdController& controller, const Song& folder)
    : BaseDialogStructure({.title = folder.name, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      messages_(messages), controller_(&controller) {
    setObjectName(QStringLiteral("musicSdFolderDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.tight, QMargins(m.tight, 0, m.tight, m.tight));
    auto* row = new QHBoxLayout();
    row->setSpacing(m.tight);
    col->addLayout(row);
    rename_ = squareButton(Icon::edit, say(tl::rename), t.textColor, QStringLiteral("folderRename"), content());
    delete_ = squareButton(Icon::delete_, say(tl::remove), t.errorColor, QStringLiteral("folderDelete"), content());
    row->addStretch(1);
    row->addWidget(rename_);
    row->addWidget(delete_);
    row->addStretch(1);
    // The rename and confirmation answers can come after this dialog has closed, so they reach it
    // through a guarded pointer. They also capture their own copy of folder, since the parameter
    // belongs to the caller.
    const QPointer<MusicSdFolderDialog> self(this);
    connect(rename_, &QToolButton::clicked, this, [this, self, folder] {
        openDialog<RenameDialog>(this, folder.name, say(tl::rename), 0, [self, folder](const QString& name) {
            if (!self || !self->controller_ || name.isEmpty()) return;
            if (!self->controller_->renameFolder(folder, name)) {
                self->messages_.display(QString(), say(tl::badFolderName));
                // A refused name leaves the folder dialog open for another try; only a successful
                // rename dismisses it.
                return;
            }
            self->dismiss();
        });
    });
    connect(delete_, &QToolButton::clicked, this, [this, self, folder] {
        openDialog<ConfirmationDialog>(this, say(tl::sureDelete), [self, folder](bool ok) {
            if (!ok || !self || !self->controller_) return;
            self->controller_->deleteFolder(folder);
            self->dismiss();
        });
    });
}

// ---- the scenario editor's chooser --------------------------------------------------

void installMusicSdFolderView(ShellContext& ctx,
                              std::function<MusicSdController*(MusicPlayerPageController& page)> sdOf) {
    // The context and its registry live as long as the window's router.
    ShellContext* c = &ctx;
    // ShellContext is held by plain pointer, so the router stands in as the sign that it still
    // exists. It must be set before this call: with a null router the opener would return null
    // every time.
    const QPointer<QObject> alive = static_cast<QObject*>(ctx.router);
    ctx.openers.cardFolderView = [c, alive, sdOf = std::move(sdOf)](const std::shared_ptr<MusicPlayer>& player,
                                                                    QWidget* parent) -> QWidget* {
        Building* b = player ? player->getBuilding() : nullptr;
        // alive is tested first, as c may only be followed while the router lives.
        if (!alive || !c->controllers || !b) return nullptr;
        MusicPlayerPageController* page = openMusicPageController(*c, *b, player);
        if (!page) return nullptr;
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("cardFolderView"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        MusicSdController* sd = sdOf(*page);
        // Must come before the view is made, because its constructor reads the controller's
        // entries straight away.
        sd->updatePlayer(player);
        // The stretch gives the view all the spare height; the play bar keeps its own.
        col->addWidget(new MusicSDView(*c->engine.messages, *sd, box), 1);
        auto* bar = new MusicPlayBarWidget(*c, false, player, box);
        bar->setVisible(!player->songName.isEmpty());
        col->addWidget(bar);
        // Weak, because the connection is kept by the player itself: a shared pointer in the
        // handler would keep the player alive for as long as the bar exists. With bar as the
        // context object, the connection ends when the bar is deleted.
        const std::weak_ptr<MusicPlayer> held = player;
        QObject::connect(player.get(), &MusicPlayer::playingInfoChanged, bar, [bar, held] {
            const auto p = held.lock();
            if (!p) return;
            bar->setVisible(!p->songName.isEmpty());
            bar->refresh();
        });
        return box;
    };
}

}  // namespace mahal
