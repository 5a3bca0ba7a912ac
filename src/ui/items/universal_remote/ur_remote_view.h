#pragma once
// The tile of one remote: its icon and name on a button, or with
// `thumbnail` its picture alone (no press, no badge). A tap runs the
// caller's press handler when one was given, else opens the remote: its key
// dialog, or an air conditioner's page (the shell's openers.remotes). A long
// press (not for guests) opens the actions dialog, whose Delete asks and
// then deletes the remote through the building's store and whose Edit
// (shown when the shell has the editor) opens the remote's editor, or an
// air conditioner's (the shell's openers.remotes).
// While the building's recording scenario holds presses of this remote, the
// picture shakes and a cancel badge takes them out.
//
// The building and the transmitter item are looked up once, when the tile
// is made: a remote whose building is gone gets no tile (makeURRemoteView
// gives none), one whose item is gone a tile that only shows.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/universal_remote/remote_guest.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QPixmap;
class QPushButton;

namespace mahal {

class Building;
class FitLabel;
class ItemShake;
class URRemote;
class UniversalRemote;
struct ShellContext;

class URRemoteView : public QWidget {
    Q_OBJECT
public:
    // The key dialog, the air conditioner's page and the actions open in ctx.
    URRemoteView(ShellContext& ctx, std::shared_ptr<URRemote> remote, Building& building, bool thumbnail,
                 std::function<void()> onPressed = nullptr, QWidget* parent = nullptr);

    // A container of many tiles styles them all at once: it sets this
    // property and sharedStyleSheet() on itself, and its tiles (made with it
    // as their parent) set no style sheet of their own.
    static constexpr const char* kStyledByContainer = "remoteTilesStyled";
    static QString sharedStyleSheet();

    const std::shared_ptr<URRemote>& remote() const { return remote_; }
    QPushButton* button() const { return button_; }
    QLabel* picture() const { return picture_; }
    QLabel* nameLabel() const { return name_; }
    // Made the first time the recording holds the remote.
    QAbstractButton* cancelBadge() const { return badge_; }
    const ItemShake* shake() const { return shake_; }
    // Whether the recording scenario holds presses of this remote.
    bool hasScenarioCommand() const;
    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    URRemoteView(std::shared_ptr<URRemote> remote, Building& building, bool thumbnail, std::function<void()> onPressed,
                 QWidget* parent);
    void tap();
    void longPress();
    // The shell it was handed.
    ShellContext* shell() const;

    ShellContext* ctx_ = nullptr;
    std::shared_ptr<URRemote> remote_;
    QPointer<QObject> alive_;
    Building* building_;
    std::weak_ptr<void> itemToken_;
    UniversalRemote* item_ = nullptr;
    bool thumbnail_;
    std::function<void()> onPressed_;
    QPushButton* button_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* name_ = nullptr;
    QAbstractButton* badge_ = nullptr;
    ItemShake* shake_ = nullptr;
    QTimer hold_;
    bool longPressed_ = false;
};

// What a tile and the painted cells of the remote list share:
// - the tile's face in tile: button filling it, the picture over the name
//   (shown, scaled down to fit, then cut); styled: by the container;
struct RemoteFace {
    QPushButton* button = nullptr;
    QLabel* picture = nullptr;
    FitLabel* name = nullptr;
};
RemoteFace buildRemoteFace(QWidget* tile, QPushButton* button, const QString& shown, bool styled);
// - the name shown (the no-name text for none) and the picture;
QString remoteShownName(const URRemote& remote);
QPixmap remotePicture(const URRemote& remote);
// - whether the building's recording scenario holds presses of the remote;
bool remoteHeldByRecording(const Building& building, const URRemote& remote);
// - a tap: the remote's key dialog, or an air conditioner's page (the
//   shell's openers.remotes); a long press (not for guests): its actions.
//   What they open belongs to what lastingly holds from.
void openRemote(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, QWidget* from);
void openRemoteActions(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building,
                       QWidget* from);

// The tile, or none when the remote's building is gone.
URRemoteView* makeURRemoteView(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, bool thumbnail,
                               std::function<void()> onPressed = nullptr, QWidget* parent = nullptr);

// The long press's dialog: Delete and Edit side by side; the editor opens
// in ctx.
class RemoteActionsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    RemoteActionsDialog(ShellContext& ctx, std::shared_ptr<URRemote> remote, Building& building);
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* editButton() const { return edit_; }

private:
    QPushButton* delete_ = nullptr;
    QPushButton* edit_ = nullptr;
};

}  // namespace mahal
