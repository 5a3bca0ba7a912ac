#pragma once
// The music page's "My Storage" mode and what it hands to the SD card:
// - MusicDeviceTab: one of the four tabs, Songs, Artists, Folders and
//   Favourites, over the page's MusicDeviceController
//   (services/music/music_device_controller.h). Songs and Artists are tile
//   grids (a column per 200 pixels, rounded up, tiles 0.8 as wide as high)
//   with the bar actions Select all and, while songs are selected, Upload
//   (the player goes to its card mode, where a paste queues them), Play and
//   the selection count; a tap plays from the song to the end, a long press
//   selects. Folders lists the watched folders (a column per 400 pixels,
//   rows five times as wide as high, each with a delete button) under
//   Default and Add (the folder picker). The grids take the songs as the
//   scan adds them: appended, never built again per song.
// - MusicUploadingDialog: the upload queue, each entry with its file's
//   icon and name and, at its end, a close button while it waits (or runs
//   before its first percent), a progress ring once the board has taken
//   some, or why it failed; "توقف همه" stops the queue.
//
// The page's controllers for these modes are made on first use and live
// with the page controller: musicDeviceController (its uploading flag
// drives the page's upload indicator; "exists" asks over the window) and
// musicSdController (its paste reaches this library).
//
//     installLocalMusicScreens(ctx);  // the page's local tabs, card view and upload list
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/music/music_tiles.h"

#include <QPointer>

#include <QFileDialog>
class QLabel;
class QScrollArea;
class QGridLayout;

namespace mahal {

struct ShellContext;
class MusicDeviceController;
class MusicPlayerPageController;
class MusicSdController;

MusicDeviceController* musicDeviceController(MusicPlayerPageController& page);
MusicSdController* musicSdController(MusicPlayerPageController& page);

class MusicDeviceTab : public MusicTabFrame {
    Q_OBJECT
public:
    enum class Kind { Songs, Artists, Folders, Favourites };
    static constexpr int kSongColumn = 200, kFolderColumn = 400;
    static constexpr double kTileAspect = 0.8;

    MusicDeviceTab(MusicDeviceController& library, MusicPlayerPageController& page, Kind kind,
                   QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    MusicTileGrid* grid() const { return grid_; }
    QLabel* emptyText() const { return empty_; }
    QPushButton* action(const QString& name) const;
    QList<QWidget*> folderRows() const { return folderRows_; }
    // The folder picker while it is open.
    QFileDialog* folderPicker() const { return picker_; }
    int folderColumns() const { return folderColumns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void refreshActions();
    void refreshSongs();
    void refreshArtists();
    void refreshFolders();
    void placeFolders();
    void pickFolder();

    QPointer<MusicDeviceController> library_;
    QPointer<MusicPlayerPageController> page_;
    Kind kind_;
    MusicTileGrid* grid_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* folders_ = nullptr;
    QGridLayout* folderGrid_ = nullptr;
    QList<QWidget*> folderRows_;
    QStringList shownFolders_;
    int folderColumns_ = 1;
    std::vector<QString> shownPaths_;  // the songs (or artists) the grid shows, in order
    QString actionsKey_;
    QPointer<QFileDialog> picker_;
};

// The round progress of an upload: its share of the circle filled.
class MusicUploadRing : public QWidget {
    Q_OBJECT
public:
    explicit MusicUploadRing(QWidget* parent = nullptr);
    void setValue(double share);
    double value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double value_ = 0;
};

class MusicUploadingDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit MusicUploadingDialog(MusicDeviceController& library);
    // 400 × 800, cut to the window, in both orientations.
    static QSize dialogSize(QSize window);

    QPushButton* stopAllButton() const { return stopAll_; }
    struct Row {
        QWidget* row = nullptr;
        QLabel* name = nullptr;
        QPushButton* close = nullptr;  // a waiting entry
        MusicUploadRing* ring = nullptr;
        QLabel* failure = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }
    int rebuilds() const { return rebuilds_; }

private:
    void refresh();
    QPointer<MusicDeviceController> library_;
    QPushButton* stopAll_;
    QWidget* list_;
    std::vector<Row> rows_;
    QString shape_;  // what the rows were built for
    int rebuilds_ = 0;
};

// The failure of an upload in the user's language.
QString uploadFailureText(int failure);

void installLocalMusicScreens(ShellContext& ctx);

}  // namespace mahal
