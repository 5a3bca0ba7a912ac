#pragma once
// The SD card of the page's player (services/music/music_sd_controller.h)
// as the page shows it in its card mode and the scenario editor's folder
// chooser shows it: a bar with Back (not at the card's root) at its start
// and, at its end, Refresh, Cut, Select all, Paste, New folder, Delete and
// the selection count as the controller allows them; under it the listing
// as a grid of tiles (a column per 150 pixels, rounded up, tiles 0.8 as
// wide as high), each the icon of its type over its name. A tap opens a
// folder or plays a file (in selection mode flips it); a long press on a
// folder offers Rename and Delete, on an MP3 file selects it.
//
// The grid follows the controller: a new listing sets its tiles anew, a
// selection repaints the flags.
#include "services/music/music_sd_controller.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/music/music_tiles.h"

#include <QPointer>

#include <functional>

class QToolButton;

namespace mahal {

class MusicPlayerPageController;
struct ShellContext;
class UserMessages;

class MusicSDView : public MusicTabFrame {
    Q_OBJECT
public:
    static constexpr int kColumn = 150;
    static constexpr double kTileAspect = 0.8;

    // A folder name the card refuses is told through messages.
    MusicSDView(UserMessages& messages, MusicSdController& controller, QWidget* parent = nullptr);

    MusicSdController* controller() const { return controller_; }
    MusicTileGrid* grid() const { return grid_; }
    // A bar button by its name ("backButton", "refreshButton", "cutButton",
    // "selectAllButton", "pasteButton", "newFolderButton", "deleteButton",
    // "musicSelectionCount"); none while it is not shown.
    QPushButton* action(const QString& name) const;
    int refreshes() const { return refreshes_; }

private:
    void refresh();
    void refreshActions();
    void askNewFolder();
    void askDelete();
    void openFolderMenu(const Song& folder);

    UserMessages& messages_;
    QPointer<MusicSdController> controller_;
    MusicTileGrid* grid_;
    QString actionsKey_;
    std::vector<QString> shown_;  // the listing shown: path and type of each entry
    int refreshes_ = 0;
};

// The small dialog of a folder's long press: its name, Rename and Delete.
class MusicSdFolderDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    MusicSdFolderDialog(UserMessages& messages, MusicSdController& controller, const Song& folder);
    static QSize dialogSize(QSize window);
    QToolButton* renameButton() const { return rename_; }
    QToolButton* deleteButton() const { return delete_; }

private:
    UserMessages& messages_;
    QPointer<MusicSdController> controller_;
    QToolButton* rename_;
    QToolButton* delete_;
};

// The scenario editor's folder chooser shows the card view of the page's
// controller for its player (sdOf: the page's SD-card controller, made on
// first use), and the player's play bar.
void installMusicSdFolderView(ShellContext& ctx,
                              std::function<MusicSdController*(MusicPlayerPageController& page)> sdOf);

}  // namespace mahal
