/*
 * Builds the screens for music on this device (the local tabs and the upload list) and hooks them,
 * together with the SD card view, into the shell's table. installLocalMusicScreens() stores the
 * hooks; each one that needs a library or card controller fetches it from the page controller it
 * is given, so the tabs, the dialog and the card view of one page share one library. Control runs
 * in a circle: a press calls the library, and its changed() signal makes the tabs and the dialog
 * refresh. Each refresh compares the new state with what was last shown, and rebuilds widgets only
 * where that differs.
 */
#include "ui/music/music_device_view.h"

#include "comm/ftp/ftp.h"
#include "core/l10n/texts_music_local.h"
#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_sd_view.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/music_picture.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace tl = texts::music_local;

// Where "exists" is asked: the program's window.
QPointer<QWidget>& askOwner() {
    // A QPointer, so it turns null when the window is destroyed. It is static because
    // askReplaceOver() is a free function with no object to keep the window in.
    static QPointer<QWidget> owner;
    return owner;
}

MusicTile songTile(const Song& s) {
    MusicTile t;
    t.title = s.name;
    t.subtitle = s.artist;
    t.pictureBytes = s.attachedPicture;
    t.asset = ImagesList::DeviceMusic;
    t.margin = 20;
    // Copied when the tile is made; tiles already in the grid get later changes through
    // setSelected() in refreshSongs().
    t.selected = s.selected;
    return t;
}

MusicTile artistTile(const DeviceArtist& a) {
    MusicTile t;
    t.title = a.name;
    t.pictureBytes = a.image.bytes;
    t.asset = ImagesList::Artist;
    t.margin = 20;
    return t;
}

// Puts the replace question for one queue entry and passes the user's choice to the callback. With
// no window to ask over, the callback gets false before this function returns, so the existing
// file is not replaced.
void askReplaceOver(const UploadQueueSong& entry, std::function<void(bool)> answer) {
    QWidget* owner = askOwner();
    if (!owner) return answer(false);
    openDialog<ConfirmationDialog>(owner, say(tl::askReplace) + QStringLiteral("\n") + entry.song.name,
                                   [answer](bool ok) { answer(ok); });
}

}  // namespace

// The page's library, made at the first call and owned by the page controller. The key "device"
// stands for this type: the static_cast below holds only while nothing else is stored under that
// name.
MusicDeviceController* musicDeviceController(MusicPlayerPageController& page) {
    QObject* made = page.modeState("device", [&page]() -> std::unique_ptr<QObject> {
        auto c = std::make_unique<MusicDeviceController>(page.player());
        MusicDeviceController* raw = c.get();
        raw->askReplace = askReplaceOver;
        // The page's upload indicator shows while the queue runs.
        const QPointer<MusicUploadState> uploads(page.context().musicUploads);
        // raw is sender and context at once, so the connection ends with it. The upload state
        // belongs to the shell and may go first, hence the QPointer.
        QObject::connect(raw, &MusicDeviceController::changed, raw, [raw, uploads] {
            if (uploads) uploads->setUploading(raw->uploading());
        });
        // destroyed() comes from QObject's destructor, when the MusicDeviceController part is
        // already gone, so the lambda uses only what it captured. Without it the indicator would
        // stay on if a page were replaced in the middle of an upload.
        QObject::connect(raw, &QObject::destroyed, [uploads] {
            if (uploads) uploads->setUploading(false);
        });
        return c;
    });
    return static_cast<MusicDeviceController*>(made);
}

// The page's card controller, kept under "sd". Its maker calls musicDeviceController(), a second
// modeState() call inside the first, so the library exists before the card controller is given it.
MusicSdController* musicSdController(MusicPlayerPageController& page) {
    QObject* made = page.modeState("sd", [&page]() -> std::unique_ptr<QObject> {
        auto c = std::make_unique<MusicSdController>(page.player());
        c->setLibrary(musicDeviceController(page));
        return c;
    });
    return static_cast<MusicSdController*>(made);
}

// ---- the local tabs -----------------------------------------------------------------

MusicDeviceTab::MusicDeviceTab(MusicDeviceController& library, MusicPlayerPageController& page, Kind kind,
                               QWidget* parent)
    : MusicTabFrame(parent), library_(&library), page_(&page), kind_(kind) {
    // Indexed by Kind, so the order here must match the enum's. installLocalMusicScreens() casts
    // tab numbers 0 to 3 to the same enum, which ties the tab order to it too.
    static const char* const names[] = {"deviceMusicsTab", "deviceArtistsTab", "deviceFoldersTab", "deviceFavouritesTab"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    const ThemeManager& t = DialogOverlay::theme();
    auto* body = new QWidget(this);
    auto* stack = new QStackedLayout(body);
    // For Favourites this label is the whole tab; for Songs and Artists it shares the stack with
    // the grid, and the refresh picks which of the two is in front.
    if (kind == Kind::Favourites || kind == Kind::Songs || kind == Kind::Artists) {
        empty_ = page::plainLabel(say(kind == Kind::Favourites ? tl::favourites : tl::noSong), body,
                                  {.color = t.captionColor, .align = Qt::AlignCenter});
        empty_->setObjectName(QStringLiteral("musicEmptyText"));
        stack->addWidget(empty_);
    }
    if (kind == Kind::Songs || kind == Kind::Artists) {
        grid_ = new MusicTileGrid(kSongColumn, kTileAspect, body);
        grid_->setObjectName(kind == Kind::Songs ? QStringLiteral("deviceSongsGrid") : QStringLiteral("deviceArtistsGrid"));
        stack->addWidget(grid_);
        // Only song tiles react to presses. The row sent by the grid is used as an index into
        // songs(), so the tiles must keep the order of that list.
        if (kind == Kind::Songs) {
            connect(grid_, &MusicTileGrid::tapped, this, [this](int row) {
                if (library_) library_->pressSong(row);
            });
            connect(grid_, &MusicTileGrid::longPressed, this, [this](int row) {
                if (library_) library_->longPressSong(row);
            });
        }
    }
    if (kind == Kind::Folders) {
        auto* scroll = new QScrollArea(body);
        scroll->setObjectName(QStringLiteral("deviceFolders"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        folders_ = new QWidget(scroll);
        folders_->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto* col = new QVBoxLayout(folders_);
        col->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
        folderGrid_ = new QGridLayout();
        folderGrid_->setSpacing(m.gap);
        col->addLayout(folderGrid_);
        col->addStretch(1);
        scroll->setWidget(folders_);
        stack->addWidget(scroll);
    }
    setBody(body);
    connect(&library, &MusicDeviceController::changed, this, &MusicDeviceTab::refresh);
    // The first fill. It has to come after setBody(), because the song and artist refreshes reach
    // the stack through body().
    refresh();
}

// Finds a button of the bar by its object name. Buttons marked "gone" by refreshActions() are
// passed over, so a replaced button that is still a child of the bar is not returned in place of
// its successor.
QPushButton* MusicDeviceTab::action(const QString& name) const {
    for (QPushButton* b : bar()->findChildren<QPushButton*>())
        if (b->objectName() == name && !b->property("gone").toBool()) return b;
    return nullptr;
}

void MusicDeviceTab::resizeEvent(QResizeEvent* e) {
    MusicTabFrame::resizeEvent(e);
    // The number of folder columns and the row height depend on the width, so they are worked out
    // again at each resize.
    if (kind_ == Kind::Folders) placeFolders();
}

void MusicDeviceTab::refresh() {
    if (!library_) return;
    refreshActions();
    switch (kind_) {
    case Kind::Songs: refreshSongs(); break;
    case Kind::Artists: refreshArtists(); break;
    case Kind::Folders: refreshFolders(); break;
    case Kind::Favourites: break;
    }
}

void MusicDeviceTab::refreshActions() {
    const bool songs = kind_ == Kind::Songs || kind_ == Kind::Artists;
    const int selected = songs ? library_->selectedCount() : 0;
    // Select mode with nothing selected counts as not selecting: the bar then offers select all
    // alone.
    const bool selecting = songs && library_->selectMode() && selected > 0;
    // Sums up what the bar depends on: three songs selected in select mode give "1/3", and a
    // folders tab stays at "0/0". An equal key leaves the buttons in place, so a changed() about
    // something else does not replace them.
    const QString key = QStringLiteral("%1/%2").arg(selecting).arg(selected);
    if (key == actionsKey_ && !bar()->findChildren<QPushButton*>().isEmpty()) return;
    actionsKey_ = key;
    // Marked before clearActions(), so that action() tells the old buttons from the new ones of
    // the same name.
    for (QPushButton* b : bar()->findChildren<QPushButton*>()) b->setProperty("gone", true);
    clearActions();
    QPointer<MusicDeviceTab> self(this);
    auto add = [this](QPushButton* b) { endActions()->addWidget(b); };
    if (songs) {
        QPushButton* all = musicBarAction(Icon::select_all, say(tl::selectAll), QStringLiteral("selectAllButton"), bar());
        connect(all, &QPushButton::clicked, this, [this] {
            if (library_) library_->selectAll();
        });
        add(all);
        if (selecting) {
            QPushButton* up = musicBarAction(Icon::file_upload, say(tl::upload), QStringLiteral("uploadButton"), bar());
            // changeUsingStorage() notifies and the page is built again, possibly without this
            // tab, so nothing follows the call. The selection is left as it is for the card view.
            connect(up, &QPushButton::clicked, this, [this] {
                // The card view takes it from here: the user opens the
                // folder and pastes.
                if (page_) page_->changeUsingStorage(UsingStorage::sd);
            });
            add(up);
            QPushButton* play = musicBarAction(Icon::play_arrow, say(tl::play), QStringLiteral("playSelectedButton"), bar());
            connect(play, &QPushButton::clicked, this, [this] {
                if (library_) library_->playSelected();
            });
            add(play);
            QPushButton* count = musicCountButton(selected, say(tl::endSelection), bar());
            connect(count, &QPushButton::clicked, this, [this] {
                if (library_) library_->clearSelection();
            });
            add(count);
        }
    } else if (kind_ == Kind::Folders) {
        const ThemeManager& t = DialogOverlay::theme();
        QPushButton* byDefault = page::textButton(t, say(tl::defaultFolders), bar());
        byDefault->setObjectName(QStringLiteral("defaultFoldersButton"));
        connect(byDefault, &QPushButton::clicked, this, [this] {
            if (library_) library_->useDefaultFolders();
        });
        add(byDefault);
        QPushButton* more = page::textButton(t, say(tl::addFolder), bar());
        more->setObjectName(QStringLiteral("addFolderButton"));
        more->setIcon(iconIcon(Icon::create_new_folder, t.textColor, m.smallIcon));
        connect(more, &QPushButton::clicked, this, &MusicDeviceTab::pickFolder);
        add(more);
    }
    (void)self;
}

namespace {
// The grid follows a list that grows at its end: only the new entries are
// appended; any other change (a new scan, the folders) shows it anew.
template <class T, class Key, class Tile>
void followList(MusicTileGrid* grid, std::vector<QString>& shown, const std::vector<T>& list, Key key, Tile tile) {
    // The shown keys must be the head of the new list. With a, b shown, a list a, b, c appends c
    // alone; a list a, c or a shorter one fails the test, and the grid is reset with all its
    // tiles. An unchanged list appends nothing.
    bool prefix = shown.size() <= list.size();
    for (std::size_t i = 0; prefix && i < shown.size(); ++i) prefix = shown[i] == key(list[i]);
    const std::size_t from = prefix ? shown.size() : 0;
    // Emptied so that the loop below, which then starts at 0, records the whole list again; shown
    // must end up with one key per tile.
    if (!prefix) shown.clear();
    std::vector<MusicTile> fresh;
    for (std::size_t i = from; i < list.size(); ++i) {
        fresh.push_back(tile(list[i]));
        shown.push_back(key(list[i]));
    }
    if (prefix)
        grid->tiles()->append(std::move(fresh));
    else
        grid->tiles()->reset(std::move(fresh));
}
}  // namespace

void MusicDeviceTab::refreshSongs() {
    const std::vector<Song>& songs = library_->songs();
    auto* stack = static_cast<QStackedLayout*>(body()->layout());
    stack->setCurrentWidget(songs.empty() ? static_cast<QWidget*>(empty_) : grid_);
    // Done before the selection below, so that there is a tile for each of its marks.
    followList(grid_, shownPaths_, songs, [](const Song& s) { return s.path; }, songTile);
    // followList() compares paths only and leaves known tiles untouched, so a change of selection
    // would not reach them. The marks are therefore sent for all rows, in the order of the songs.
    std::vector<bool> selected;
    selected.reserve(songs.size());
    for (const Song& s : songs) selected.push_back(s.selected);
    grid_->tiles()->setSelected(selected);
}

void MusicDeviceTab::refreshArtists() {
    auto* stack = static_cast<QStackedLayout*>(body()->layout());
    // The empty text depends on the songs, not on the artist list.
    stack->setCurrentWidget(library_->songs().empty() ? static_cast<QWidget*>(empty_) : grid_);
    // shownPaths_ holds artist names here. A tab has one kind for life, so names and paths never
    // mix in it.
    followList(grid_, shownPaths_, library_->artists(), [](const DeviceArtist& a) { return a.name; }, artistTile);
}

void MusicDeviceTab::refreshFolders() {
    // Skips the work when the folders are unchanged and rows exist exactly when there are folders.
    // An empty list on the first call thus builds nothing.
    if (library_->folders() == shownFolders_ && !folderRows_.isEmpty() == !shownFolders_.isEmpty()) return;
    shownFolders_ = library_->folders();
    // Rows are hidden now and deleted later: the refresh may have been set off by a delete button
    // inside one of them, whose click is then still being handled.
    for (QWidget* w : std::as_const(folderRows_)) {
        folderGrid_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    folderRows_.clear();
    const ThemeManager& t = DialogOverlay::theme();
    for (int i = 0; i < shownFolders_.size(); ++i) {
        auto* row = new QWidget(folders_);
        row->setObjectName(QStringLiteral("deviceFolderRow"));
        row->setAutoFillBackground(true);
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, t.fieldBackground);
        row->setPalette(pal);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(m.gap, 0, m.tight, 0);
        auto* icon = new QLabel(row);
        icon->setPixmap(iconPixmap(Icon::folder, t.textColor, 24));
        line->addWidget(icon);
        QLabel* path = page::plainLabel(shownFolders_[i], row);
        path->setObjectName(QStringLiteral("deviceFolderPath"));
        // Plain text, so that a folder name that looks like markup is shown as it is written.
        path->setTextFormat(Qt::PlainText);
        // A path reads left to right in a right-to-left language too; without this its separators
        // could be shown out of order.
        path->setLayoutDirection(Qt::LeftToRight);
        path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        path->setMinimumWidth(10);
        // The label's own width is ignored, so a long path is cut off instead of widening the row;
        // the tooltip holds it in full.
        path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        path->setToolTip(shownFolders_[i]);
        line->addWidget(path, 1);
        QPushButton* remove =
            musicBarAction(Icon::delete_, say(tl::deleteFolder), QStringLiteral("deleteFolderButton"), row);
        // i is the place in the list the rows were built from. It stays right because any change
        // of the folders rebuilds the rows.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            if (library_) library_->deleteFolder(i);
        });
        line->addWidget(remove);
        folderRows_ << row;
    }
    placeFolders();
}

// Spreads the folder rows over as many equal columns as the tab's width asks for. It moves
// existing rows only, so a resize creates no widgets.
void MusicDeviceTab::placeFolders() {
    if (!folderGrid_) return;
    const int space = std::max(1, this->width() - 2 * m.gap);
    // Rounded up, so a column is never wider than kFolderColumn: a space of 2.3 such columns gives
    // 3 narrower ones.
    folderColumns_ = std::max(1, int(std::ceil(double(space) / kFolderColumn)));
    const int rowW = (space - (folderColumns_ - 1) * m.gap) / folderColumns_;
    for (QWidget* w : std::as_const(folderRows_)) folderGrid_->removeWidget(w);
    // QGridLayout does not lower its column count when widgets leave. Going from 3 columns to 2,
    // the third must get stretch 0 or it would go on taking a share of the width.
    for (int c = 0; c < std::max(folderColumns_, folderGrid_->columnCount()); ++c)
        folderGrid_->setColumnStretch(c, c < folderColumns_ ? 1 : 0);
    for (int i = 0; i < folderRows_.size(); ++i) {
        // A fifth of the row's width, but at least 40: a width of 300 gives 60, and 150 gives 40.
        folderRows_[i]->setFixedHeight(std::max(40, rowW / 5));
        folderGrid_->addWidget(folderRows_[i], i / folderColumns_, i % folderColumns_);
        folderRows_[i]->show();
    }
}

void MusicDeviceTab::pickFolder() {
    // One picker at a time: a further press does nothing while picker_ is set.
    if (picker_) return;
    auto* picker = new QFileDialog(window(), say(tl::chooseFolder));
    picker->setObjectName(QStringLiteral("musicFolderPicker"));
    picker->setOption(QFileDialog::DontUseNativeDialog, true);
    picker->setOption(QFileDialog::ShowDirsOnly, true);
    picker->setFileMode(QFileDialog::Directory);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker_ = picker;
    connect(picker, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (library_ && !folder.isEmpty()) library_->addFolder(folder);
    });
    // open() returns at once; the choice comes later through fileSelected, and a cancelled dialog
    // sends none.
    picker->open();
}

// ---- the upload list ----------------------------------------------------------------

MusicUploadRing::MusicUploadRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("uploadRing"));
    setFixedSize(28, 28);
}

// Takes a share from 0 to 1 and clamps the rest, so a progress below zero draws an empty ring.
void MusicUploadRing::setValue(double share) {
    value_ = std::clamp(share, 0.0, 1.0);
    update();
}

void MusicUploadRing::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the pen, which is 3 wide and reaches 1.5 beyond the box; without
    // it the ring would be cut at the edges.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(t.progressTrack, 3));
    p.drawEllipse(box);
    p.setPen(QPen(t.musicIndigo, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16 starts
    // at the top and the minus sign turns clockwise: a value of 0.25 gives a span of -1440, a
    // quarter turn.
    p.drawArc(box, 90 * 16, -int(std::round(value_ * 360 * 16)));
}

// Transfer codes and the queue's own codes share one int, so their values must stay distinct. A
// code not listed gets the general text.
QString uploadFailureText(int failure) {
    switch (failure) {
    case kFtpTimedOut: return say(tl::failedTimedOut);
    case kFtpAlreadyExists:
    case UploadQueueSong::kExists: return say(tl::failedExists);
    case kFtpCancelled:
    case kFtpCancelledByBoard: return say(tl::failedCancelled);
    case UploadQueueSong::kUnreadable: return say(tl::failedUnreadable);
    case UploadQueueSong::kNoBoard: return say(tl::failedNoBoard);
    default: return say(tl::failedOther);
    }
}

QSize MusicUploadingDialog::dialogSize(QSize window) {
    // At most 400 by 800, less in a smaller window: 1280 by 720 gives 400 by 720.
    return {std::min(window.width(), 400), std::min(window.height(), 800)};
}

MusicUploadingDialog::MusicUploadingDialog(MusicDeviceController& library)
    : BaseDialogStructure(
          {.title = say(tl::uploadList), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      library_(&library) {
    setObjectName(QStringLiteral("musicUploadingDialog"));
    const ThemeManager& t = theme();
    stopAll_ = page::textButton(t, say(tl::stopAll), this);
    stopAll_->setObjectName(QStringLiteral("stopAllButton"));
    leftBar()->addWidget(stopAll_);
    connect(stopAll_, &QPushButton::clicked, this, [this] {
        if (library_) library_->stopAll();
    });
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    list_ = page::scrollBody(col, QStringLiteral("uploadList"));
    auto* rows = page::column(list_, m.gap, QMargins());
    // Keeps the entries at the top. It must remain the last item, since refresh() inserts rows
    // just before it.
    rows->addStretch(1);
    connect(&library, &MusicDeviceController::changed, this, &MusicUploadingDialog::refresh);
    refresh();
}

void MusicUploadingDialog::refresh() {
    if (!library_) return;
    const std::vector<UploadQueueSong>& queue = library_->uploadQueue();
    // The rows stay while the entries and what each shows stay; a percent
    // only moves its ring.
    QString shape;
    // One piece of text per entry, whose third part tells what the row shows: 2 a failure, 0
    // waiting (progress below zero), 1 a ring. Going from 40 to 41 percent keeps the shape, while
    // going from -1 to 0 changes it, as the close button gives way to a ring.
    for (const UploadQueueSong& e : queue)
        shape += QStringLiteral("%1|%2|%3|%4;")
                     .arg(e.song.path, QString::number(int(e.state)))
                     .arg(e.state == UploadQueueSong::State::Failed ? 2 : e.uploadProgress < 0 ? 0 : 1)
                     .arg(e.targetFolder);
    // An equal shape means the same entries in the same order, so rows_ and queue match index by
    // index. Rows without a ring are skipped.
    if (shape == shape_) {
        for (std::size_t i = 0; i < rows_.size() && i < queue.size(); ++i)
            if (rows_[i].ring) rows_[i].ring->setValue(double(queue[i].uploadProgress) / 100.0);
        return;
    }
    shape_ = shape;
    ++rebuilds_;
    auto* box = static_cast<QVBoxLayout*>(list_->layout());
    // Deleted later for the same reason as the folder rows: a press on a row's close button can
    // lead here.
    for (Row& r : rows_) {
        box->removeWidget(r.row);
        r.row->hide();
        r.row->deleteLater();
    }
    rows_.clear();
    const ThemeManager& t = theme();
    for (int i = 0; i < int(queue.size()); ++i) {
        const UploadQueueSong& e = queue[std::size_t(i)];
        Row r;
        r.row = new QWidget(list_);
        r.row->setObjectName(QStringLiteral("uploadEntry"));
        auto* line = new QHBoxLayout(r.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(m.gap);
        auto* icon = new QLabel(r.row);
        icon->setPixmap(imagePixmap(musicAssetImage(fileTypeIcon(e.song.fileType)), QSize(28, 28)));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        r.name = page::plainLabel(e.song.name, r.row);
        r.name->setObjectName(QStringLiteral("uploadName"));
        r.name->setMinimumWidth(10);
        r.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(r.name);
        if (e.state == UploadQueueSong::State::Failed) {
            r.failure = page::plainLabel(say(tl::uploadFailed) + QStringLiteral(": ") + uploadFailureText(e.failure),
                                         r.row, {.color = t.errorColor});
            r.failure->setObjectName(QStringLiteral("uploadFailure"));
            texts->addWidget(r.failure);
        }
        line->addLayout(texts, 1);
        // A failed entry gets the close button whatever its progress was; otherwise the button is
        // for entries still waiting, and a running one shows its ring.
        if (e.state == UploadQueueSong::State::Failed || e.uploadProgress < 0) {
            r.close = musicBarAction(Icon::close, say(tl::removeWaiting), QStringLiteral("uploadRemove"), r.row);
            // i stays valid because adding, removing or moving an entry changes the shape, and the
            // rows are then made anew.
            connect(r.close, &QPushButton::clicked, this, [this, i] {
                if (library_) library_->removeWaiting(i);
            });
            line->addWidget(r.close);
        } else {
            r.ring = new MusicUploadRing(r.row);
            r.ring->setValue(double(e.uploadProgress) / 100.0);
            line->addWidget(r.ring);
        }
        // count() - 1 is the place of the stretch, so rows keep the queue's order above it.
        box->insertWidget(box->count() - 1, r.row);
        r.row->show();
        rows_.push_back(r);
    }
}

// ---- installing ---------------------------------------------------------------------

void installLocalMusicScreens(ShellContext& ctx) {
    askOwner() = ctx.router;
    MusicPageHooks& hooks = ctx.openers.music;
    hooks.localTab = [](MusicPlayerPageController& page, int tab, QWidget* parent) -> QWidget* {
        // Only 0 to 3 are kinds of MusicDeviceTab; for any other number there is no local tab to
        // make, and the cast below would be wrong.
        if (tab < 0 || tab > 3) return nullptr;
        return new MusicDeviceTab(*musicDeviceController(page), page, MusicDeviceTab::Kind(tab), parent);
    };
    // The message pointer is copied now and used whenever a card view is made, so it must outlive
    // the hook.
    hooks.sdView = [messages = ctx.engine.messages](MusicPlayerPageController& page, QWidget* parent) -> QWidget* {
        return new MusicSDView(*messages, *musicSdController(page), parent);
    };
    hooks.uploads = [](MusicPlayerPageController& page, QWidget* owner) {
        // The page whose indicator was pressed holds the queue.
        openDialog<MusicUploadingDialog>(owner, *musicDeviceController(page));
    };
    // Hands the page's player to the controllers. The library is made here if need be, but the
    // card controller is updated only if it exists: modeState() with an empty maker serves as a
    // lookup.
    hooks.playerChanged = [](MusicPlayerPageController& page) {
        // The library is made with the page: the upload indicator follows it.
        musicDeviceController(page)->updatePlayer(page.player());
        if (page.modeState("sd", {})) musicSdController(page)->updatePlayer(page.player());
    };
    // Passes the function, not a controller, so that the folder view can ask for the card
    // controller of the page it is working for.
    installMusicSdFolderView(ctx, musicSdController);
}

}  // namespace mahal
